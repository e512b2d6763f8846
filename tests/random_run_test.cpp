// A long run of random user actions on the real widgets: clicks on every
// kind of control, mouse-ups anywhere in the component list, good and junk
// text in the step field and the size box, window names chosen and typed,
// windows shown and closed, Save, and Load of good and damaged files. After
// each action the program must still be whole and answer the next one.
//   MORVANE_RANDOM_ACTIONS=<n>  a longer run (the suite runs 10000)
//   MORVANE_RANDOM_SEED=<n>     another seed (a failure names the one it used)

#include "fuzz/LoadCheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QtTest/QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace hardening;

constexpr int kActionsInTheSuite = 10000;
constexpr unsigned kSeed = 1949;
// How often the run asks the main window's Button3 whether the program still answers.
constexpr int kLivenessEvery = 25;

long FromEnvironment(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::atol(text) : otherwise;
}

const char* const kTexts[] = {"1",  "2",          "5",           "10",  "-1",  "-7",  "0",  "12",  "99",
                              "100000", "2147483647", "-2147483648", "abc", "1.5", " 3",  "3 ", "",    "+4",
                              "0x10", "\xe5\x85\xab", "1e2",     "8",   "20",  "16",  "-",  "--5", "007"};
const char* const kWindowNames[] = {"Form1", "Form3", "ComponentChangeForm", "form3", "FORM1", "", "Form", "xyz"};

class RandomRunTest : public ProgramTest {
protected:
    std::mt19937 random_{kSeed};
    std::vector<std::string> history_;  // the last actions, for a failure's message
    int saves_ = 0, loads_ = 0, damaged_loads_ = 0, refused_ = 0, liveness_checks_ = 0;
    int picks_ = 0, undone_ = 0, redone_ = 0;  // the picks that selected, the keys that took a step

    size_t Pick(size_t count) { return static_cast<size_t>(random_() % count); }
    int Between(int low, int high) { return low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1)); }
    const char* AnyText() { return kTexts[Pick(std::size(kTexts))]; }

    TComponentChangeForm& Tool() { return *ComponentChangeForm; }

    static bool Usable(const TControl& control) {
        QWidget* w = WidgetOf(control);
        return w && w->isVisible() && w->width() > 0 && w->height() > 0;
    }

    // Every control of the windows that show, that shows and can be hit.
    std::vector<TControl*> ClickableControls() {
        std::vector<TControl*> controls;
        for (int f = 1; f < Application->ComponentCount(); ++f) {
            auto* window = dynamic_cast<TForm*>(Application->Components(f));
            if (!window || !window->Visible()) continue;
            for (int c = 0; c < window->ComponentCount(); ++c)
                if (TControl* control = AsControl(window->Components(c)); control && Usable(*control))
                    controls.push_back(control);
        }
        return controls;
    }

    // A click through the widget when it can be hit, else as the toolkit's click.
    static void Press(TControl& control) {
        if (Usable(control)) Click(control);
        else Guarded([&] { control.Click(); });
    }

public:
    // The actions the run picks from.
    void ShowWindows() { Press(*Form1->Button2); }

    void Save() {
        if (!Tool().Visible()) return ShowWindows();
        ++saves_;
        const RecordBytes expected = Concatenated(RecordsOfSavedControls());
        boxes_.Clear();
        Press(*Tool().btnSave);
        if (boxes_.Shown().empty()) {
            EXPECT_FALSE(Tool().Visible()) << "a save closes the tool window";
            // The file holds what showed when Save was clicked, whole.
            RecordBytes file = ReadFile(LayoutFile());
            size_t at = 0;
            while (at < file.size() && at < expected.size() && file[at] == expected[at]) ++at;
            EXPECT_EQ(file, expected) << "they part at byte " << at << ": "
                                      << std::string(file.begin() + static_cast<std::ptrdiff_t>(at > 40 ? at - 40 : 0),
                                                     file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at + 8)));
        } else {
            EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Cannot create file " + LayoutFile() + "."});
            EXPECT_TRUE(Tool().Visible());
        }
    }

    // Loads the file as it is, or damaged first in one of the ways a file gets damaged.
    void Load() {
        if (!Tool().Visible()) return ShowWindows();
        ++loads_;
        const std::string path = LayoutFile();
        QDir().rmdir(QString::fromStdString(path));
        RecordBytes file = ReadFile(path);
        size_t damage = Pick(8);
        if (damage < 6) ++damaged_loads_;
        switch (damage) {
        case 0: ::unlink(path.c_str()); break;
        case 1:
            if (!file.empty()) file.resize(Pick(file.size()));
            WriteFile(path, file);
            break;
        case 2:
            if (!file.empty()) file[Pick(file.size())] ^= static_cast<uint8_t>(1u << Pick(8));
            WriteFile(path, file);
            break;
        case 3:
            if (!file.empty()) file[Pick(file.size())] = static_cast<uint8_t>(Between(0, 0x13));
            WriteFile(path, file);
            break;
        case 4: {
            RecordBytes junk(Pick(400));
            for (auto& b : junk) b = static_cast<uint8_t>(random_());
            WriteFile(path, junk);
            break;
        }
        case 5:
            // The file of another build: one record more at its end.
            file.insert(file.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(file.size(), 90)));
            WriteFile(path, file);
            break;
        default: break;  // the file as the last save left it
        }
        const Records before = RecordsOfSavedControls();
        boxes_.Clear();
        Press(*Tool().btnLoad);
        LoadOutcome outcome = LoadOutcome::Refused;
        EXPECT_EQ(JudgeLoad(boxes_, before, outcome), "");
        if (outcome == LoadOutcome::Refused) ++refused_;
    }

    void ChooseWindow() {
        if (!Tool().Visible()) return ShowWindows();
        TComboBox& combo = *Tool().CBFormSelect;
        auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
        if (!box || !Usable(combo)) return;
        if (box->count() > 0 && Pick(2) == 0) {
            // From the drop-down list, as the user picks an entry.
            int index = static_cast<int>(Pick(static_cast<size_t>(box->count())));
            box->showPopup();
            QAbstractItemView* view = box->view();
            QRect row = view->visualRect(box->model()->index(index, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
            if (box->view()->isVisible()) box->hidePopup();
        } else {
            TypeOver(combo, kWindowNames[Pick(std::size(kWindowNames))]);
        }
    }

    void TypeSomewhere() {
        if (!Tool().Visible()) return ShowWindows();
        TControl& field = Pick(2) ? static_cast<TControl&>(*Tool().edComponentShift) : *Tool().CBSize;
        if (!Usable(field)) return;
        switch (Pick(3)) {
        case 0: TypeAtEnd(field, AnyText()); break;
        case 1: TypeOver(field, AnyText()); break;
        default: TypeOver(field, ""); break;
        }
    }

    void MouseUpInTheList() {
        if (!Tool().Visible()) return ShowWindows();
        TListBox& list = *Tool().LBComponentSelect;
        QWidget* w = WidgetOf(list);
        if (!w || !Usable(list)) return;
        static const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        // One draw after the other, so that every compiler makes the same run of a seed.
        int x = Between(-8, w->width() + 8);
        int y = Between(-8, w->height() + 8);
        Qt::MouseButton button = kButtons[Pick(4)];
        MouseUpAt(list, x, y, button);
    }

    // A control to click, drawn from those that can be hit; Save and Load are
    // done as their actions do them, and with no window shown the windows show.
    TControl* AControlToClick() {
        std::vector<TControl*> controls = ClickableControls();
        if (controls.empty()) {
            ShowWindows();
            return nullptr;
        }
        TControl* control = controls[Pick(controls.size())];
        if (control == Tool().btnSave) Save();
        else if (control == Tool().btnLoad) Load();
        else return control;
        return nullptr;
    }

    void ClickAControl() {
        if (TControl* control = AControlToClick()) Click(*control);
    }

    // Ctrl+Shift and a click: a pick in the main or the sample window, a plain click elsewhere.
    void PickByClick() {
        TControl* control = AControlToClick();
        if (!control) return;
        QWidget* w = WidgetOf(*control);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
        QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(w->width() / 2, w->height() / 2));
        if (SelectedControl == control && Tool().LBComponentSelect->ItemIndex() >= 0) ++picks_;
    }

    // The key goes where the tool window's focus is: in a text field it undoes the typing.
    void PressInTheTool(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (!Tool().Visible()) return ShowWindows();
        QWidget* window = WidgetOf(Tool());
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window, key, modifiers);
    }
    void Undo() {
        size_t steps = Tool().History.UndoCount();
        PressInTheTool(Qt::Key_Z, Qt::ControlModifier);
        if (Tool().History.UndoCount() < steps) ++undone_;
    }
    void Redo() {
        size_t steps = Tool().History.RedoCount();
        if (Pick(2)) PressInTheTool(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else PressInTheTool(Qt::Key_Y, Qt::ControlModifier);
        if (Tool().History.RedoCount() < steps) ++redone_;
    }

    void CloseAWindow() {
        TForm* window = Pick(3) ? static_cast<TForm*>(ComponentChangeForm) : static_cast<TForm*>(Form3);
        Guarded([window] { window->Close(); });
    }

protected:
    // Button3 lists the application's components at the end of RichEdit1.
    void CheckTheProgramAnswers() {
        ++liveness_checks_;
        TStrings& lines = *Form1->RichEdit1->Lines();
        if (lines.Count() > 400) {
            // The user empties the list that grows at every check: all of it selected and deleted.
            if (QWidget* w = WidgetOf(*Form1->RichEdit1); w && Usable(*Form1->RichEdit1)) {
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(w, Qt::Key_Delete);
            }
            if (lines.Count() > 400) lines.Clear();
        }
        int count = lines.Count();
        Press(*Form1->Button3);
        ASSERT_EQ(lines.Count(), count + 4) << "Button3 no longer appends the application's components";
        const char* names[] = {"", "Form1", "ComponentChangeForm", "Form3"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(lines.Get(count + i), names[i]);
    }

    std::string History() const {
        std::string all;
        for (const auto& h : history_) all += "\n  " + h;
        return all;
    }
};

TEST_F(RandomRunTest, ThousandsOfRandomUserActionsLeaveTheProgramWholeAndAnswering) {
    const long actions = FromEnvironment("MORVANE_RANDOM_ACTIONS", kActionsInTheSuite);
    const auto seed = static_cast<unsigned>(FromEnvironment("MORVANE_RANDOM_SEED", kSeed));
    random_.seed(seed);
    struct Action {
        const char* Name;
        int Weight;
        void (RandomRunTest::*Run)();
    } const kActions[] = {
        {"click a control", 36, &RandomRunTest::ClickAControl},
        {"mouse-up in the component list", 14, &RandomRunTest::MouseUpInTheList},
        {"type into the step field or the size box", 18, &RandomRunTest::TypeSomewhere},
        {"choose or type a window name", 10, &RandomRunTest::ChooseWindow},
        {"show the windows", 5, &RandomRunTest::ShowWindows},
        {"close a window", 5, &RandomRunTest::CloseAWindow},
        {"save", 4, &RandomRunTest::Save},
        {"load", 8, &RandomRunTest::Load},
        {"Ctrl+Shift+click a control", 6, &RandomRunTest::PickByClick},
        {"undo", 5, &RandomRunTest::Undo},
        {"redo", 3, &RandomRunTest::Redo},
    };
    int total_weight = 0;
    for (const auto& a : kActions) total_weight += a.Weight;

    for (long step = 0; step < actions; ++step) {
        int roll = static_cast<int>(Pick(static_cast<size_t>(total_weight)));
        const Action* action = kActions;
        while (roll >= action->Weight) roll -= (action++)->Weight;
        history_.push_back(std::to_string(step) + ": " + action->Name);
        if (history_.size() > 12) history_.erase(history_.begin());
        SCOPED_TRACE("seed " + std::to_string(seed) + ", action " + std::to_string(step) + " (" + action->Name +
                     "); the last actions:" + History());
        (this->*action->Run)();
        QApplication::processEvents();
        ASSERT_EQ(ProgramProblem(), "");
        if (step % kLivenessEvery == 0) CheckTheProgramAnswers();
        if (HasFailure()) break;
    }
    std::printf("[ random   ] seed %u: %ld actions, %d saves, %d loads (%d of damaged or missing files, %d refused), "
                "%d checks that the program answers; %d picks by click, %d steps undone, %d redone\n",
                seed, actions, saves_, loads_, damaged_loads_, refused_, liveness_checks_, picks_, undone_, redone_);
}

}  // namespace

namespace {

// Found by the random run: leaving the size box after typing a size that is
// one of its entries counted as a pick from its list, so the size went again
// to whatever control was selected by then, though the user chose no size.
TEST_F(RandomRunTest, LeavingTheSizeBoxGivesNoControlItsSize) {
    TComponentChangeForm& tool = *ComponentChangeForm;
    ShowWindows();
    TypeOver(*tool.CBFormSelect, "Form3");
    const int label_row = tool.LBComponentSelect->Items()->IndexOf("Label1");
    const int button_row = tool.LBComponentSelect->Items()->IndexOf("Button1");
    ASSERT_GE(label_row, 0);
    ASSERT_GE(button_row, 0);
    MouseUpAt(*tool.LBComponentSelect, 20, 13 * button_row + 6);
    ASSERT_EQ(SelectedControl, Form3->Button1);
    QApplication::setActiveWindow(WidgetOf(tool));
    QWidget* size_field = TextWidgetOf(*tool.CBSize);
    QTest::mouseClick(size_field, Qt::LeftButton, {}, size_field->rect().center());  // the size box takes the focus
    TypeOver(*tool.CBSize, "12");
    ASSERT_EQ(Form3->Button1->Font()->Size(), 12);

    MouseUpAt(*tool.LBComponentSelect, 20, 13 * label_row + 6);
    ASSERT_EQ(SelectedControl, Form3->Label1);
    const int label_height = Form3->Label1->Font()->Height();
    boxes_.Clear();
    Click(*tool.edComponentShift);  // the size box loses the focus
    QApplication::processEvents();
    EXPECT_EQ(Form3->Label1->Font()->Height(), label_height);
    // Nor does Enter in the size box pick anything.
    QTest::mouseClick(size_field, Qt::LeftButton, {}, size_field->rect().center());
    QTest::keyClick(size_field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Form3->Label1->Font()->Height(), label_height);
    EXPECT_EQ(tool.CBSize->Text(), "12");
    EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace

namespace {

// Found by the random run: a step of some ten thousands and "Size Change"
// made a button so large that every repaint of its window took seconds and
// gigabytes, and the program stopped answering. The control keeps its size;
// its widget shows no side longer than 2048 pixels.
TEST_F(RandomRunTest, HugeControlsRepaintWithoutFreezingTheProgram) {
    using Clock = std::chrono::steady_clock;
    ShowWindows();
    QApplication::processEvents();
    TControl* const controls[] = {Form3->Button1, Form1->Button3, ComponentChangeForm->CBSize,
                                  ComponentChangeForm->btnSetting};
    for (TControl* control : controls) control->SetBounds(-20, -20, 46000, 46000);
    Clock::time_point start = Clock::now();
    for (TControl* control : controls) WidgetOf(*control)->repaint();
    QApplication::processEvents();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(took, 5000) << "four repaints";
    for (TControl* control : controls) {
        SCOPED_TRACE(control->Name());
        EXPECT_EQ(control->Width(), 46000);
        EXPECT_EQ(control->Height(), 46000);
        QWidget* w = WidgetOf(*control);
        EXPECT_EQ(w->pos(), QPoint(-20, -20));
        EXPECT_LE(w->width(), 2048);
        EXPECT_LE(w->height(), 2048);
        // Whatever of it the window shows is there.
        EXPECT_GE(w->width() - 20, w->parentWidget()->width());
    }
    CheckTheProgramAnswers();
}

}  // namespace
