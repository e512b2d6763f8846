// The changes view: opened from the tool window with Ctrl+D, it lists what
// differs from the layout file as the diff prints it, keeps current, takes
// one line back as one step of undo and copies the whole list.

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "bus/LiveLayout.h"
#include "changes/ChangesView.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

class ChangesViewTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        view_ = std::make_unique<TChangesView>(*ComponentChangeForm);
    }
    void TearDown() override {
        view_.reset();
        ProgramTest::TearDown();
    }
    static QWidget* ViewWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("Changes from the layout file")) return w;
        return nullptr;
    }
    static QListWidget* Lines() {
        QWidget* w = ViewWindow();
        return w ? w->findChild<QListWidget*>() : nullptr;
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        if (QListWidget* list = Lines())
            for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    std::unique_ptr<TChangesView> view_;
};

int RowOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return static_cast<int>(i);
    return -1;
}

TEST_F(ChangesViewTest, CtrlDOpensTheLinesOfTheDiffKeptCurrentAndOneTakenBackAsOneStep) {
    ShowTool();
    Click(*ComponentChangeForm->btnSave);
    ShowTool();
    QTest::keyClick(WidgetOf(*ComponentChangeForm), Qt::Key_D, Qt::ControlModifier);
    Settle();
    ASSERT_NE(ViewWindow(), nullptr);
    EXPECT_TRUE(ViewWindow()->isVisible());
    EXPECT_TRUE(Shown().empty()) << Shown()[0];

    Pick("Form3", "Button1");
    Click(*ComponentChangeForm->RBPosMove);
    ReplaceText(*ComponentChangeForm->edComponentShift, "10");
    Click(*ComponentChangeForm->btnComponentRight);
    Click(*ComponentChangeForm->RBBlod);
    Settle();
    std::vector<std::string> lines = Shown();
    std::string diff;
    for (const auto& l : lines) diff += l + "\n";
    EXPECT_EQ(diff, RunningDifference()) << "the view lists the diff, line for line";
    int left = RowOf(lines, "Form3.Button1.Left: 240 -> 250");
    ASSERT_GE(left, 0) << diff;
    EXPECT_GE(RowOf(lines, "Form3.Button1.Font.Style: (none) -> [fsBold]"), 0) << diff;

    // Copy all: the whole list on the clipboard.
    QTest::keyClick(Lines(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), diff);

    // The move taken back, the bold kept, as one step that Ctrl+Z undoes.
    size_t steps = ComponentChangeForm->History.UndoCount();
    Lines()->setCurrentRow(left);
    QTest::keyClick(Lines(), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Form3->Button1->Left(), 240);
    EXPECT_TRUE(Form3->Button1->Font()->Style() & StyleBit(fsBold));
    EXPECT_EQ(ComponentChangeForm->History.UndoCount(), steps + 1);
    EXPECT_LT(RowOf(Shown(), "Form3.Button1.Left: 240 -> 250"), 0);
    EXPECT_GE(RowOf(Shown(), "Form3.Button1.Font.Style: (none) -> [fsBold]"), 0);
    QTest::keyClick(WidgetOf(*ComponentChangeForm), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Form3->Button1->Left(), 250);
    EXPECT_GE(RowOf(Shown(), "Form3.Button1.Left: 240 -> 250"), 0) << "kept current after the undo";

    // Taking back a style entry the file lacks: the font follows its window again.
    int style = RowOf(Shown(), "Form3.Button1.ParentFont: (none) -> false");
    ASSERT_GE(style, 0);
    Lines()->setCurrentRow(style);
    QTest::keyClick(Lines(), Qt::Key_Delete);
    Settle();
    EXPECT_FALSE(Form3->Button1->Font()->Style() & StyleBit(fsBold));

    // A picture to look at.
    const char* grabs = std::getenv("MORVANE_GRAB_DIR");
    if (grabs) ViewWindow()->grab().save(QDir(grabs).filePath(QStringLiteral("changes-view.png")));
}

// The tool window opens with the focus in its window box, a text field where
// Qt takes Ctrl+D to delete a character: the key is the window's all the same.
TEST_F(ChangesViewTest, CtrlDOpensTheViewWhereverTheFocusIsInTheToolWindow) {
    ShowTool();
    ReplaceText(*ComponentChangeForm->edComponentShift, "12");
    struct Row {
        const char* name;
        QWidget* widget;
    };
    auto* window = qobject_cast<QComboBox*>(WidgetOf(*ComponentChangeForm->CBFormSelect));
    auto* size = qobject_cast<QComboBox*>(WidgetOf(*ComponentChangeForm->CBSize));
    ASSERT_TRUE(window && window->lineEdit() && size && size->lineEdit());
    for (const Row& row : {Row{"the window box", window->lineEdit()}, Row{"the step box", WidgetOf(*ComponentChangeForm->edComponentShift)},
                           Row{"the size box", size->lineEdit()}, Row{"the component list", WidgetOf(*ComponentChangeForm->LBComponentSelect)},
                           Row{"a radio button", WidgetOf(*ComponentChangeForm->RBNormal)}}) {
        SCOPED_TRACE(row.name);
        if (QWidget* open = ViewWindow()) open->close();
        row.widget->setFocus();
        if (auto* field = qobject_cast<QLineEdit*>(row.widget)) field->setCursorPosition(0);
        std::string before = ComponentChangeForm->edComponentShift->Text();
        QTest::keyClick(row.widget, Qt::Key_D, Qt::ControlModifier);
        Settle();
        ASSERT_NE(ViewWindow(), nullptr);
        EXPECT_TRUE(ViewWindow()->isVisible());
        EXPECT_EQ(ComponentChangeForm->edComponentShift->Text(), before) << "the key deleted a character";
    }
}

TEST_F(ChangesViewTest, ItsPartsHaveNamesAndTheToolWindowSaysHowToOpenIt) {
    ShowTool();
    Settle();
    QAccessibleInterface* tool = QAccessible::queryAccessibleInterface(WidgetOf(*ComponentChangeForm));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text(QAccessible::Description), QStringLiteral("Ctrl+D shows the changes from the layout file"));
    view_->Show();
    Settle();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Lines());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Changes from the layout file"));
    std::vector<QString> buttons;
    for (QPushButton* b : ViewWindow()->findChildren<QPushButton*>())
        buttons.push_back(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name));
    EXPECT_EQ(buttons, (std::vector<QString>{"Take back", "Copy all", "Close"}));
    // Without a layout file it says Load's message, and lists nothing.
    EXPECT_TRUE(Shown().empty());
    EXPECT_NE(ViewWindow()->findChild<QLabel*>()->text().toStdString().find("File not exist !!!"), std::string::npos);
    // Nothing of it is a control of the program or enters the layout file.
    EXPECT_EQ(SavedControls().size(), 35u);
}

}  // namespace
