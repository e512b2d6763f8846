#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QImage>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace {

// The frames shown among the siblings of a control's widget.
std::vector<QFocusFrame*> ShownFramesBeside(const TControl& control) {
    std::vector<QFocusFrame*> frames;
    for (QFocusFrame* f : WidgetOf(control)->parentWidget()->findChildren<QFocusFrame*>(Qt::FindDirectChildrenOnly))
        if (f->isVisible()) frames.push_back(f);
    return frames;
}

// The area the frame should cover: the control's widget and two pixels round it.
QRect Around(const TControl& control) { return WidgetOf(control)->geometry().adjusted(-2, -2, 2, 2); }

void ExpectFramedAlone(const TControl& control) {
    auto frames = ShownFramesBeside(control);
    ASSERT_EQ(frames.size(), 1u) << control.Name();
    EXPECT_EQ(frames[0]->geometry(), Around(control)) << control.Name();
    // Above its siblings: the last in the stacking order.
    EXPECT_EQ(WidgetOf(control)->parentWidget()->children().last(), frames[0]);
}

size_t ShownFramesOnSampleAndMain() {
    return ShownFramesBeside(*Form3->Button1).size() + ShownFramesBeside(*Form1->Button1).size();
}

}  // namespace

class HighlightTest : public ProgramTest {
protected:
    TComponentChangeForm& Tool() const { return *ComponentChangeForm; }
};

TEST_F(HighlightTest, FrameStandsRoundTheSelectedControlAndFollowsIt) {
    ShowTool();
    EXPECT_EQ(ShownFramesOnSampleAndMain(), 0u);
    Pick("Form3", "Button1");
    ExpectFramedAlone(*Form3->Button1);

    Click(*Tool().btnComponentRight);
    ExpectFramedAlone(*Form3->Button1);
    Click(*Tool().RBSizeChange);
    Click(*Tool().btnComponentDown);
    EXPECT_EQ(WidgetOf(*Form3->Button1)->height(), 106);
    ExpectFramedAlone(*Form3->Button1);

    // A label that sizes itself grows with its font.
    Pick("Form3", "Label1");
    EXPECT_TRUE(ShownFramesBeside(*Form3->Button1).size() == 1u);  // the label's, beside it
    PickFromList(*Tool().CBSize, "20");
    ExpectFramedAlone(*Form3->Label1);
    Click(*Tool().RBBlod);
    ExpectFramedAlone(*Form3->Label1);

    Form3->Label1->SetVisible(false);
    EXPECT_EQ(ShownFramesOnSampleAndMain(), 0u);
    Form3->Label1->SetVisible(true);
    ExpectFramedAlone(*Form3->Label1);
    // Undo moves the control, and the frame with it.
    QTest::keyClick(WidgetOf(*Tool().LBComponentSelect), Qt::Key_Z, Qt::ControlModifier);
    ExpectFramedAlone(*Form3->Label1);

    // A control that gets its widget later stands below the frame all the same.
    auto* later = new TButton(Form3);
    later->SetParent(Form3);
    later->SetBounds(300, 10, 40, 20);
    ExpectFramedAlone(*Form3->Label1);

    Pick("Form1", "Edit1");
    ExpectFramedAlone(*Form1->Edit1);
    EXPECT_EQ(ShownFramesBeside(*Form3->Button1).size(), 0u);

    CloseTool();
    EXPECT_EQ(ShownFramesOnSampleAndMain(), 0u);
    ShowTool();
    ExpectFramedAlone(*Form1->Edit1);
    Click(*Tool().btnLoad);  // no file: the window stays
    ExpectFramedAlone(*Form1->Edit1);
}

TEST_F(HighlightTest, FrameIsDrawnInTheHighlightColourAndIsNoComponentAndNothingSaved) {
    ShowTool();
    const std::vector<std::vector<uint8_t>> before = RecordsOfSavedControls();
    const int sample_components = Form3->ComponentCount();
    QAccessibleInterface* sample = QAccessible::queryAccessibleInterface(WidgetOf(*Form3));
    ASSERT_NE(sample, nullptr);
    const int readable = sample->childCount();

    Pick("Form3", "Button1");
    ASSERT_EQ(ShownFramesBeside(*Form3->Button1).size(), 1u);
    EXPECT_EQ(Form3->ComponentCount(), sample_components);
    EXPECT_EQ(Application->ComponentCount(), 4);
    EXPECT_EQ(sample->childCount(), readable);
    for (int i = 0; i < sample->childCount(); ++i)
        EXPECT_EQ(qobject_cast<QFocusFrame*>(sample->child(i)->object()), nullptr);

    // The frame's ring in the palette's highlight colour, the button inside it as it was.
    QWidget* window = WidgetOf(*Form3);
    QImage shot = window->grab().toImage();
    QRect ring = Around(*Form3->Button1);
    QColor highlight = window->palette().color(QPalette::Highlight);
    EXPECT_EQ(shot.pixelColor(ring.topLeft()), highlight);
    EXPECT_EQ(shot.pixelColor(ring.left() + 1, ring.center().y()), highlight);
    EXPECT_NE(shot.pixelColor(ring.left() + 2, ring.center().y()), highlight);

    // The records of the windows' controls are those of before the pick.
    auto records = RecordsOfSavedControls();
    auto controls = SavedControls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->Owner() != ComponentChangeForm) {
            EXPECT_EQ(records[i], before[i]) << controls[i]->Name();
        }
}

TEST_F(HighlightTest, FramePassesClicksToWhatLiesUnderIt) {
    // A button whose right edge stands under the frame's left side.
    auto* neighbour = new TButton(Form3);
    neighbour->SetParent(Form3);
    neighbour->SetBounds(200, 240, 39, 25);
    auto neighbour_clicks = std::make_shared<int>(0);
    neighbour->OnClick = [neighbour_clicks](TObject*) { ++*neighbour_clicks; };
    auto button_clicks = std::make_shared<int>(0);
    Form3->Button1->OnClick = [button_clicks](TObject*) { ++*button_clicks; };

    Pick("Form3", "Button1");
    ASSERT_EQ(ShownFramesBeside(*Form3->Button1).size(), 1u);
    QWidget* window = WidgetOf(*Form3);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Clicks sent to the window, found by Qt under the point as a user's are.
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(238, 250));
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(241, 250));
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(300, 280));
    EXPECT_EQ(*neighbour_clicks, 1);
    EXPECT_EQ(*button_clicks, 2);
}
