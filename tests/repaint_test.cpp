// What the editing commands and the selection repaint: every widget whose
// look changed, once for each change that Qt itself paints, and nothing more.

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPaintEvent>
#include <QtTest/QTest>

#include <map>
#include <string>

namespace {

// The paint events each widget gets while it is installed.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;
    int Of(const QWidget* widget) const {
        auto it = counts_.find(widget);
        return it == counts_.end() ? 0 : it->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++counts_[watched];
        return false;
    }

private:
    std::map<const QObject*, int> counts_;
};

}  // namespace

class RepaintTest : public ProgramTest {};

// Qt paints a radio button as it is pressed and again as it is released;
// the buttons that the click checks and unchecks, and the sample's button
// whose font it changes, are painted in that same pass or once after it.
TEST_F(RepaintTest, AStyleClickPaintsEachRadioButtonOnceForEachChange) {
    ShowTool();
    Pick("Form3", "Button1");
    QApplication::processEvents();
    const struct {
        const char* What;
        TRadioButton* Clicked;
        TRadioButton* Unchecked;
    } rows[] = {{"Normal to Bold", ComponentChangeForm->RBBlod, ComponentChangeForm->RBNormal},
                {"Bold to Italic", ComponentChangeForm->RBItalic, ComponentChangeForm->RBBlod}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        ASSERT_TRUE(row.Unchecked->Checked());
        QWidget* clicked = WidgetOf(*row.Clicked);
        PaintCount paints;
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(row.Clicked->Checked());
        EXPECT_FALSE(row.Unchecked->Checked());
        EXPECT_EQ(paints.Of(clicked), 2) << "pressed, then released and checked";
        EXPECT_EQ(paints.Of(WidgetOf(*row.Unchecked)), 1);
        EXPECT_EQ(paints.Of(WidgetOf(*Form3->Button1)), 1);
    }
}
