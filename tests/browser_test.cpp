/*
 * Drives the tool window ComponentChangeForm the way a user would and checks that the toolkit's
 * lists and the Qt widgets behind them agree. BrowserTest gives the tests the window box and the
 * component list. Choosing a window there fills the list, and releasing a mouse button over an
 * item then sets the global SelectedControl, the form's ClassCursor and the status text, so a test
 * must choose a window before it can pick a control. The later tests check what must leave that
 * state alone: empty places, items without a control, the keyboard, and closing the tool window.
 */
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"

#include <QComboBox>
#include <QListView>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The newest component comes first. A component added to a window later goes to the front, as
// "Plain1" does on Form3 in a test below, so a change in the order of creation changes these
// constants.
const Texts kForm1Components = {"RichEdit1", "Button3", "Button2", "Button1", "Edit1", "Label1"};
const Texts kForm3Components = {"ListBox1", "Button1", "Memo1", "Label1"};

// What the list's view on screen shows.
Texts Shown(const TListBox& list) {
    Texts out;
    QListView* w = ListViewOf(list);
    // The test of w makes a list without a view give an empty result instead of a crash, so an
    // empty result can mean no rows or no view.
    for (int i = 0; w && i < w->model()->rowCount(); ++i) out.push_back(RowText(*w, i).toStdString());
    return out;
}

// The hidden component lists: the tool window's unnamed list boxes other than its own.
std::vector<TListBox*> HiddenLists() {
    std::vector<TListBox*> out;
    for (int i = 0; i < ComponentChangeForm->ComponentCount(); ++i) {
        auto* list = dynamic_cast<TListBox*>(ComponentChangeForm->Components(i));
        // The cast gives null for components of other types, which are skipped. The order of the
        // result is the order of ownership, which lets a test match position p here with component
        // 22 + p.
        if (list && list != ComponentChangeForm->LBComponentSelect) out.push_back(list);
    }
    return out;
}

std::string StatusText() { return ComponentChangeForm->StatusBar1->SimpleText(); }

}  // namespace

class BrowserTest : public ProgramTest {
protected:
    TComboBox& Forms() const { return *ComponentChangeForm->CBFormSelect; }
    TListBox& Components() const { return *ComponentChangeForm->LBComponentSelect; }
};

TEST_F(BrowserTest, ShowingOffersForm3AboveForm1WithNothingChosen) {
    ASSERT_FALSE(ComponentChangeForm->Visible());
    ShowTool();
    ASSERT_TRUE(ComponentChangeForm->Visible());
    EXPECT_TRUE(Form3->Visible());

    EXPECT_EQ(Forms().Items()->Texts(), (Texts{"Form3", "Form1"}));
    EXPECT_EQ(Forms().Items()->Objects(0), Form3);
    EXPECT_EQ(Forms().Items()->Objects(1), Form1);
    EXPECT_EQ(Forms().Text(), "");
    EXPECT_EQ(Components().Items()->Count(), 0);

    auto* box = qobject_cast<QComboBox*>(WidgetOf(Forms()));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "Form3");
    EXPECT_EQ(box->itemText(1), "Form1");
    EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(Shown(Components()), Texts{});
}

TEST_F(BrowserTest, ShowingBuildsOneHiddenListPerWindowAndClosingFreesThem) {
    // The tool window owns 22 components of its own, and each showing adds one list for each of
    // the three windows, which gives 25. A list left behind by a closing would make the next
    // showing count 26, which is why the cycle runs three times.
    ASSERT_EQ(ComponentChangeForm->ComponentCount(), 22);
    const int tabListCount = ComponentChangeForm->TabListCount();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("showing " + std::to_string(cycle));
        ShowTool();
        ASSERT_TRUE(ComponentChangeForm->Visible());
        EXPECT_EQ(ComponentChangeForm->ComponentCount(), 25);
        std::vector<TListBox*> hidden = HiddenLists();
        ASSERT_EQ(hidden.size(), 3u);
        // The position between Form1 and Form3 gets a list as well, but an empty one. Leaving it
        // out would shift Form3's list from position 3 to 2.
        const Texts expected[] = {kForm1Components, {}, kForm3Components};
        for (size_t p = 0; p < hidden.size(); ++p) {
            SCOPED_TRACE("application position " + std::to_string(p + 1));
            TListBox& list = *hidden[p];
            EXPECT_EQ(ComponentChangeForm->Components(static_cast<int>(22 + p)), &list);
            EXPECT_EQ(list.Name(), "");
            EXPECT_FALSE(list.Visible());
            EXPECT_EQ(list.Parent(), ComponentChangeForm);
            ASSERT_NE(ComponentChangeForm->ComponentLists, nullptr);
            // ComponentLists counts from one while hidden counts from zero: for p = 2 the same
            // list is component 24 of the tool window and entry 3 here.
            EXPECT_EQ((*ComponentChangeForm->ComponentLists)[p + 1], &list);
            EXPECT_EQ(list.Items()->Texts(), expected[p]);
            if (QWidget* w = WidgetOf(list)) {
                EXPECT_FALSE(w->isVisible());
            }
        }
        // Both windows have a Button1, so the name alone would not show which one the item stands
        // for. The object attached to it does.
        EXPECT_EQ(hidden[2]->Items()->Objects(1), Form3->Button1);
        EXPECT_EQ(Forms().Items()->Texts(), (Texts{"Form3", "Form1"}));

        CloseTool();
        EXPECT_FALSE(ComponentChangeForm->Visible());
        EXPECT_EQ(ComponentChangeForm->ComponentCount(), 22);
        EXPECT_TRUE(HiddenLists().empty());
        // A hidden list is both owned by the tool window and a child of it, so closing must take
        // it out of the component list and out of the control list.
        EXPECT_EQ(ComponentChangeForm->ControlCount(), 7);
        EXPECT_EQ(ComponentChangeForm->TabListCount(), tabListCount);
        EXPECT_EQ(ComponentChangeForm->ComponentLists, nullptr);
    }
}

TEST_F(BrowserTest, WindowsAreCountedAnewAtEachShowing) {
    // A window made after start-up is offered; one without a name gets a
    // hidden list but is not offered.
    auto* named = new TForm(Application);
    named->SetName("Form4");
    auto* button = new TButton(named);
    button->SetName("Button9");
    button->SetParent(named);
    new TForm(Application);

    ShowTool();
    EXPECT_EQ(Forms().Items()->Texts(), (Texts{"Form4", "Form3", "Form1"}));
    // Five windows exist now, the three from the start and the two made here. The unnamed one
    // counts for the hidden lists although the box offers three names and none for it.
    EXPECT_EQ(ComponentChangeForm->ComponentCount(), 22 + 5);
    PickFromList(Forms(), "Form4");
    EXPECT_EQ(Components().Items()->Texts(), Texts{"Button9"});
}

TEST_F(BrowserTest, ChoosingAWindowFromTheListShowsItsComponentsLastFirst) {
    ShowTool();
    // Form1 comes a second time after Form3, so a list that appended to its old items or was
    // filled once only would fail on the last row.
    struct Row {
        const char* form;
        Texts components;
        TForm* window;
    } rows[] = {{"Form1", kForm1Components, Form1}, {"Form3", kForm3Components, Form3}, {"Form1", kForm1Components, Form1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        PickFromList(Forms(), row.form);
        EXPECT_EQ(Forms().Text(), row.form);
        EXPECT_EQ(Components().Items()->Texts(), row.components);
        EXPECT_EQ(Shown(Components()), row.components);
        for (int i = 0; i < Components().Items()->Count(); ++i)
            EXPECT_EQ(Components().Items()->Objects(i), row.window->FindComponent(row.components[i]));
    }
    // Choosing a window fills the list and selects nothing. A selection needs a mouse button
    // released over an item.
    EXPECT_EQ(SelectedControl, nullptr);
}

TEST_F(BrowserTest, TypingListsOnlyAnExactName) {
    ShowTool();
    struct Row {
        const char* what;
        std::string typed;
        Texts listedAtEnd;
    } rows[] = {
        {"Form1 typed", "Form1", kForm1Components},
        {"Form3 typed", "Form3", kForm3Components},
        {"small letters", "form1", {}},
        {"only the beginning of a name", "Form", {}},
        {"the tool window's own name", "ComponentChangeForm", {}},
        {"more than a name", "Form11", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PickFromList(Forms(), "Form3");  // something listed, that the first keystroke must clear
        ReplaceText(Forms(), "");
        EXPECT_EQ(Forms().Text(), "");
        EXPECT_EQ(Components().Items()->Count(), 0);
        for (size_t n = 1; n <= row.typed.size(); ++n) {
            TypeInto(Forms(), row.typed.substr(n - 1, 1));
            std::string text = row.typed.substr(0, n);
            SCOPED_TRACE("text " + text);
            ASSERT_EQ(Forms().Text(), text);
            // "Form11" passes through "Form1" at n = 5, where the components are listed, and the
            // sixth keystroke must empty the list again. So the list is checked here for partial
            // texts, and the full list is compared after the last keystroke.
            bool whole = text == "Form1" || text == "Form3";
            if (!whole) {
                EXPECT_EQ(Components().Items()->Count(), 0);
            }
        }
        EXPECT_EQ(Components().Items()->Texts(), row.listedAtEnd);
        EXPECT_EQ(Shown(Components()), row.listedAtEnd);
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(BrowserTest, ReleasingAnyButtonOverAnItemSelectsThatControl) {
    ShowTool();
    struct Row {
        const char* what;
        const char* form;
        const char* component;
        Qt::MouseButton button;
        TControl* expected;
        // Null means that the expected text is built from the control's own Left and Top when the
        // row is checked.
        const char* status;
    } rows[] = {
        {"sample window's button, left", "Form3", "Button1", Qt::LeftButton, Form3->Button1, "Button1 is at (240, 224)"},
        {"main window's button, right", "Form1", "Button1", Qt::RightButton, Form1->Button1, "Button1 is at (20, 78)"},
        {"sample window's memo, middle", "Form3", "Memo1", Qt::MiddleButton, Form3->Memo1, "Memo1 is at (16, 16)"},
        {"main window's last item", "Form1", "Label1", Qt::LeftButton, Form1->Label1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PickFromList(Forms(), row.form);
        ReleaseOver(row.component, row.button);
        EXPECT_EQ(SelectedControl, row.expected);
        // The walk goes up from the class of the picked object and stops at TControl, which is how
        // the handler knows that the item is a control.
        EXPECT_EQ(ComponentChangeForm->ClassCursor, &TControl::StaticClass());
        std::string status = row.status ? row.status
                                        : std::string(row.component) + " is at (" +
                                              std::to_string(row.expected->Left()) + ", " +
                                              std::to_string(row.expected->Top()) + ")";
        EXPECT_EQ(StatusText(), status);
    }
    EXPECT_TRUE(boxes_.Shown().empty());
    // The program writes the simple text only; the bar stays out of simple mode.
    EXPECT_FALSE(ComponentChangeForm->StatusBar1->SimplePanel());
}

TEST_F(BrowserTest, AControlLeftOfAndAboveItsParentShowsANegativePosition) {
    Form3->Label1->SetBounds(-2, 20, Form3->Label1->Width(), Form3->Label1->Height());
    Pick("Form3", "Label1");
    EXPECT_EQ(SelectedControl, Form3->Label1);
    EXPECT_EQ(StatusText(), "Label1 is at (-2, 20)");
}

TEST_F(BrowserTest, ReleasingWhereThereIsNoItemChangesNothing) {
    Pick("Form3", "Button1");
    ASSERT_EQ(SelectedControl, Form3->Button1);
    const std::string status = StatusText();
    QListView* w = ListViewOf(Components());
    ASSERT_NE(w, nullptr);
    // Row 3 is the last of Form3's four items, so a point far enough under its centre lies on no
    // item.
    const int below = RowCentre(Components(), 3).y() + 13 + 6;  // under "Label1", the last of four
    // The point must still lie inside the view. Below its lower edge the row would test a release
    // outside the client area instead.
    ASSERT_LT(below, w->viewport()->height());

    struct Row {
        const char* what;
        const char* form;  // chosen first; "" empties the list
        int x, y;
        Qt::MouseButton button;
    } rows[] = {
        {"below the last item", "Form3", 20, below, Qt::LeftButton},
        {"below the last item, right button", "Form3", 20, below, Qt::RightButton},
        {"right of the client area", "Form3", w->viewport()->width() + 5, RowCentre(Components(), 0).y(),
         Qt::LeftButton},
        {"in the empty list", "", 20, 6, Qt::LeftButton},
        {"in the empty list, middle button", "", 20, 6, Qt::MiddleButton},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty form name is false here, so the box is cleared, which empties the list as well.
        if (*row.form) PickFromList(Forms(), row.form);
        else ReplaceText(Forms(), "");
        ASSERT_EQ(Components().Items()->Count(), *row.form ? 4 : 0);
        MouseUpAt(Components(), row.x, row.y, row.button);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(boxes_.Shown().empty()) << boxes_.Texts().front();
        boxes_.Clear();
        EXPECT_EQ(SelectedControl, Form3->Button1);
        EXPECT_EQ(ComponentChangeForm->ClassCursor, &TControl::StaticClass());
        EXPECT_EQ(StatusText(), status);
    }
}

TEST_F(BrowserTest, AnItemWithoutAnObjectSelectsNothing) {
    Pick("Form1", "Button1");
    ASSERT_EQ(SelectedControl, Form1->Button1);
    // The item is added by its text alone, straight to the list, so no object stands behind it.
    Components().Items()->Add("Ghost");
    ASSERT_EQ(Shown(Components()).back(), "Ghost");
    ReleaseOver("Ghost");
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(SelectedControl, Form1->Button1);
    EXPECT_EQ(ComponentChangeForm->ClassCursor, &TControl::StaticClass());
    EXPECT_EQ(StatusText(), "Button1 is at (20, 78)");
}

TEST_F(BrowserTest, AComponentThatIsNoControlSelectsNothingAndEndsTheWalkAtNull) {
    // Owned by Form3 but no TControl, so it is listed like the others although there is nothing to
    // select.
    auto* plain = new TComponent(Form3);
    plain->SetName("Plain1");
    Pick("Form3", "Button1");
    ASSERT_EQ(Components().Items()->Texts(), (Texts{"Plain1", "ListBox1", "Button1", "Memo1", "Label1"}));
    ReleaseOver("Plain1");
    EXPECT_TRUE(boxes_.Shown().empty());
    // No class above TComponent is TControl, so the walk runs off the top and ends at null. An
    // item without an object starts no walk, which is why the cursor keeps its old value in the
    // test before.
    EXPECT_EQ(ComponentChangeForm->ClassCursor, nullptr);
    EXPECT_EQ(SelectedControl, Form3->Button1);
    EXPECT_EQ(StatusText(), "Button1 is at (240, 224)");
}

TEST_F(BrowserTest, MovingTheHighlightWithTheKeyboardSelectsNothing) {
    ShowTool();
    PickFromList(Forms(), "Form3");
    QListView* w = ListViewOf(Components());
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_Up);
    ASSERT_GE(w->currentIndex().row(), 0);  // the highlight did move
    EXPECT_EQ(SelectedControl, nullptr);
    EXPECT_EQ(ComponentChangeForm->ClassCursor, nullptr);
    EXPECT_EQ(StatusText(), "");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(BrowserTest, TheStatusTextKeepsThePositionAtTheTimeOfPicking) {
    Pick("Form3", "Button1");
    Click(*ComponentChangeForm->btnComponentRight);
    // The tool starts in move mode with a step of 1, so one click takes Left from 240 to 241. The
    // status text is written when a control is picked and does not follow the move.
    ASSERT_EQ(Form3->Button1->Left(), 241);
    Click(*ComponentChangeForm->btnComponentDown);
    ASSERT_EQ(Form3->Button1->Top(), 225);
    EXPECT_EQ(StatusText(), "Button1 is at (240, 224)");
    ReleaseOver("Button1");
    EXPECT_EQ(StatusText(), "Button1 is at (241, 225)");
}

TEST_F(BrowserTest, TheSelectionOutlivesChoosingAnotherWindowAndAClose) {
    Pick("Form3", "Button1");
    PickFromList(Forms(), "Form1");
    EXPECT_EQ(SelectedControl, Form3->Button1);

    CloseTool();
    EXPECT_EQ(SelectedControl, Form3->Button1);
    ShowTool();
    ASSERT_TRUE(ComponentChangeForm->Visible());
    // Closing empties the box and the list but leaves the selection, the class cursor and the
    // status text, so after a second showing the arrows work on a control that the list no longer
    // displays.
    EXPECT_EQ(SelectedControl, Form3->Button1);
    EXPECT_EQ(ComponentChangeForm->ClassCursor, &TControl::StaticClass());
    EXPECT_EQ(StatusText(), "Button1 is at (240, 224)");
    EXPECT_EQ(Forms().Text(), "");
    EXPECT_EQ(qobject_cast<QComboBox*>(WidgetOf(Forms()))->currentText(), "");
    EXPECT_EQ(Components().Items()->Count(), 0);
    EXPECT_EQ(Shown(Components()), Texts{});

    // The commands still act on it.
    Click(*ComponentChangeForm->btnComponentRight);
    EXPECT_EQ(Form3->Button1->Left(), 241);
    EXPECT_TRUE(boxes_.Shown().empty());
}

// A text of a list replaced in place is shown at once: the list's model tells
// its view of that row, as it tells of a row added or taken away.
TEST_F(BrowserTest, AListTextReplacedInPlaceIsShownAtOnce) {
    TListBox& list = *Form3->ListBox1;
    list.Items()->Add("first");
    list.Items()->Add("second");
    list.Items()->Add("third");
    QListView* view = ListViewOf(list);
    ASSERT_NE(view, nullptr);
    QSignalSpy told(view->model(), &QAbstractItemModel::dataChanged);
    list.Items()->Put(1, "replaced");
    // Exactly one signal, whose first and last index are both row 1: the view is told of the
    // replaced row and not of the whole list.
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(told[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(Shown(list), (Texts{"first", "replaced", "third"}));
}
