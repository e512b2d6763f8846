/*
 * Drives the tool window's editing commands by clicks and keys and checks what its change history
 * takes back and reapplies. Several tests pick a control, encode the controls' state into records,
 * run a command and compare fresh records after undo and redo, so a property that a step missed
 * shows as a difference. The tests of the byte cap and of line breaks build a TChangeHistory of
 * their own and wrap direct changes in a TCommand, whose scope is one step. Expected places start
 * from the sample window's layout, where Button1 stands at Left 240 and Top 224.
 */
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<uint8_t>>;

// The records of every control that a step can give back: all that a Save
// writes but the browser's lists and the status bar, whose contents no step holds.
Records RecordsOfStepControls() {
    Records records;
    const TComponentChangeForm& tool = *ComponentChangeForm;
    for (TControl* c : SavedControls()) {
        // The browser's hidden lists belong to the tool window and have no name, which is how they
        // are told from its layout controls.
        bool hidden_list = c->Owner() == &tool && c->Name().empty();
        if (hidden_list || c == tool.StatusBar1 || c == tool.CBFormSelect || c == tool.LBComponentSelect) continue;
        records.push_back(EncodeRecord(*c));
    }
    return records;
}

// The records of the main and the sample window's controls, where the editing commands act.
Records RecordsOfWorkedWindows() {
    Records records;
    // The tool window's own controls are left out, so a row may check Size Change or type a step
    // without making the records before and after differ for that reason.
    for (TControl* c : SavedControls())
        if (c->Owner() == Form1 || c->Owner() == Form3) records.push_back(EncodeRecord(*c));
    return records;
}

}  // namespace

class UndoTest : public ProgramTest {
protected:
    TComponentChangeForm& Tool() const { return *ComponentChangeForm; }

    // A key pressed in the tool window with the focus on the component list, no text field.
    void PressInTool(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // A Load closes the tool window, so a shortcut pressed after one has to bring the window
        // back first.
        if (!Tool().Visible()) ShowTool();
        QWidget* list = WidgetOf(*Tool().LBComponentSelect);
        // Focus must be on the list: a line edit would take Ctrl+Z for its own typing, as
        // CtrlZInATextFieldUndoesItsTyping shows, and the history would not move.
        list->activateWindow();
        list->setFocus();
        QTest::keyClick(list, key, modifiers);
    }
    void PressUndo() { PressInTool(Qt::Key_Z, Qt::ControlModifier); }
    void PressRedo() { PressInTool(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void PressRedoY() { PressInTool(Qt::Key_Y, Qt::ControlModifier); }

    void SetStep(const std::string& text) { ReplaceText(*Tool().edComponentShift, text); }
};

TEST_F(UndoTest, EachCommandIsUndoneAndRedoneRecordByRecord) {
    struct Row {
        const char* what;
        const char* form;
        const char* control;
        std::function<void()> act;
    } rows[] = {
        {"up", "Form3", "Button1", [this] { Click(*Tool().btnComponentUp); }},
        {"down by 5", "Form3", "Button1", [this] { SetStep("5"); Click(*Tool().btnComponentDown); }},
        {"left", "Form1", "Edit1", [this] { Click(*Tool().btnComponentLeft); }},
        {"right", "Form1", "RichEdit1", [this] { Click(*Tool().btnComponentRight); }},
        {"narrower", "Form3", "ListBox1",
         [this] { Click(*Tool().RBSizeChange); Click(*Tool().btnComponentLeft); }},
        {"lower by 40, below zero", "Form3", "Label1",
         [this] {
             // Size Change must be checked first: with it the arrows alter the size, so Up takes
             // 40 from the height instead of moving the label up.
             Click(*Tool().RBSizeChange);
             SetStep("40");
             Click(*Tool().btnComponentUp);
         }},
        // A label that sizes itself to its font, and a font that stops following the window's.
        {"bold label", "Form1", "Label1", [this] { Click(*Tool().RBBlod); }},
        {"strike-out edit", "Form1", "Edit1", [this] { Click(*Tool().RBStrikeOut); }},
        {"size pasted", "Form3", "Memo1", [this] { PasteOver(*Tool().CBSize, "14"); }},
        {"size picked", "Form1", "Edit1", [this] { PickFromList(*Tool().CBSize, "20"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        Pick(row.form, row.control);
        // Read after the pick, so the checks at the end show that the command, its undo and its
        // redo leave the status text and the selection as the pick left them.
        const std::string status = Tool().StatusBar1->SimpleText();
        TControl* selected = SelectedControl;
        const size_t steps = Tool().History.UndoCount();
        const Records before = RecordsOfWorkedWindows();
        row.act();
        const Records after = RecordsOfWorkedWindows();
        // Without this a command that did nothing would pass every comparison below.
        ASSERT_NE(after, before);

        PressUndo();
        EXPECT_EQ(RecordsOfWorkedWindows(), before);
        PressRedo();
        EXPECT_EQ(RecordsOfWorkedWindows(), after);
        PressUndo();
        EXPECT_EQ(RecordsOfWorkedWindows(), before);
        // The second round ends in a redo by the other key, so the history stands one step past
        // where it began and the count must be steps + 1.
        PressRedoY();
        EXPECT_EQ(RecordsOfWorkedWindows(), after);
        EXPECT_EQ(Tool().History.UndoCount(), steps + 1);
        EXPECT_EQ(Tool().StatusBar1->SimpleText(), status);
        EXPECT_EQ(SelectedControl, selected);
        EXPECT_TRUE(boxes_.Texts().empty());
    }
}

TEST_F(UndoTest, UndoReachesBackOverCloseAndShowAndRedoGoesForwardAgain) {
    Pick("Form3", "Button1");
    const Records start = RecordsOfWorkedWindows();
    Click(*Tool().btnComponentRight);
    Click(*Tool().RBItalic);
    const Records changed = RecordsOfWorkedWindows();
    CloseTool();
    ShowTool();
    // Steps come back last first: the italic goes, then the move from 241 to 240. The italic had
    // given Button1 a font of its own, so its undo must also restore ParentFont.
    PressUndo();
    PressUndo();
    EXPECT_EQ(Form3->Button1->Left(), 240);
    EXPECT_TRUE(Form3->Button1->ParentFont());
    EXPECT_EQ(RecordsOfWorkedWindows(), start);
    PressUndo();  // nothing more to undo
    EXPECT_EQ(RecordsOfWorkedWindows(), start);
    CloseTool();
    PressRedo();  // the tool window is not shown: its keys reach nothing
    ShowTool();
    PressRedo();
    PressRedo();
    EXPECT_EQ(RecordsOfWorkedWindows(), changed);
    // A new step after an undo drops what could be redone.
    PressUndo();
    // The undo above took back the italic only, so Button1 stands at 241, 224 in plain style. Down
    // puts it at 225 as a new step, the italic can no longer be redone, and the redo below changes
    // nothing.
    Click(*Tool().btnComponentDown);
    EXPECT_EQ(Tool().History.RedoCount(), 0u);
    PressRedo();
    EXPECT_EQ(Form3->Button1->Top(), 225);
    EXPECT_EQ(Form3->Button1->Font()->Style(), 0);
}

TEST_F(UndoTest, LoadIsOneStepAndUndoingItGivesEveryControlItsStateBack) {
    ShowTool();
    Click(*Tool().btnSave);  // the state at start-up
    ASSERT_TRUE(QFile::exists(QString::fromStdString(LayoutFile())));

    Pick("Form3", "Button1");
    Click(*Tool().btnComponentRight);
    Click(*Tool().RBUnderline);
    Pick("Form1", "RichEdit1");
    PickFromList(*Tool().CBSize, "16");
    // This change is made outside the tool window. The records are taken after it, so undoing the
    // Load must bring back the state just before the Load and not only the effects of earlier
    // steps.
    Click(*Form1->Button3);  // lines in RichEdit1, the program's name in Edit1
    Click(*Tool().RBSizeChange);
    SetStep("7");
    const Records before = RecordsOfStepControls();

    const size_t steps = Tool().History.UndoCount();
    Click(*Tool().btnLoad);
    ASSERT_TRUE(boxes_.Texts().empty());
    ASSERT_FALSE(Tool().Visible());
    const Records loaded = RecordsOfStepControls();
    EXPECT_EQ(Tool().History.UndoCount(), steps + 1);
    const std::string status = Tool().StatusBar1->SimpleText();

    PressUndo();
    EXPECT_EQ(RecordsOfStepControls(), before);
    EXPECT_EQ(Form3->Button1->Left(), 241);
    EXPECT_TRUE(Tool().RBUnderline->Checked());
    EXPECT_TRUE(Tool().RBSizeChange->Checked());
    EXPECT_EQ(Tool().edComponentShift->Text(), "7");
    // The status text is no part of a step.
    EXPECT_EQ(Tool().StatusBar1->SimpleText(), status);
    PressRedo();
    EXPECT_EQ(RecordsOfStepControls(), loaded);
    EXPECT_EQ(Form3->Button1->Left(), 240);
    PressUndo();
    EXPECT_EQ(RecordsOfStepControls(), before);
    EXPECT_TRUE(boxes_.Texts().empty());
}

// The status text and the window box's text are no part of a step: a Load
// that changes only one of them adds none, and undoing a Load that changed
// them with a button leaves them as the Load left them.
TEST_F(UndoTest, StatusTextAndWindowBoxTextAreNoPartOfALoadsStep) {
    struct Row {
        const char* what;
        std::function<std::string()> text;
        std::function<void(const std::string&)> set;
    } rows[] = {
        {"status text", [this] { return Tool().StatusBar1->SimpleText(); },
         [this](const std::string& t) { Tool().StatusBar1->SetSimpleText(t); }},
        {"window box's text", [this] { return Tool().CBFormSelect->Text(); },
         [this](const std::string& t) { Tool().CBFormSelect->SetText(t); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        ShowTool();
        row.set("saved here");
        Click(*Tool().btnSave);
        ASSERT_TRUE(QFile::exists(QString::fromStdString(LayoutFile())));

        ShowTool();
        // Set only once the window is shown, because showing it refills the window box and would
        // overwrite the text.
        row.set("changed since");
        const size_t steps = Tool().History.UndoCount();
        Click(*Tool().btnLoad);
        ASSERT_TRUE(boxes_.Texts().empty());
        ASSERT_EQ(row.text(), "saved here") << "the Load changed it";
        EXPECT_EQ(Tool().History.UndoCount(), steps) << "a Load that changed only this is a step";

        ShowTool();
        row.set("changed again");
        Pick("Form3", "Button1");
        Click(*Tool().btnComponentRight);
        // Set again because choosing Form3 in the pick puts another text in the window box, and
        // the Load must find a text that differs from the saved one.
        row.set("changed again");
        Click(*Tool().btnLoad);
        ASSERT_EQ(Form3->Button1->Left(), 240);
        ASSERT_EQ(row.text(), "saved here");
        // Not by its key: showing the tool window refills the window box.
        ASSERT_TRUE(Tool().History.Undo());
        EXPECT_EQ(Form3->Button1->Left(), 241);
        EXPECT_EQ(row.text(), "saved here");
        EXPECT_TRUE(boxes_.Texts().empty());
    }
}

// A step alone larger than the history's cap of bytes is still kept, as the latest.
TEST_F(UndoTest, SingleStepOverTheByteCapIsKeptAsTheLatest) {
    TMemo& memo = *Form3->Memo1;
    memo.Lines()->Clear();
    TChangeHistory history;
    {
        // The braces end the command: the step is complete once the TCommand goes out of scope, so
        // the change has to happen while it is alive.
        TChangeHistory::TCommand command(history, {{&memo, {}}});
        memo.Lines()->Add(std::string(TChangeHistory::kBytesKept + 1, 'x'));
    }
    EXPECT_EQ(history.UndoCount(), 1u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(memo.Lines()->Count(), 0);
    ASSERT_TRUE(history.Redo());
    ASSERT_EQ(memo.Lines()->Count(), 1);
    EXPECT_EQ(memo.Lines()->Strings(0).size(), TChangeHistory::kBytesKept + 1);
}

// A new step drops what could be redone, and the bytes of the steps dropped
// no longer count: a step of 40 MiB undone, then two small ones and one of
// 30 MiB are all kept within the cap of 64 MiB.
TEST_F(UndoTest, StepsDroppedFromRedoStopCountingTowardTheByteCap) {
    TMemo& memo = *Form3->Memo1;
    TButton& button = *Form3->Button1;
    memo.Lines()->Clear();
    TChangeHistory history;
    auto step = [&](TControl& control, const std::function<void()>& act) {
        TChangeHistory::TCommand command(history, {{&control, {}}});
        act();
    };
    step(memo, [&] { memo.Lines()->Add(std::string(size_t{40} << 20, 'x')); });
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(history.RedoCount(), 1u);
    // This drops the undone 40 MiB step. Were its bytes still counted, the 30 MiB added below
    // would make 70 MiB, over the cap of 64, and old steps would be lost, so that fewer than 3
    // remain.
    step(button, [&] { button.SetLeft(button.Left() + 1); });
    EXPECT_EQ(history.RedoCount(), 0u);
    step(button, [&] { button.SetLeft(button.Left() + 1); });
    step(memo, [&] { memo.Lines()->Add(std::string(size_t{30} << 20, 'y')); });
    EXPECT_EQ(history.UndoCount(), 3u);
    // Undo returns false once nothing is left, which ends the loop. Button1 went from 240 to 242
    // in two steps and must be back at 240, with the memo empty.
    while (history.Undo()) {
    }
    EXPECT_EQ(button.Left(), 240);
    EXPECT_EQ(memo.Lines()->Count(), 0);
}

// Lists whose texts run together the same, ("ab", "c") and ("a", "bc"),
// differ: undo and redo give each back.
TEST_F(UndoTest, ListsThatDifferOnlyWhereALineBreaksAreUndoneAndRedone) {
    TMemo& memo = *Form3->Memo1;
    memo.Lines()->Clear();
    memo.Lines()->Add("ab");
    memo.Lines()->Add("c");
    TChangeHistory history;
    {
        TChangeHistory::TCommand command(history, {{&memo, {}}});
        memo.Lines()->Clear();
        memo.Lines()->Add("a");
        memo.Lines()->Add("bc");
    }
    // Both lists join to "abc", so a comparison of the joined text would see no change and record
    // no step.
    ASSERT_EQ(history.UndoCount(), 1u);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(memo.Lines()->Count(), 2);
    EXPECT_EQ(memo.Lines()->Strings(0), "ab");
    EXPECT_EQ(memo.Lines()->Strings(1), "c");
    ASSERT_TRUE(history.Redo());
    ASSERT_EQ(memo.Lines()->Count(), 2);
    EXPECT_EQ(memo.Lines()->Strings(0), "a");
    EXPECT_EQ(memo.Lines()->Strings(1), "bc");
}

// Runs commands that have nothing to change, first with no control selected and then with Button1
// selected, and checks that no empty step lands in the history, where it would cost the user an
// undo that does nothing.
TEST_F(UndoTest, CommandThatChangedNothingAddsNoStep) {
    ShowTool();
    struct Row {
        const char* what;
        std::function<void()> act;
    } nothing_selected[] = {
        {"arrow", [this] { Click(*Tool().btnComponentUp); }},
        {"style", [this] { Click(*Tool().RBItalic); }},
        {"size", [this] { ReplaceText(*Tool().CBSize, "12"); }},
        {"Load with no file", [this] { Click(*Tool().btnLoad); }},
    };
    for (const auto& row : nothing_selected) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(Tool().History.UndoCount(), 0u);
    }

    Pick("Form3", "Button1");
    Click(*Tool().btnComponentUp);  // the one step
    ASSERT_EQ(Tool().History.UndoCount(), 1u);
    Row failing[] = {
        {"step that is no number", [this] { SetStep("x"); Click(*Tool().btnComponentUp); }},
        {"step of 0", [this] { SetStep("0"); Click(*Tool().btnComponentUp); }},
        {"size that is no number", [this] { ReplaceText(*Tool().CBSize, "big"); }},
        {"size the font has", [this] { PickFromList(*Tool().CBSize, "8"); }},
        {"damaged file", [this] {
             QFile f(QString::fromStdString(LayoutFile()));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Four bytes and nothing after them, so the Load finds no records to read.
             f.write("TPF0");
             f.close();
             Click(*Tool().btnLoad);
         }},
    };
    for (const auto& row : failing) {
        SCOPED_TRACE(row.what);
        size_t steps = Tool().History.UndoCount();
        row.act();
        EXPECT_EQ(Tool().History.UndoCount(), steps);
    }
    EXPECT_EQ(Form3->Button1->Top(), 223);
    // The first undo takes back the one move; the other two find an empty history and must leave
    // 224 alone.
    PressUndo();
    PressUndo();
    PressUndo();
    EXPECT_EQ(Form3->Button1->Top(), 224);
}

TEST_F(UndoTest, HistoryKeepsTheLastThousandSteps) {
    Pick("Form3", "Button1");
    constexpr int kMoves = 1005;
    for (int i = 0; i < kMoves; ++i) Click(*Tool().btnComponentRight);
    ASSERT_EQ(Form3->Button1->Left(), 240 + kMoves);
    EXPECT_EQ(Tool().History.UndoCount(), TChangeHistory::kStepsKept);
    // One press for each move, more than the history holds. With kStepsKept at 1000, as the test's
    // name has it, 1000 presses go back from 1245 to 245 and the last 5 do nothing: the 5 oldest
    // moves can no longer be undone.
    for (int i = 0; i < kMoves; ++i) PressUndo();
    EXPECT_EQ(Form3->Button1->Left(), 240 + kMoves - static_cast<int>(TChangeHistory::kStepsKept));
    for (int i = 0; i < kMoves; ++i) PressRedo();
    EXPECT_EQ(Form3->Button1->Left(), 240 + kMoves);
}

TEST_F(UndoTest, CtrlZInATextFieldUndoesItsTyping) {
    Pick("Form3", "Button1");
    Click(*Tool().btnComponentRight);
    for (TControl* field : {static_cast<TControl*>(Tool().edComponentShift), static_cast<TControl*>(Tool().CBFormSelect)}) {
        SCOPED_TRACE(field->Name());
        const std::string text = field->Text();
        QLineEdit* edit = LineEditOf(*field);
        edit->setFocus();
        QTest::keyClicks(edit, "9");
        ASSERT_EQ(field->Text(), text + "9");
        // The line edit takes the key and undoes the typed 9. Had the tool window taken it too,
        // Button1 would be back at 240 and the history empty.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->Text(), text);
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Form3->Button1->Left(), 241);
    }
    EXPECT_EQ(Tool().History.UndoCount(), 1u);
}
