/*
 * Works the tool window by simulated clicks, typing, list picks and wheel turns, and checks what
 * becomes of the picked control's bounds and font. A test picks a control, which sets the shared
 * SelectedControl, then sets the mode and the step, and only then clicks an arrow, because the
 * arrow uses what stands there at the click. The style buttons and the size box act at once, on
 * being checked or changed. Message boxes gather in boxes_ until it is cleared, so tables clear it
 * between rows. Rows run in order on the same windows, and some tables build on the state the row
 * before left.
 */
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/GroupBox.h"
#include "toolkit/StatusBar.h"

#include <QApplication>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <climits>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const char* const kNothingSelected = "Please select object !!!";

// The defaulted comparison covers the four numbers together, so one expectation shows both that
// the wanted number changed and that the others did not.
struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

Bounds BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as Bounds. Without it a failed comparison would print raw bytes.
void PrintTo(const Bounds& b, std::ostream* os) {
    *os << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
}

}  // namespace

class CommandsTest : public ProgramTest {
protected:
    // The global is read at each call, so the helper follows the window it names at that moment.
    TComponentChangeForm& Tool() const { return *ComponentChangeForm; }
    // An ASSERT in a helper leaves the helper only: the test is marked as failed but runs on with
    // whatever step the edit then holds.
    void SetStep(const std::string& text) {
        ReplaceText(*Tool().edComponentShift, text);
        ASSERT_EQ(Tool().edComponentShift->Text(), text);
    }
    // The check on the other button shows that the two modes exclude each other; the arrows would
    // still move the control otherwise.
    void SizeChangeMode() {
        Click(*Tool().RBSizeChange);
        ASSERT_FALSE(Tool().RBPosMove->Checked());
    }
    // Every control of the sample window, to see that nothing moved.
    std::vector<Bounds> SampleBounds() const {
        return {BoundsOf(*Form3->Label1), BoundsOf(*Form3->Memo1), BoundsOf(*Form3->Button1),
                BoundsOf(*Form3->ListBox1)};
    }
};

TEST_F(CommandsTest, WithNothingPickedEachCommandOnlySaysSo) {
    ShowTool();
    SetStep("junk");  // not even read
    const auto before = SampleBounds();
    const TFontStyles styleBefore = Form3->Button1->Font()->Style();

    struct Row {
        const char* what;
        std::function<void()> act;
    } rows[] = {
        {"up arrow", [&] { Click(*Tool().btnComponentUp); }},
        {"down arrow", [&] { Click(*Tool().btnComponentDown); }},
        {"left arrow", [&] { Click(*Tool().btnComponentLeft); }},
        {"right arrow", [&] { Click(*Tool().btnComponentRight); }},
        {"right arrow resizing", [&] { SizeChangeMode(); Click(*Tool().btnComponentRight); }},
        {"Blod checked", [&] { Click(*Tool().RBBlod); }},
        {"StrikeOut checked", [&] { Click(*Tool().RBStrikeOut); }},
        {"size typed", [&] { TypeInto(*Tool().CBSize, "2"); }},
        {"size picked", [&] { PickFromList(*Tool().CBSize, "14"); }},
        {"size picked again, the text unchanged", [&] { PickFromList(*Tool().CBSize, "14"); }},
    };
    // The order of the rows counts: the fifth switches to resizing, and the last picks 14 when the
    // box already reads 14, to show that a pick runs the command even with the text unchanged.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        boxes_.Clear();
        row.act();
        // The whole list is compared, so exactly one message may appear. Had an arrow read the
        // step before looking for a selection, "junk" would have given the invalid integer message
        // instead.
        EXPECT_EQ(boxes_.Texts(), Texts{kNothingSelected});
        EXPECT_EQ(SampleBounds(), before);
        EXPECT_EQ(Form3->Button1->Font()->Style(), styleBefore);
    }
    // The button that raised the style command stays checked; the size box keeps its text.
    EXPECT_TRUE(Tool().RBStrikeOut->Checked());
    EXPECT_FALSE(Tool().RBNormal->Checked());
    EXPECT_EQ(Tool().CBSize->Text(), "14");
    EXPECT_EQ(SelectedControl, nullptr);
}

// A style command runs when its button goes from unchecked to checked. The buttons therefore show
// the last style asked for, not the style of the control picked now, and picking another control
// does not reset them.
TEST_F(CommandsTest, ClickingTheStyleButtonThatIsCheckedRunsNothing) {
    ShowTool();
    ASSERT_TRUE(Tool().RBNormal->Checked());
    Click(*Tool().RBNormal);  // checked at start: no message at all
    EXPECT_TRUE(boxes_.Shown().empty());

    Pick("Form3", "Button1");
    Click(*Tool().RBBlod);
    ASSERT_EQ(Form3->Button1->Font()->Style(), StyleBit(fsBold));
    // Another control picked, the same button clicked again: it stays as it was.
    ReleaseOver("Memo1");
    // Memo1 is now the target while RBBlod is still checked from the work on Button1, the state in
    // which the next click must do nothing.
    ASSERT_EQ(SelectedControl, Form3->Memo1);
    Click(*Tool().RBBlod);
    EXPECT_EQ(Form3->Memo1->Font()->Style(), 0);
    // It takes another button first, then the wanted one.
    Click(*Tool().RBItalic);
    Click(*Tool().RBBlod);
    EXPECT_EQ(Form3->Memo1->Font()->Style(), StyleBit(fsBold));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(CommandsTest, ArrowsMoveOrResizeByTheStep) {
    Pick("Form3", "Button1");
    const Bounds start = BoundsOf(*Form3->Button1);
    ASSERT_EQ(start, (Bounds{240, 224, 129, 105}));
    struct Row {
        const char* what;
        bool resize;
        const char* step;
        // A pointer to member names the button without needing a window; it is joined to the tool
        // window only at the click.
        TSpeedButton* TComponentChangeForm::*button;
        Bounds change;  // added to the bounds before the click
    } rows[] = {
        {"up, step 1", false, "1", &TComponentChangeForm::btnComponentUp, {0, -1, 0, 0}},
        {"down, step 1", false, "1", &TComponentChangeForm::btnComponentDown, {0, 1, 0, 0}},
        {"left, step 1", false, "1", &TComponentChangeForm::btnComponentLeft, {-1, 0, 0, 0}},
        {"right, step 1", false, "1", &TComponentChangeForm::btnComponentRight, {1, 0, 0, 0}},
        {"down, step -3", false, "-3", &TComponentChangeForm::btnComponentDown, {0, -3, 0, 0}},
        {"right, step 0", false, "0", &TComponentChangeForm::btnComponentRight, {0, 0, 0, 0}},
        {"up, size, step 5", true, "5", &TComponentChangeForm::btnComponentUp, {0, 0, 0, -5}},
        {"down, size, step 5", true, "5", &TComponentChangeForm::btnComponentDown, {0, 0, 0, 5}},
        {"left, size, step 5", true, "5", &TComponentChangeForm::btnComponentLeft, {0, 0, -5, 0}},
        {"right, size, step 5", true, "5", &TComponentChangeForm::btnComponentRight, {0, 0, 5, 0}},
        {"left, size, step -3", true, "-3", &TComponentChangeForm::btnComponentLeft, {0, 0, 3, 0}},
        {"up, size, step 0", true, "0", &TComponentChangeForm::btnComponentUp, {0, 0, 0, 0}},
    };
    // Nothing is reset between rows, so the changes add up: the moves take Top from 224 to 223,
    // 224 and then 221 and bring Left back to 240, and the resizing rows end at width 132 and
    // height 105.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Click(*(row.resize ? Tool().RBSizeChange : Tool().RBPosMove));
        ASSERT_EQ(Tool().RBPosMove->Checked(), !row.resize);
        SetStep(row.step);
        // Read after the mode and the step are set, so the difference measured below is the
        // arrow's alone.
        const Bounds before = BoundsOf(*Form3->Button1);
        Click(*(Tool().*row.button));
        EXPECT_EQ(BoundsOf(*Form3->Button1),
                  (Bounds{before.left + row.change.left, before.top + row.change.top,
                          before.width + row.change.width, before.height + row.change.height}));
        // The widget on screen follows.
        QWidget* w = WidgetOf(*Form3->Button1);
        ASSERT_NE(w, nullptr);
        // Both sides are relative to the parent, so they compare without conversion. The check
        // catches a control whose numbers change while its widget stays behind.
        EXPECT_EQ(w->geometry(), QRect(Form3->Button1->Left(), Form3->Button1->Top(), Form3->Button1->Width(),
                                       Form3->Button1->Height()));
    }
    EXPECT_TRUE(boxes_.Shown().empty());
    // Checking a style button leaves the move/resize choice alone, and the reverse.
    Click(*Tool().RBItalic);
    // The table's last row left Size Change checked; a click on a style button must not have
    // disturbed that.
    EXPECT_FALSE(Tool().RBPosMove->Checked());
    EXPECT_TRUE(Tool().RBSizeChange->Checked());
    Click(*Tool().RBPosMove);
    EXPECT_TRUE(Tool().RBItalic->Checked());

    // The sample window hidden: the commands work on its control all the same.
    WidgetOf(*Form3)->close();
    // The selection outlives the hiding of its window, and the arrow needs no visible widget to
    // change Left.
    ASSERT_FALSE(Form3->Visible());
    SetStep("2");
    const int left = Form3->Button1->Left();
    Click(*Tool().btnComponentRight);
    EXPECT_EQ(Form3->Button1->Left(), left + 2);
}

TEST_F(CommandsTest, TheStepIsReadFromTheEditAsTyped) {
    Pick("Form3", "Button1");
    // Leading blanks, a sign and a dollar for hexadecimal are accepted, a trailing blank is not. A
    // number past the 32-bit range counts as no integer at all, so its message differs from that
    // of a move that overflows.
    struct Row {
        const char* what;
        const char* step;
        int64_t moved;          // by the right arrow, when the text is a number
        const char* error;      // else the message of the exception display
    } rows[] = {
        {"leading space", " 7", 7, nullptr},
        {"trailing space", "7 ", 0, "'7 ' is not a valid integer value."},
        {"empty", "", 0, "'' is not a valid integer value."},
        {"dollar hex", "$10", 16, nullptr},
        {"plus sign", "+4", 4, nullptr},
        {"one above the largest", "2147483648", 0, "'2147483648' is not a valid integer value."},
        {"the smallest", "-2147483648", INT_MIN, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Back to 240 for each row, so that moves do not add up: the last one gives 240 -
        // 2147483648 = -2147483408, which still fits.
        Form3->Button1->SetLeft(240);
        SetStep(row.step);
        boxes_.Clear();
        Click(*Tool().btnComponentRight);
        if (row.error) {
            EXPECT_EQ(boxes_.Texts(), Texts{row.error});
            // The expectation above does not stop the test, so this one does before front() is
            // called on an empty list.
            ASSERT_FALSE(boxes_.Shown().empty());
            EXPECT_EQ(boxes_.Shown().front().Caption, "Morvane");
            EXPECT_EQ(Form3->Button1->Left(), 240);
        } else {
            EXPECT_TRUE(boxes_.Shown().empty());
            EXPECT_EQ(Form3->Button1->Left(), 240 + row.moved);
        }
        EXPECT_EQ(BoundsOf(*Form3->Button1).top, 224);
    }
    // A step that cannot be read ends that command alone; the tool window stays open for the next.
    EXPECT_TRUE(ComponentChangeForm->Visible());
}

TEST_F(CommandsTest, AHeightBelowZeroIsKeptAndShownEmpty) {
    Pick("Form3", "Button1");
    SizeChangeMode();
    // The button is 105 high: 105 - 101 leaves 4, and the next step of 10 then crosses zero to -6.
    SetStep("101");
    Click(*Tool().btnComponentUp);
    ASSERT_EQ(Form3->Button1->Height(), 4);
    SetStep("10");
    Click(*Tool().btnComponentUp);
    EXPECT_EQ(Form3->Button1->Height(), -6);
    EXPECT_EQ(Form3->Button1->Top(), 224);
    QWidget* w = WidgetOf(*Form3->Button1);
    ASSERT_NE(w, nullptr);
    // The control keeps -6 while its widget stops at 0. The way back depends on this: -6 + 10 is
    // 4, whereas counting from the widget's 0 would give 10.
    EXPECT_EQ(w->height(), 0);
    // And it grows back from -6.
    Click(*Tool().btnComponentDown);
    EXPECT_EQ(Form3->Button1->Height(), 4);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(CommandsTest, LeavingThe32BitRangeIsAnOverflowThatChangesNothing) {
    Pick("Form3", "Button1");
    const Bounds layout{240, 224, 129, 105};
    // The sums sit at the edges of 32 bits. 240 + 2147483647 is too large, while 224 - 2147483647
    // = -2147483423 just fits. $FFFFFFFF passes because it is taken as the 32-bit pattern of -1,
    // which brings the button to 239. From INT_MIN + 5, a step of 6 up falls one short of the
    // range.
    struct Row {
        const char* what;
        Bounds start;
        bool resize;
        const char* step;
        TSpeedButton* TComponentChangeForm::*button;
        bool overflows;
    } rows[] = {
        {"right by the largest step", layout, false, "2147483647", &TComponentChangeForm::btnComponentRight, true},
        {"right by eight F digits", layout, false, "$FFFFFFFF", &TComponentChangeForm::btnComponentRight, false},
        {"left by the smallest step", layout, false, "-2147483648", &TComponentChangeForm::btnComponentLeft, true},
        {"up by the smallest step", layout, false, "-2147483648", &TComponentChangeForm::btnComponentUp, true},
        {"up by the largest step just fits", layout, false, "2147483647", &TComponentChangeForm::btnComponentUp,
         false},
        {"up from far above", {240, INT_MIN + 5, 129, 105}, false, "6", &TComponentChangeForm::btnComponentUp, true},
        {"down from far below", {240, INT_MAX - 5, 129, 105}, false, "6", &TComponentChangeForm::btnComponentDown,
         true},
        {"taller by the largest step", layout, true, "2147483647", &TComponentChangeForm::btnComponentDown, true},
        {"narrower by the smallest step", layout, true, "-2147483648", &TComponentChangeForm::btnComponentLeft,
         true},
        {"wider from the largest width", {240, 224, INT_MAX, 105}, true, "1", &TComponentChangeForm::btnComponentRight,
         true},
        {"shorter from the smallest height", {240, 224, 129, INT_MIN}, true, "1", &TComponentChangeForm::btnComponentUp,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The bounds are set directly for each row, since some of the starting values lie at the
        // ends of the range and a passing row leaves the button elsewhere.
        Form3->Button1->SetBounds(row.start.left, row.start.top, row.start.width, row.start.height);
        Click(*(row.resize ? Tool().RBSizeChange : Tool().RBPosMove));
        SetStep(row.step);
        boxes_.Clear();
        Click(*(Tool().*row.button));
        if (row.overflows) {
            EXPECT_EQ(boxes_.Texts(), Texts{"Integer overflow."});
            // The whole of the bounds is compared: an overflow must be noticed before any of the
            // four numbers is stored.
            EXPECT_EQ(BoundsOf(*Form3->Button1), row.start);
        } else {
            EXPECT_TRUE(boxes_.Shown().empty());
            // For a row that fits, this shows only that something changed; the amounts are checked
            // in the tests with ordinary steps.
            EXPECT_NE(BoundsOf(*Form3->Button1), row.start);
        }
    }
    // A failed command does not drop the selection, so the user can correct the step and click
    // again.
    EXPECT_EQ(SelectedControl, Form3->Button1);
}

// Sizes at the bottom of the 32-bit range used to make the arithmetic on
// bounds overflow: the list box's client area once its width reached
// INT_MIN + 3 (the tool's Size Change by -2147483648, then by -206), and the
// status bar's place when its height was -2147483648, as a loaded file can
// leave it, and the tool window was resized. The results stay in the range.
TEST_F(CommandsTest, SizesAtTheBottomOfTheIntegerRangeDoNotOverflow) {
    Pick("Form3", "ListBox1");
    SizeChangeMode();
    ASSERT_EQ(Form3->ListBox1->Width(), 209);
    // Adding to the width in two steps gives 209 - 2147483648 = -2147483439, and then -206 more
    // makes -2147483645, which is INT_MIN + 3. No single step could go so low from 209.
    SetStep("-2147483648");
    Click(*Tool().btnComponentRight);
    SetStep("-206");
    Click(*Tool().btnComponentRight);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Form3->ListBox1->Width(), INT_MIN + 3);
    // With no room left inside the edges the client size is 0, and not a large positive number
    // from a wrapped subtraction.
    EXPECT_EQ(Form3->ListBox1->ClientWidth(), 0);
    Form3->ListBox1->SetHeight(INT_MIN);
    EXPECT_EQ(Form3->ListBox1->ClientHeight(), 0);

    TStatusBar& bar = *Tool().StatusBar1;
    bar.SetHeight(INT_MIN);
    QWidget* window = WidgetOf(Tool());
    // The widget itself is resized, as a user dragging the border would do, and the events are
    // then processed so that the tool window places its status bar again.
    window->resize(window->width() + 20, window->height() + 10);
    QApplication::processEvents();
    // The bar belongs at the client height less its own height. Taking away -2147483648 goes past
    // the largest integer, so the place is held at INT_MAX, while the stored height is left alone.
    EXPECT_EQ(bar.Top(), INT_MAX);
    EXPECT_EQ(bar.Width(), Tool().ClientWidth());
    EXPECT_EQ(bar.Height(), INT_MIN);
}

TEST_F(CommandsTest, StylesReplaceEachOther) {
    Pick("Form3", "Button1");
    // No row names the button that is already checked, since such a click would run nothing.
    // RBNormal is checked at the start, so another button has to come first.
    struct Row {
        TRadioButton* TComponentChangeForm::*button;
        TFontStyles style;
    } rows[] = {
        {&TComponentChangeForm::RBBlod, StyleBit(fsBold)},
        {&TComponentChangeForm::RBItalic, StyleBit(fsItalic)},
        {&TComponentChangeForm::RBUnderline, StyleBit(fsUnderline)},
        {&TComponentChangeForm::RBStrikeOut, StyleBit(fsStrikeOut)},
        {&TComponentChangeForm::RBNormal, 0},
        {&TComponentChangeForm::RBBlod, StyleBit(fsBold)},
        {&TComponentChangeForm::RBNormal, 0},
    };
    TRadioButton* TComponentChangeForm::*all[] = {&TComponentChangeForm::RBBlod, &TComponentChangeForm::RBItalic,
                                                   &TComponentChangeForm::RBUnderline,
                                                   &TComponentChangeForm::RBStrikeOut, &TComponentChangeForm::RBNormal};
    for (const auto& row : rows) {
        TRadioButton& button = *(Tool().*row.button);
        SCOPED_TRACE(button.Caption());
        Click(button);
        EXPECT_EQ(Form3->Button1->Font()->Style(), row.style);
        EXPECT_EQ(WidgetOf(*Form3->Button1)->font().bold(), row.style == StyleBit(fsBold));
        // Of the five buttons, the clicked one alone may be checked after each row.
        for (auto other : all) EXPECT_EQ((Tool().*other)->Checked(), other == row.button);
    }
    // Code that checks a button runs the command as a click does; unchecking runs nothing.
    Tool().RBUnderline->SetChecked(true);
    EXPECT_EQ(Form3->Button1->Font()->Style(), StyleBit(fsUnderline));
    Tool().RBUnderline->SetChecked(false);
    // Unchecking is not the same as choosing the normal style: the underline stays on the font.
    EXPECT_EQ(Form3->Button1->Font()->Style(), StyleBit(fsUnderline));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(CommandsTest, TheSizeBoxAppliesEachTypedTextAndEachPick) {
    Pick("Form3", "Button1");
    ASSERT_EQ(Tool().CBSize->Text(), "8");
    QLineEdit* edit = LineEditOf(*Tool().CBSize);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The cursor goes behind the 8, so that Backspace has a character to remove and the digits
    // typed later follow one another.
    QTest::keyClick(edit, Qt::Key_End);

    QTest::keyClick(edit, Qt::Key_Backspace);  // the text is empty on the way
    EXPECT_EQ(Tool().CBSize->Text(), "");
    EXPECT_EQ(boxes_.Texts(), Texts{"'' is not a valid integer value."});
    // The empty text raised an error and left the font as it was. A height is minus four thirds of
    // the size, rounded: 8 gives -10.67, so -11.
    EXPECT_EQ(Form3->Button1->Font()->Height(), -11);
    boxes_.Clear();

    // Each keystroke is applied by itself, so typing 12 passes through size 1, with height -1,
    // before it reaches 12 and -16.
    TypeInto(*Tool().CBSize, "1");
    EXPECT_EQ(Form3->Button1->Font()->Size(), 1);
    EXPECT_EQ(Form3->Button1->Font()->Height(), -1);
    TypeInto(*Tool().CBSize, "2");
    EXPECT_EQ(Tool().CBSize->Text(), "12");
    EXPECT_EQ(Form3->Button1->Font()->Size(), 12);
    EXPECT_EQ(Form3->Button1->Font()->Height(), -16);

    PickFromList(*Tool().CBSize, "20");
    EXPECT_EQ(Tool().CBSize->Text(), "20");
    EXPECT_EQ(Form3->Button1->Font()->Size(), 20);
    EXPECT_EQ(Form3->Button1->Font()->Height(), -27);
    EXPECT_TRUE(boxes_.Shown().empty());
}

namespace {

// Notches of the mouse wheel over a combo box, in one turn: down (towards the user) or up.
void WheelNotches(const TControl& combo, bool down, int notches) {
    QWidget* w = WidgetOf(combo);
    ASSERT_NE(w, nullptr);
    QPoint at(w->width() / 2, w->height() / 2);
    // Qt counts 120 units to a notch, negative towards the user, so three notches down are -360. A
    // combo box that looked at the sign alone would move by one entry.
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, (down ? -120 : 120) * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event is handled before sendEvent returns, so callers can check the box straight away.
    QApplication::sendEvent(w, &event);
}

void WheelNotch(const TControl& combo, bool down) { WheelNotches(combo, down, 1); }

}  // namespace

TEST_F(CommandsTest, AWheelNotchOverTheSizeBoxPicksFromTheEntryThatReadsAsItsText) {
    ShowTool();
    TComboBox& size = *Tool().CBSize;
    ASSERT_EQ(size.Text(), "8");
    WheelNotch(size, true);
    EXPECT_EQ(size.Text(), "10");
    // Exactly one message: the notch ran the size command once, although no control was picked
    // yet.
    EXPECT_EQ(boxes_.Texts(), Texts{kNothingSelected}) << "a notch is a pick";
    boxes_.Clear();

    Pick("Form3", "Button1");
    WheelNotch(size, false);
    // Picking Button1 left the box at 10, so one notch up leads to 8 and this time reaches a
    // control's font.
    EXPECT_EQ(size.Text(), "8");
    EXPECT_EQ(Form3->Button1->Font()->Size(), 8);
    ReplaceText(size, "7");  // reads as no entry
    boxes_.Clear();
    // The notch goes up, yet the result is the first entry and not a neighbour of 7 such as 8,
    // because there is no entry to count from.
    WheelNotch(size, false);
    EXPECT_EQ(size.Text(), "2") << "a text that is no entry starts from the first";
    EXPECT_EQ(Form3->Button1->Font()->Size(), 2);
    ReplaceText(size, "20");
    WheelNotch(size, true);
    EXPECT_EQ(size.Text(), "20") << "nothing below the last entry";
    ReplaceText(size, "8");
    // Three steps from 8 are 10, 12 and 14.
    WheelNotches(size, true, 3);
    EXPECT_EQ(size.Text(), "14") << "each notch of a turn is a step";
    ReplaceText(size, "18");
    WheelNotches(size, true, 3);
    EXPECT_EQ(size.Text(), "20") << "several notches near the end stop at the last entry";
    EXPECT_EQ(Form3->Button1->Font()->Size(), 20);
    ReplaceText(size, "4");
    WheelNotches(size, false, 3);
    EXPECT_EQ(size.Text(), "2") << "and near the start at the first";
    EXPECT_EQ(Form3->Button1->Font()->Size(), 2);
    QLineEdit* edit = LineEditOf(size);
    ReplaceText(size, "14");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(size.Text(), "16") << "the arrow keys go from the text too";
    EXPECT_EQ(Form3->Button1->Font()->Size(), 16);
    EXPECT_TRUE(boxes_.Shown().empty());

    // The drop-down opens on the entry that reads as the text.
    auto* box = qobject_cast<QComboBox*>(WidgetOf(size));
    box->showPopup();
    // Rows count from 0. The text was 16 after the arrow key, one row below 14 at row 6 and four
    // below 8 at row 3.
    EXPECT_EQ(box->view()->currentIndex().row(), 7);
    box->hidePopup();
}

TEST_F(CommandsTest, AWheelNotchOverTheWindowBoxChoosesAWindow) {
    ShowTool();
    TComboBox& forms = *Tool().CBFormSelect;
    ASSERT_EQ(forms.Text(), "");
    WheelNotch(forms, true);
    EXPECT_EQ(forms.Text(), "Form3");
    // Choosing a window by the wheel also fills the list of its controls, as the names and their
    // order show.
    EXPECT_EQ(Tool().LBComponentSelect->Items()->Texts(), (Texts{"ListBox1", "Button1", "Memo1", "Label1"}));
    ReplaceText(forms, "Form1");
    // The counts tell the two windows apart: 6 entries for Form1, 4 for Form3. A typed window name
    // fills the list as well.
    ASSERT_EQ(Tool().LBComponentSelect->Items()->Count(), 6);
    WheelNotch(forms, false);
    EXPECT_EQ(forms.Text(), "Form3") << "up from the typed window's entry";
    EXPECT_EQ(Tool().LBComponentSelect->Items()->Count(), 4);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(CommandsTest, SizesThatAreNoUsualFontSizeArePassedOn) {
    Pick("Form3", "Button1");
    struct Row {
        const char* what;
        const char* text;
        // The height expected after the row. The failing rows repeat INT_MIN because they must
        // leave what the last good row set.
        int height;
        const char* error;
    } rows[] = {
        {"zero", "0", 0, nullptr},
        {"negative", "-3", 4, nullptr},
        {"hex", "$0C", -16, nullptr},
        {"largest whose height fits", "1610612736", INT_MIN, nullptr},
        {"height beyond 32 bits", "2147483647", INT_MIN, "Integer overflow."},
        {"negative height beyond 32 bits", "-1610612736", INT_MIN, "Integer overflow."},
        {"not a number", "12pt", INT_MIN, "'12pt' is not a valid integer value."},
    };
    // The height is again minus four thirds of the size: -3 gives 4, and 1610612736 gives
    // -2147483648, the lowest value there is. The same size with a minus sign would need
    // +2147483648, one more than fits.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        boxes_.Clear();
        // The text arrives in one paste. Typed key by key, 1610612736 would apply 1, 16, 161 and
        // so on along the way.
        PasteOver(*Tool().CBSize, row.text);
        ASSERT_EQ(Tool().CBSize->Text(), row.text);
        if (row.error) {
            ASSERT_FALSE(boxes_.Texts().empty());
            // Only the last message is compared, so one raised while the old text was being
            // replaced would not matter.
            EXPECT_EQ(boxes_.Texts().back(), row.error);
        } else {
            // The text after << is worked out only when the check fails, and then the list has an
            // entry for front() to return.
            EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Texts().front();
        }
        EXPECT_EQ(Form3->Button1->Font()->Height(), row.height);
    }
}

TEST_F(CommandsTest, TheSameStyleAndSizeAgainChangeNothing) {
    ShowTool();
    // This unchecks RBNormal without touching a font. Otherwise the later click on RBNormal would
    // find it checked and run no command, and the test would prove nothing.
    Click(*Tool().RBBlod);  // nothing picked yet: only the message
    ASSERT_EQ(boxes_.Texts(), Texts{kNothingSelected});
    Pick("Form3", "Label1");
    TLabel& label = *Form3->Label1;
    ASSERT_TRUE(label.ParentFont());
    const Bounds bounds = BoundsOf(label);

    Click(*Tool().RBNormal);  // the label has no style already
    // Emptying the box first makes the typed 8 a real change of its text, so the command runs with
    // the size the label already has. The price is the invalid integer message expected below.
    ReplaceText(*Tool().CBSize, "");
    TypeInto(*Tool().CBSize, "8");  // the size it has
    EXPECT_EQ(boxes_.Texts(), (Texts{kNothingSelected, "'' is not a valid integer value."}));
    // Storing a value equal to the old one must not count as giving the label a font of its own.
    EXPECT_TRUE(label.ParentFont());
    EXPECT_EQ(label.Font()->Style(), 0);
    EXPECT_EQ(label.Font()->Height(), -11);
    EXPECT_EQ(BoundsOf(label), bounds);
    // Still following its window's font.
    Form3->Font()->SetHeight(-20);
    // The flag alone could be stale, so the window's font is changed to see that the label really
    // takes it.
    EXPECT_EQ(label.Font()->Height(), -20);
    EXPECT_TRUE(label.ParentFont());
}

TEST_F(CommandsTest, ARealChangeEndsParentFontAndReachesTheChildrenThatFollow) {
    auto* group = new TGroupBox(Form3);
    // Pick looks the control up by this name, so it has to be set before the tool is asked for it.
    group->SetName("GroupBox1");
    group->SetParent(Form3);
    auto* follower = new TLabel(Form3);
    follower->SetName("Follower");
    follower->SetParent(group);
    auto* keeper = new TLabel(Form3);
    keeper->SetName("Keeper");
    keeper->SetParent(group);
    // Giving the label a height of its own ends its ParentFont. It serves as the contrast to
    // follower, which sits in the same group box and sets nothing.
    keeper->Font()->SetHeight(-30);
    ASSERT_FALSE(keeper->ParentFont());
    ASSERT_TRUE(follower->ParentFont());

    Pick("Form3", "GroupBox1");
    ASSERT_EQ(SelectedControl, group);
    Click(*Tool().RBItalic);
    EXPECT_FALSE(group->ParentFont());
    // The change passes down one level: the group box gets a font of its own, follower takes it
    // and goes on following, and keeper stays as it was.
    EXPECT_EQ(group->Font()->Style(), StyleBit(fsItalic));
    EXPECT_EQ(follower->Font()->Style(), StyleBit(fsItalic));
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(keeper->Font()->Style(), 0);
    EXPECT_EQ(keeper->Font()->Height(), -30);

    PickFromList(*Tool().CBSize, "16");
    // Size 16 gives -21.33, rounded to -21.
    EXPECT_EQ(group->Font()->Height(), -21);
    EXPECT_EQ(follower->Font()->Height(), -21);
    // The italic style set earlier is still there after the change of size, and it has reached the
    // widget as well as the font object.
    EXPECT_TRUE(WidgetOf(*follower)->font().italic());

    // The group box keeps its own font from now on.
    Form3->Font()->SetStyle(StyleBit(fsBold));
    EXPECT_EQ(group->Font()->Style(), StyleBit(fsItalic));
    // The window's bold stops at the group box, so a label that follows the box does not see it.
    EXPECT_EQ(follower->Font()->Style(), StyleBit(fsItalic));
}

TEST_F(CommandsTest, AnAutoSizedLabelRefitsToItsNewFont) {
    Pick("Form3", "Label1");
    TLabel& label = *Form3->Label1;
    ASSERT_TRUE(label.AutoSize());
    const Bounds before = BoundsOf(label);
    // The label has to fit its text at the start; only then does a different width later on show
    // that it was fitted again.
    ASSERT_EQ(before.width, WidgetSet().TextExtent(*label.Font(), label.Caption()).Width);

    // A size from the tool holds until the font changes.
    SizeChangeMode();
    SetStep("5");
    Click(*Tool().btnComponentRight);
    // Autosizing does not undo a width set by hand; the label is measured again when its font
    // changes.
    EXPECT_EQ(label.Width(), before.width + 5);

    PickFromList(*Tool().CBSize, "20");
    // Measured after the pick, with the label's new font, so the expected size does not depend on
    // the fonts of the machine.
    TSize fitted = WidgetSet().TextExtent(*label.Font(), label.Caption());
    EXPECT_EQ(label.Width(), fitted.Width);
    EXPECT_EQ(label.Height(), fitted.Height);
    // Without this check a font that had never changed would pass too, since its old size also
    // fits.
    EXPECT_GT(label.Width(), before.width);
    EXPECT_GT(label.Height(), before.height);
    EXPECT_EQ(label.Left(), before.left);
    EXPECT_EQ(label.Top(), before.top);

    Click(*Tool().RBBlod);
    // Bold text may have another width, so the text is measured afresh instead of being compared
    // with the size 20 result.
    fitted = WidgetSet().TextExtent(*label.Font(), label.Caption());
    EXPECT_EQ(label.Width(), fitted.Width);
}

TEST_F(CommandsTest, AnEditTakesTheHeightOfItsNewFontAndKeepsItsPlace) {
    Pick("Form1", "Edit1");
    TEdit& edit = *Form1->Edit1;
    const Bounds before = BoundsOf(edit);
    ASSERT_EQ(before.height, 21);

    PickFromList(*Tool().CBSize, "20");
    // The height is one line of text plus 8 pixels. A fixed "0" is measured because the height
    // must not depend on what the edit contains.
    int fitted = WidgetSet().TextExtent(*edit.Font(), "0").Height + 8;
    EXPECT_EQ(edit.Height(), fitted);
    EXPECT_GT(edit.Height(), before.height);
    EXPECT_EQ(edit.Left(), before.left);
    EXPECT_EQ(edit.Top(), before.top);
    // Unlike an autosized label, the edit changes in height alone.
    EXPECT_EQ(edit.Width(), before.width);
}

TEST_F(CommandsTest, ALabelWithoutAutoSizeKeepsItsSize) {
    Pick("Form1", "Label1");
    TLabel& label = *Form1->Label1;
    ASSERT_FALSE(label.AutoSize());
    ASSERT_EQ(BoundsOf(label), (Bounds{20, 20, 150, 13}));
    PickFromList(*Tool().CBSize, "20");
    Click(*Tool().RBItalic);
    EXPECT_EQ(label.Font()->Height(), -27);
    EXPECT_EQ(label.Font()->Style(), StyleBit(fsItalic));
    // The font is now 27 high and the label still 13: without AutoSize the bounds stay as they are
    // even when the text no longer fits.
    EXPECT_EQ(BoundsOf(label), (Bounds{20, 20, 150, 13}));
}

TEST_F(CommandsTest, AMessageBoxBelongsToTheApplicationWhileShown) {
    ShowTool();
    ASSERT_EQ(Application->ComponentCount(), 4);
    // The starting values -1, "?" and null are ones the callback would replace, so the test fails
    // if it is never run.
    int countWhileShown = -1;
    std::string dialogName = "?";
    TComponent* dialogOwner = nullptr;
    // The callback runs inside the click below, while the box is up, so the local variables it
    // refers to are still alive.
    boxes_.WhileShown = [&](const TMessageBoxRequest&) {
        countWhileShown = Application->ComponentCount();
        // The fifth component is read only if it exists; a wrong count is left for the expectation
        // after the click to report.
        if (countWhileShown != 5) return;
        dialogName = Application->Components(4)->Name();
        dialogOwner = Application->Components(4)->Owner();
    };
    Click(*Tool().btnComponentUp);
    EXPECT_EQ(countWhileShown, 5);
    // The box is a component without a name, owned by the application, so code that walks the
    // application's components meets it while it is shown.
    EXPECT_EQ(dialogName, "");
    EXPECT_EQ(dialogOwner, Application);
    // Once closed, the box has left the list again and the count is back at four.
    EXPECT_EQ(Application->ComponentCount(), 4);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].Caption, "Morvane");
    EXPECT_EQ(boxes_.Shown()[0].Text, kNothingSelected);
    // The notice that nothing is selected is a plain message and carries no error icon.
    EXPECT_FALSE(boxes_.Shown()[0].ErrorIcon);
}
