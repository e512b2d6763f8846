// The whole job by keyboard: selecting from the component list, the arrow
// buttons' keys, the radio groups' keys and the undo keys in text fields,
// pressed on the real widgets.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Font.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

TComponentChangeForm& Tool() { return *ComponentChangeForm; }
std::string StatusText() { return Tool().StatusBar1->SimpleText(); }

// Gives the control's widget the focus in its active window.
QWidget* Focus(const TControl& control) {
    QWidget* w = WidgetOf(control);
    if (!w) return nullptr;
    QWidget* window = w->window();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i) {
        window->activateWindow();
        QTest::qWait(5);
    }
    w->setFocus(Qt::OtherFocusReason);
    return QApplication::focusWidget() == w ? w : nullptr;
}

// A key pressed where the focus is, as the keyboard would send it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// Moves the component list's highlight with Down and Up until it stands on the row that reads name.
void HighlightWithKeys(const std::string& name) {
    TListBox& list = *Tool().LBComponentSelect;
    int wanted = list.Items()->IndexOf(name);
    ASSERT_GE(wanted, 0) << name;
    ASSERT_EQ(Focus(list), WidgetOf(list));
    for (int i = 0; i < 2 * list.Items()->Count() + 2 && list.ItemIndex() != wanted; ++i)
        Press(list.ItemIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list.ItemIndex(), wanted);
}

class KeyboardTest : public ProgramTest {};

// ---- the component list: Enter and Space select as a mouse-up does ----

struct ListKeyRow {
    const char* Shows;
    std::string Form;
    std::string Row;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TControl* (*Expected)();
    std::string Status;
};

TEST_F(KeyboardTest, EnterAndSpaceOnTheHighlightedRowSelectItAsAMouseUpDoes) {
    const std::vector<ListKeyRow> rows = {
        {"Enter on Form3's Button1", "Form3", "Button1", Qt::Key_Return, Qt::NoModifier,
         [] { return static_cast<TControl*>(Form3->Button1); }, "Button1 is at (240, 224)"},
        {"Space on Form3's Button1", "Form3", "Button1", Qt::Key_Space, Qt::NoModifier,
         [] { return static_cast<TControl*>(Form3->Button1); }, "Button1 is at (240, 224)"},
        {"the keypad's Enter on Form3's Label1", "Form3", "Label1", Qt::Key_Enter, Qt::KeypadModifier,
         [] { return static_cast<TControl*>(Form3->Label1); }, "Label1 is at (232, 16)"},
        {"Enter on Form1's Button1", "Form1", "Button1", Qt::Key_Return, Qt::NoModifier,
         [] { return static_cast<TControl*>(Form1->Button1); }, "Button1 is at (20, 78)"},
        {"Space on the first row, Form1's RichEdit1", "Form1", "RichEdit1", Qt::Key_Space, Qt::NoModifier,
         [] { return static_cast<TControl*>(Form1->RichEdit1); }, "RichEdit1 is at (176, 7)"},
    };
    for (const ListKeyRow& row : rows) {
        SCOPED_TRACE(row.Shows);
        Restart();
        ShowTool();
        PickFromList(*Tool().CBFormSelect, row.Form);
        HighlightWithKeys(row.Row);
        ASSERT_EQ(SelectedControl, nullptr);  // the highlight alone selects nothing
        Press(row.Key, row.Modifiers);
        TControl* expected = row.Expected();
        EXPECT_EQ(SelectedControl, expected);
        EXPECT_TRUE(expected->Highlighted());
        EXPECT_EQ(Tool().ClassCursor, &TControl::StaticClass());
        EXPECT_EQ(StatusText(), row.Status);
        EXPECT_TRUE(boxes_.Texts().empty());
        // The same as the mouse released over the row.
        std::string byKey = StatusText();
        Tool().StatusBar1->SetSimpleText("");
        ReleaseOver(row.Row);
        EXPECT_EQ(StatusText(), byKey);
        EXPECT_EQ(SelectedControl, expected);
    }
}

TEST_F(KeyboardTest, EnterOnAListWithNothingHighlightedOrWithAModifierSelectsNothing) {
    ShowTool();
    QListView* view = ListViewOf(*Tool().LBComponentSelect);
    ASSERT_EQ(Focus(*Tool().LBComponentSelect), view);
    Press(Qt::Key_Return);  // the list is empty before a window is chosen
    Press(Qt::Key_Space);
    PickFromList(*Tool().CBFormSelect, "Form3");
    HighlightWithKeys("Button1");
    Press(Qt::Key_Return, Qt::ControlModifier);
    Press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(SelectedControl, nullptr);
    EXPECT_EQ(StatusText(), "");
    EXPECT_TRUE(boxes_.Texts().empty());
}

// ---- Alt+Shift with an arrow presses the arrow button ----

struct Direction {
    const char* Name;
    Qt::Key Key;
    TSpeedButton* TComponentChangeForm::*Button;
    int X, Y;  // which way a step goes: -1, 0 or 1
    // The keypad's key of the arrow, as a keypad of digits only gives it.
    Qt::Key KeypadDigit;
};

const Direction kDirections[] = {
    {"Up", Qt::Key_Up, &TComponentChangeForm::btnComponentUp, 0, -1, Qt::Key_8},
    {"Down", Qt::Key_Down, &TComponentChangeForm::btnComponentDown, 0, 1, Qt::Key_2},
    {"Left", Qt::Key_Left, &TComponentChangeForm::btnComponentLeft, -1, 0, Qt::Key_4},
    {"Right", Qt::Key_Right, &TComponentChangeForm::btnComponentRight, 1, 0, Qt::Key_6},
};

// Every control of the tool window that the focus can stand on.
std::vector<TWinControl*> FocusableControls() {
    TComponentChangeForm& t = Tool();
    return {t.CBFormSelect, t.LBComponentSelect, t.CBSize, t.RBNormal, t.edComponentShift, t.RBPosMove,
            t.btnSave, t.btnLoad};
}

TEST_F(KeyboardTest, AltShiftArrowPressesTheArrowButtonInEachModeFromEveryFocusedControl) {
    const TRect was = {240, 224, 240 + Form3->Button1->Width(), 224 + Form3->Button1->Height()};
    ASSERT_EQ(Form3->Button1->Left(), 240);
    for (bool move : {true, false}) {
        for (const Direction& d : kDirections) {
            for (size_t i = 0; i < FocusableControls().size(); ++i) {
                Restart();
                Pick("Form3", "Button1");
                ReplaceText(*Tool().edComponentShift, "3");
                if (!move) Click(*Tool().RBSizeChange);
                TWinControl* from = FocusableControls()[i];
                SCOPED_TRACE(std::string(move ? "Position Move, " : "Size Change, ") + d.Name + " from " + from->Name());
                QWidget* focused = Focus(*from);
                ASSERT_NE(focused, nullptr);
                ASSERT_EQ(QApplication::focusWidget(), focused);
                Press(d.Key, Qt::AltModifier | Qt::ShiftModifier);
                TControl& b = *Form3->Button1;
                int width = was.Right - was.Left, height = was.Bottom - was.Top;
                EXPECT_EQ(b.Left(), move ? was.Left + 3 * d.X : was.Left);
                EXPECT_EQ(b.Top(), move ? was.Top + 3 * d.Y : was.Top);
                EXPECT_EQ(b.Width(), move ? width : width + 3 * d.X);
                EXPECT_EQ(b.Height(), move ? height : height + 3 * d.Y);
                EXPECT_EQ(QApplication::focusWidget(), focused);
                EXPECT_TRUE(Tool().Visible());  // Save and Load were not pressed
                EXPECT_TRUE(boxes_.Texts().empty());
                // One step of the history, as a click of the arrow is.
                EXPECT_EQ(Tool().History.UndoCount(), 1u);
            }
        }
    }
}

// Window managers such as Openbox keep Alt+Shift with the arrow keys for
// themselves, not with the keypad's: those press the arrow buttons as well,
// as the keypad's arrows (what the usual keymap gives with Shift, Num Lock on
// or off) and as its digits (what a keypad of digits only gives). A digit of
// the main keys is typed as ever.
TEST_F(KeyboardTest, AltShiftWithTheKeypadsArrowsOrDigitsPressesTheArrowButtons) {
    for (const Direction& d : kDirections) {
        for (bool arrows : {true, false}) {
            SCOPED_TRACE(std::string(d.Name) + (arrows ? ", the keypad's arrow" : ", the keypad's digit"));
            Restart();
            Pick("Form3", "Button1");
            QWidget* step = Focus(*Tool().edComponentShift);
            ASSERT_NE(step, nullptr);
            Press(arrows ? d.Key : d.KeypadDigit, Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
            EXPECT_EQ(Form3->Button1->Left(), 240 + d.X);
            EXPECT_EQ(Form3->Button1->Top(), 224 + d.Y);
            EXPECT_EQ(QApplication::focusWidget(), step);
            EXPECT_EQ(Tool().edComponentShift->Text(), "1");  // the key typed nothing
            EXPECT_EQ(Tool().History.UndoCount(), 1u);
        }
    }
    Restart();
    Pick("Form3", "Button1");
    Focus(*Tool().edComponentShift);
    Press(Qt::Key_6, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Form3->Button1->Left(), 240);
    EXPECT_EQ(Tool().History.UndoCount(), 0u);
}

TEST_F(KeyboardTest, AltShiftArrowWithNothingSelectedSaysSoAndWithABadStepRefusesIt) {
    ShowTool();
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.Name);
        boxes_.Clear();
        Focus(*Tool().CBFormSelect);
        Press(d.Key, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Please select object !!!"}));
    }
    Pick("Form3", "Button1");
    ReplaceText(*Tool().edComponentShift, "abc");
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.Name);
        boxes_.Clear();
        QWidget* step = Focus(*Tool().edComponentShift);
        Press(d.Key, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"'abc' is not a valid integer value."}));
        EXPECT_EQ(QApplication::focusWidget(), step);
        EXPECT_EQ(Tool().edComponentShift->Text(), "abc");  // the key typed nothing
    }
    EXPECT_EQ(Form3->Button1->Left(), 240);
    EXPECT_EQ(Form3->Button1->Top(), 224);
}

TEST_F(KeyboardTest, EachArrowButtonSaysItsKeysInItsTooltipAndToAScreenReader) {
    ShowTool();
    for (const Direction& d : kDirections) {
        SCOPED_TRACE(d.Name);
        QWidget* w = WidgetOf(*(Tool().*d.Button));
        ASSERT_NE(w, nullptr);
        QString keys = QStringLiteral("Alt+Shift+%1 or Alt+Shift+keypad %2")
                           .arg(QString::fromLatin1(d.Name), QKeySequence(d.KeypadDigit).toString());
        EXPECT_EQ(w->toolTip(), keys);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Description), keys);
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);  // still no stop of the Tab key
    }
}

// Other keys with an arrow stay the focused control's: Alt+Down opens the size box's list.
TEST_F(KeyboardTest, OtherModifiersWithAnArrowStayTheFocusedControls) {
    Pick("Form3", "Button1");
    Focus(*Tool().edComponentShift);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Focus(*Tool().CBSize);
    Press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(qobject_cast<QComboBox*>(WidgetOf(*Tool().CBSize))->view()->isVisible());
    qobject_cast<QComboBox*>(WidgetOf(*Tool().CBSize))->hidePopup();
    EXPECT_EQ(Form3->Button1->Left(), 240);
    EXPECT_EQ(Form3->Button1->Top(), 224);
    EXPECT_EQ(Tool().History.UndoCount(), 0u);
}

// ---- the radio groups ----

struct RadioKeyRow {
    const char* Shows;
    TRadioButton* TComponentChangeForm::*From;
    Qt::Key Key;
    TRadioButton* TComponentChangeForm::*To;
};

using T = TComponentChangeForm;

TEST_F(KeyboardTest, ArrowKeysMoveWithinARadioGroupWrappingAndCheckWhereTheyGo) {
    const std::vector<RadioKeyRow> rows = {
        {"Down from Normal wraps to Blod", &T::RBNormal, Qt::Key_Down, &T::RBBlod},
        {"Right from Normal wraps to Blod", &T::RBNormal, Qt::Key_Right, &T::RBBlod},
        {"Up from Normal goes to StrikeOut", &T::RBNormal, Qt::Key_Up, &T::RBStrikeOut},
        {"Left from Normal goes to StrikeOut", &T::RBNormal, Qt::Key_Left, &T::RBStrikeOut},
        {"Down from Blod to Italic", &T::RBBlod, Qt::Key_Down, &T::RBItalic},
        {"Up from Blod wraps to Normal", &T::RBBlod, Qt::Key_Up, &T::RBNormal},
        {"Down from Italic to Underline", &T::RBItalic, Qt::Key_Down, &T::RBUnderline},
        {"Left from Italic to Blod", &T::RBItalic, Qt::Key_Left, &T::RBBlod},
        {"Right from Underline to StrikeOut", &T::RBUnderline, Qt::Key_Right, &T::RBStrikeOut},
        {"Up from Underline to Italic", &T::RBUnderline, Qt::Key_Up, &T::RBItalic},
        {"Down from StrikeOut, past the size box, to Normal", &T::RBStrikeOut, Qt::Key_Down, &T::RBNormal},
        {"Up from StrikeOut to Underline", &T::RBStrikeOut, Qt::Key_Up, &T::RBUnderline},
        {"Down from Position Move to Size Change", &T::RBPosMove, Qt::Key_Down, &T::RBSizeChange},
        {"Right from Position Move to Size Change", &T::RBPosMove, Qt::Key_Right, &T::RBSizeChange},
        {"Up from Position Move wraps to Size Change", &T::RBPosMove, Qt::Key_Up, &T::RBSizeChange},
        {"Down from Size Change wraps to Position Move", &T::RBSizeChange, Qt::Key_Down, &T::RBPosMove},
        {"Left from Size Change to Position Move", &T::RBSizeChange, Qt::Key_Left, &T::RBPosMove},
    };
    const TFontStyles kStyleOf[] = {StyleBit(fsBold), StyleBit(fsItalic), StyleBit(fsUnderline),
                                    StyleBit(fsStrikeOut)};
    for (const RadioKeyRow& row : rows) {
        SCOPED_TRACE(row.Shows);
        Restart();
        Pick("Form3", "Button1");
        TRadioButton& from = *(Tool().*row.From);
        TRadioButton& to = *(Tool().*row.To);
        // Start from a checked button, as the Tab key enters a group.
        if (!from.Checked()) Click(from);
        size_t steps = Tool().History.UndoCount();
        ASSERT_TRUE(from.Checked());
        Focus(from);
        Press(row.Key);
        EXPECT_TRUE(to.Checked());
        EXPECT_FALSE(from.Checked());
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(to));
        EXPECT_EQ(QApplication::focusWidget()->parentWidget(), WidgetOf(*to.Parent()));
        // The click handler ran: a style button's style command, one step of the history.
        if (to.Parent() == Tool().GBFontStyle) {
            int tag = to.Tag();
            TFontStyles style = tag >= 0 && tag < 4 ? kStyleOf[tag] : 0;
            EXPECT_EQ(Form3->Button1->Font()->Style(), style);
            EXPECT_EQ(Tool().History.UndoCount(), steps + 1);
        } else {
            EXPECT_EQ(Form3->Button1->Font()->Style(), 0);
        }
        EXPECT_EQ(Form3->Button1->Left(), 240);
        EXPECT_EQ(Tool().edComponentShift->Text(), "1");
        EXPECT_TRUE(Tool().Visible());
        EXPECT_TRUE(boxes_.Texts().empty());
    }
}

TEST_F(KeyboardTest, ArrowKeysNeverLeaveARadioGroup) {
    Pick("Form3", "Button1");
    for (TRadioButton* start : {Tool().RBNormal, Tool().RBPosMove}) {
        SCOPED_TRACE(start->Name());
        Focus(*start);
        QWidget* group = WidgetOf(*start->Parent());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left})
            for (int i = 0; i < 6; ++i) {
                Press(key);
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                ASSERT_TRUE(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
                ASSERT_EQ(QApplication::focusWidget()->parentWidget(), group);
            }
    }
    EXPECT_TRUE(Tool().Visible());  // Save was never pressed
    EXPECT_EQ(Tool().edComponentShift->Text(), "1");
    EXPECT_EQ(Form3->Button1->Left(), 240);
}

TEST_F(KeyboardTest, SpaceChecksAFocusedUncheckedRadioButtonAndTabEntersAGroupAtItsCheckedOne) {
    Pick("Form3", "Button1");
    // The Tab key reaches the size box first, then the checked Normal.
    Focus(*Tool().LBComponentSelect);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Tool().CBSize));
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Tool().RBNormal));

    // Space on a focused, unchecked Underline checks it and runs its style command.
    Focus(*Tool().RBUnderline);
    Press(Qt::Key_Space);
    EXPECT_TRUE(Tool().RBUnderline->Checked());
    EXPECT_FALSE(Tool().RBNormal->Checked());
    EXPECT_EQ(Form3->Button1->Font()->Style(), StyleBit(fsUnderline));
    Press(Qt::Key_Space);  // already checked: nothing more
    EXPECT_TRUE(Tool().RBUnderline->Checked());
    EXPECT_EQ(Tool().History.UndoCount(), 1u);

    // Now the group is entered at Underline, from either side.
    Focus(*Tool().LBComponentSelect);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Tool().RBUnderline));
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Tool().CBSize));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Tool().RBUnderline));

    // Space on a focused, unchecked Size Change checks it: the arrows resize then.
    Focus(*Tool().RBSizeChange);
    Press(Qt::Key_Space);
    EXPECT_TRUE(Tool().RBSizeChange->Checked());
    EXPECT_FALSE(Tool().RBPosMove->Checked());
    int width = Form3->Button1->Width();
    Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Form3->Button1->Width(), width + 1);
    EXPECT_EQ(Form3->Button1->Left(), 240);
}

// ---- the undo keys in a text field ----

// Picked: an entry picked from the box's list with Down, which is no typing.
enum class Typed { Nothing, Picked, Typing, TypingUndone };

struct UndoKeyRow {
    const char* Shows;
    TControl* (*Field)();
    Typed Before;
};

// Whether the last key took a step of the history back (or forward): one
// step went from one side of the history to the other.
struct HistorySides {
    size_t Undo, Redo;
    static HistorySides Now() { return {Tool().History.UndoCount(), Tool().History.RedoCount()}; }
    bool UndoneSince(const HistorySides& before) const { return Undo + 1 == before.Undo && Redo == before.Redo + 1; }
    bool RedoneSince(const HistorySides& before) const { return Undo == before.Undo + 1 && Redo + 1 == before.Redo; }
};

TEST_F(KeyboardTest, CtrlZInAFieldUndoesItsTypingWhileItHasSomeElseTheHistorysStep) {
    auto step = [] { return static_cast<TControl*>(Tool().edComponentShift); };
    auto size = [] { return static_cast<TControl*>(Tool().CBSize); };
    auto window = [] { return static_cast<TControl*>(Tool().CBFormSelect); };
    const std::vector<UndoKeyRow> rows = {
        {"the window box, nothing typed", window, Typed::Nothing},
        {"the window box, an entry picked with Down", window, Typed::Picked},
        {"the window box, after typing", window, Typed::Typing},
        {"the window box, after undoing the typing", window, Typed::TypingUndone},
        {"the step box, nothing typed", step, Typed::Nothing},
        {"the step box, after typing", step, Typed::Typing},
        {"the step box, after undoing the typing", step, Typed::TypingUndone},
        {"the size box, nothing typed", size, Typed::Nothing},
        {"the size box, an entry picked with Down", size, Typed::Picked},
        {"the size box, after typing", size, Typed::Typing},
        {"the size box, after undoing the typing", size, Typed::TypingUndone},
    };
    for (const UndoKeyRow& row : rows) {
        SCOPED_TRACE(row.Shows);
        Restart();
        Pick("Form3", "Button1");
        Click(*Tool().btnComponentRight);
        ASSERT_EQ(Form3->Button1->Left(), 241);
        TControl& field = *row.Field();
        QLineEdit* edit = LineEditOf(field);
        ASSERT_NE(edit, nullptr);
        Focus(field);
        if (row.Before == Typed::Picked) Press(Qt::Key_Down);
        const std::string text = field.Text();
        if (row.Before == Typed::Typing || row.Before == Typed::TypingUndone) {
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "2");
            ASSERT_EQ(field.Text(), text + "2");
        }
        if (row.Before == Typed::TypingUndone) {
            HistorySides before = HistorySides::Now();
            Press(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(field.Text(), text);
            ASSERT_FALSE(HistorySides::Now().UndoneSince(before));
        }
        // The field's typing while it has some, else the history's last step.
        bool fieldUndoes = row.Before == Typed::Typing;
        HistorySides before = HistorySides::Now();
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(HistorySides::Now().UndoneSince(before), !fieldUndoes);
        EXPECT_EQ(field.Text(), text);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(field));
        // And forward again by the same rule: the field's typing while it has some to redo.
        bool fieldRedoes = row.Before == Typed::Typing || row.Before == Typed::TypingUndone;
        before = HistorySides::Now();
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(HistorySides::Now().RedoneSince(before), !fieldRedoes);
        EXPECT_EQ(field.Text(), fieldRedoes ? text + "2" : text);
        if (!fieldRedoes) {
            EXPECT_EQ(Form3->Button1->Left(), 241);
        }
    }
}

TEST_F(KeyboardTest, CtrlYRedoesTheFieldsTypingWhileItHasSomeElseTheHistorysStep) {
    Pick("Form3", "Button1");
    Click(*Tool().btnComponentRight);
    QLineEdit* edit = LineEditOf(*Tool().edComponentShift);
    Focus(*Tool().edComponentShift);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "2");
    Press(Qt::Key_Z, Qt::ControlModifier);  // the typing
    Press(Qt::Key_Z, Qt::ControlModifier);  // the move
    ASSERT_EQ(Form3->Button1->Left(), 240);
    ASSERT_EQ(Tool().edComponentShift->Text(), "1");
    Press(Qt::Key_Y, Qt::ControlModifier);  // the typing again
    EXPECT_EQ(Tool().edComponentShift->Text(), "12");
    EXPECT_EQ(Form3->Button1->Left(), 240);
    Press(Qt::Key_Y, Qt::ControlModifier);  // the move again
    EXPECT_EQ(Form3->Button1->Left(), 241);
}

// The sample and main windows' text fields keep their own typing's undo;
// with none, the key does nothing there, as no field of theirs has a history.
TEST_F(KeyboardTest, CtrlZInMemo1AndEdit1UndoesTheirTyping) {
    Pick("Form3", "Button1");
    Click(*Tool().btnComponentRight);
    for (TControl* field : {static_cast<TControl*>(Form3->Memo1), static_cast<TControl*>(Form1->Edit1)}) {
        SCOPED_TRACE(field->Name());
        QWidget* w = Focus(*field);
        ASSERT_NE(w, nullptr);
        const std::string text = field->Text();
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w, "x");
        ASSERT_NE(field->Text(), text);
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->Text(), text);
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->Text(), text);
        EXPECT_EQ(Form3->Button1->Left(), 241);
    }
}

}  // namespace
