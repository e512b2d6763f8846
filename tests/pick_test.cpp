/*
 * Tests picking a control with Ctrl+Shift+click while the tool window is open, and that other
 * clicks keep their usual effect. A pick has to fill the tool window's form box, component list
 * and status bar and set SelectedControl, without the control seeing a click. Handlers that only
 * count replace the controls' own, so a test can tell a swallowed click from a delivered one. The
 * tool window must be shown before a pick, as a click with the same keys is ordinary without it.
 */
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"

#include <QAbstractScrollArea>
#include <QListView>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The exact modifiers of a pick: adding Alt or leaving one of the two out makes it an ordinary
// click.
constexpr Qt::KeyboardModifiers kPick = Qt::ControlModifier | Qt::ShiftModifier;

// The widget that a click on the control lands on: a list's or an edit's viewport, else the control's own.
QWidget* ClickedWidget(const TControl& control) {
    QWidget* w = WidgetOf(control);
    // Scroll areas such as lists and multi-line edits receive mouse events on their viewport, so a
    // click sent to the outer widget would not take the path of a real one.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
}

void ClickWith(const TControl& control, Qt::KeyboardModifiers modifiers) {
    QWidget* w = ClickedWidget(control);
    // A failure returns from this helper only; the calling test goes on.
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, modifiers, QPoint(w->width() / 2, w->height() / 2));
}

Texts ItemsOf(const TStrings& items) { return items.Texts(); }

}  // namespace

class PickTest : public ProgramTest {
protected:
    TComponentChangeForm& Tool() const { return *ComponentChangeForm; }

    // Counts the clicks that reach a control.
    int* CountClicks(TControl& control) {
        // The count is shared by the handler and counters_, so the returned pointer stays valid as
        // long as the fixture, even if OnClick is replaced. Calling this drops the control's
        // former handler, and a second call for the same control starts a new count at 0.
        auto counter = std::make_shared<int>(0);
        control.OnClick = [counter](TObject*) { ++*counter; };
        counters_.push_back(counter);
        return counter.get();
    }

    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(PickTest, CtrlShiftClickSelectsAsTheBrowserWouldAndPressesNothing) {
    struct Row {
        const char* form;
        TControl* (*control)();
        Texts list;
        int row;
        const char* status;
    } rows[] = {
        {"Form3", [] { return static_cast<TControl*>(Form3->Button1); }, {"ListBox1", "Button1", "Memo1", "Label1"}, 1,
         "Button1 is at (240, 224)"},
        {"Form3", [] { return static_cast<TControl*>(Form3->ListBox1); }, {"ListBox1", "Button1", "Memo1", "Label1"},
         0, "ListBox1 is at (16, 240)"},
        {"Form3", [] { return static_cast<TControl*>(Form3->Memo1); }, {"ListBox1", "Button1", "Memo1", "Label1"}, 2,
         "Memo1 is at (16, 16)"},
        {"Form1", [] { return static_cast<TControl*>(Form1->Button3); },
         {"RichEdit1", "Button3", "Button2", "Button1", "Edit1", "Label1"}, 1, "Button3 is at (20, 124)"},
        {"Form1", [] { return static_cast<TControl*>(Form1->Label1); },
         {"RichEdit1", "Button3", "Button2", "Button1", "Edit1", "Label1"}, 5, "Label1 is at (20, 20)"},
    };
    // The tool window has to be open before the first row, or the clicks would pass through as
    // ordinary ones.
    ShowTool();
    for (const auto& r : rows) {
        TControl* control = r.control();
        SCOPED_TRACE(control->Name());
        int* clicks = CountClicks(*control);
        const Texts lines = Form1->RichEdit1->Lines()->Texts();
        ClickWith(*control, kPick);

        EXPECT_EQ(Tool().CBFormSelect->Text(), r.form);
        // The list runs opposite to the form's component order. On Form1, Button3 is component 4
        // of 0 to 5 and so stands in row 5 - 4 = 1, and Label1, component 0, in row 5.
        EXPECT_EQ(ItemsOf(*Tool().LBComponentSelect->Items()), r.list);
        EXPECT_EQ(Tool().LBComponentSelect->ItemIndex(), r.row);
        QListView* list = ListViewOf(*Tool().LBComponentSelect);
        // Qt keeps the current row and the selected rows apart, so both are checked against
        // ItemIndex.
        EXPECT_EQ(list->currentIndex().row(), r.row);
        EXPECT_TRUE(list->selectionModel()->isRowSelected(r.row));
        EXPECT_EQ(SelectedControl, control);
        ASSERT_NE(Tool().ClassCursor, nullptr);
        EXPECT_EQ(Tool().ClassCursor->ClassName(), "TControl");
        EXPECT_EQ(Tool().StatusBar1->SimpleText(), r.status);
        EXPECT_EQ(*clicks, 0);
        EXPECT_EQ(Form1->RichEdit1->Lines()->Texts(), lines);
        if (auto* button = qobject_cast<QPushButton*>(WidgetOf(*control))) {
            // A press that got through without its release would leave the button drawn as held
            // down.
            EXPECT_FALSE(button->isDown());
        }
    }
    EXPECT_TRUE(boxes_.Texts().empty());

    // What is picked is what the commands then act on.
    ClickWith(*Form3->Button1, kPick);
    Click(*Tool().btnComponentRight);
    EXPECT_EQ(Form3->Button1->Left(), 241);
}

TEST_F(PickTest, OtherClicksPickNothingAndGoWhereTheyWent) {
    // Has an owner and a parent but no name. The tool window lists controls by name, and a pick on
    // this one must select nothing and pass on as a click.
    auto* unnamed = new TButton(Form3);
    unnamed->SetParent(Form3);
    unnamed->SetBounds(250, 20, 60, 25);
    int* unnamed_clicks = CountClicks(*unnamed);
    int* button_clicks = CountClicks(*Form3->Button1);
    ShowTool();

    // Checks the global selection and the three places where the tool window would show one, since
    // a pick changes them together.
    auto nothing_selected = [&] {
        EXPECT_EQ(SelectedControl, nullptr);
        EXPECT_EQ(Tool().CBFormSelect->Text(), "");
        EXPECT_TRUE(Tool().LBComponentSelect->Items()->Texts().empty());
        EXPECT_EQ(Tool().StatusBar1->SimpleText(), "");
    };

    ClickWith(*unnamed, kPick);
    nothing_selected();
    EXPECT_EQ(*unnamed_clicks, 1);

    // The sample window's empty area, and the tool window's own button.
    QWidget* sample = WidgetOf(*Form3);
    // This point lies inside the sample window but on none of its controls.
    QTest::mouseClick(sample, Qt::LeftButton, kPick, QPoint(360, 8));
    nothing_selected();
    // The tool window's own buttons are not picked: the click runs the command, which finds no
    // selection and says so in the message checked below.
    ClickWith(*Tool().btnComponentRight, kPick);
    nothing_selected();
    EXPECT_EQ(boxes_.Texts(), Texts{"Please select object !!!"});

    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
                                    Qt::KeyboardModifiers(Qt::ShiftModifier),
                                    Qt::KeyboardModifiers(kPick | Qt::AltModifier)})
        ClickWith(*Form3->Button1, m);
    nothing_selected();
    // One click for each of the four modifier sets above: none, Ctrl, Shift, and Ctrl+Shift+Alt.
    EXPECT_EQ(*button_clicks, 4);

    // Without the tool window, Ctrl+Shift+click is a click.
    CloseTool();
    ClickWith(*Form3->Button1, kPick);
    EXPECT_EQ(*button_clicks, 5);
    EXPECT_EQ(SelectedControl, nullptr);
}

TEST_F(PickTest, OnlyThePickedWidgetsReleaseIsTaken) {
    int* picked_clicks = CountClicks(*Form3->Button1);
    int* other_clicks = CountClicks(*Form1->Button3);
    ShowTool();

    // A pick's press, then an ordinary click elsewhere before that press is let go.
    QWidget* picked = ClickedWidget(*Form3->Button1);
    QTest::mousePress(picked, Qt::LeftButton, kPick, QPoint(picked->width() / 2, picked->height() / 2));
    // The selection is made on the press, before the button is let go.
    EXPECT_EQ(SelectedControl, Form3->Button1);
    ClickWith(*Form1->Button3, Qt::KeyboardModifiers());
    EXPECT_EQ(*other_clicks, 1);
    QTest::mouseRelease(picked, Qt::LeftButton, kPick, QPoint(picked->width() / 2, picked->height() / 2));
    // The release is still swallowed although another widget was clicked in between. The pending
    // pick belongs to the widget that was pressed, so the click on Button3 neither lost its own
    // release nor ended the pick.
    EXPECT_EQ(*picked_clicks, 0);

    // Once the pick is over, the picked control clicks again.
    ClickWith(*Form3->Button1, Qt::KeyboardModifiers());
    // Exactly 1: the swallowed release is not made up for later, and the pick leaves nothing
    // behind that would take this click.
    EXPECT_EQ(*picked_clicks, 1);
    ClickWith(*Form1->Button3, Qt::KeyboardModifiers());
    EXPECT_EQ(*other_clicks, 2);
}
