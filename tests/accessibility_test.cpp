// What a screen reader finds in the three windows, read through Qt's
// accessibility interfaces of the real widgets, as the desktop's
// accessibility bridge reads them.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Buttons.h"
#include "toolkit/SysUtils.h"
#include "toolkit/qt/AccessibleNames.h"
#include "toolkit/qt/Peer.h"

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Announcement {
    QAccessible::Event Type;
    QObject* Object;
    QAccessible::State Changed;
    // A notification's text as it turned up.
    std::string Told;
    // The child the event is of, or -1 for the object itself.
    int Child;
};

std::vector<Announcement>& Announcements() {
    static std::vector<Announcement> seen;
    return seen;
}

void Record(QAccessibleEvent* event) {
    QAccessible::State changed;
    if (event->type() == QAccessible::StateChanged) changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    std::string told;
    QAccessibleInterface* iface = event->object() ? QAccessible::queryAccessibleInterface(event->object()) : nullptr;
    if (event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        told = iface->text(QAccessible::Name).toStdString();
    Announcements().push_back({event->type(), event->object(), changed, told, event->child()});
}

// Qt tells its widgets that a screen reader listens only when the platform's
// bridge says so; this is what the bridge does when one connects.
void SetScreenReaderListening(bool on) {
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(on);
}

QAccessibleInterface* Read(const TControl& control) {
    QWidget* w = WidgetOf(control);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

std::string NameOf(QAccessibleInterface* iface) { return iface ? iface->text(QAccessible::Name).toStdString() : "(none)"; }

// The objects a screen reader finds right below an interface.
std::vector<QObject*> ChildObjects(QAccessibleInterface* iface) {
    std::vector<QObject*> children;
    for (int i = 0; i < iface->childCount(); ++i) children.push_back(iface->child(i) ? iface->child(i)->object() : nullptr);
    return children;
}

// The widgets of a container's visible child controls, in no order of their own.
std::vector<QObject*> ShownChildControls(const TWinControl& container) {
    std::vector<QObject*> widgets;
    for (int i = 0; i < container.ControlCount(); ++i)
        if (container.Controls(i)->Visible()) widgets.push_back(WidgetOf(*container.Controls(i)));
    std::sort(widgets.begin(), widgets.end());
    return widgets;
}

// The objects below an interface, in no order of their own, to compare with the above.
std::vector<QObject*> ChildSet(QAccessibleInterface* iface) {
    std::vector<QObject*> children = ChildObjects(iface);
    std::sort(children.begin(), children.end());
    return children;
}

// The names of the objects below an interface, in their order.
std::vector<std::string> ChildNames(QAccessibleInterface* iface) {
    std::vector<std::string> names;
    for (int i = 0; i < iface->childCount(); ++i) names.push_back(NameOf(iface->child(i)));
    return names;
}

int AnnouncedTimes(QAccessible::Event type, const QObject* object) {
    int n = 0;
    for (const auto& a : Announcements()) n += a.Type == type && a.Object == object;
    return n;
}

// The texts of the notifications that turned up, in order, and where: "bar" for
// the status bar's, "window" for the tool window's own.
std::vector<std::string> NotificationsTold() {
    std::vector<std::string> told;
    for (const auto& a : Announcements()) {
        if (a.Type != QAccessible::ObjectShow || a.Told.empty()) continue;
        QObject* parent = a.Object->parent();
        const char* where = parent == WidgetOf(*ComponentChangeForm)               ? "window: "
                            : parent == WidgetOf(*ComponentChangeForm->StatusBar1) ? "bar: "
                                                                                   : "elsewhere: ";
        told.push_back(where + a.Told);
    }
    return told;
}

std::vector<TForm*> Windows() { return {Form1, ComponentChangeForm, Form3}; }

// What a screen reader does to a control through the interface it holds.
void Press(QAccessibleInterface* iface) { iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }
void OpenList(QAccessibleInterface* iface) {
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
}
void TypeAtStart(QAccessibleInterface* iface) { iface->editableTextInterface()->insertText(0, QStringLiteral("7")); }
void SetValue(QAccessibleInterface* iface) { iface->setText(QAccessible::Value, QStringLiteral("7")); }

// The text a control's widget shows, for an edit, a memo or a rich edit.
QString WidgetText(const TControl& control) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(control));
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

}  // namespace

class AccessibilityTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Announcements().clear();
        QAccessible::installUpdateHandler(Record);
        SetScreenReaderListening(true);
    }
    void TearDown() override {
        SetScreenReaderListening(false);
        QAccessible::installUpdateHandler(nullptr);
        ProgramTest::TearDown();
    }
};

// Every control of the three windows, with the role, the name and the checked
// state a screen reader reads from it while all three are shown.
TEST_F(AccessibilityTest, EveryControlHasItsRoleNameAndState) {
    ShowTool();
    QApplication::processEvents();
    constexpr std::nullopt_t kNoCheck = std::nullopt;
    struct Row {
        const char* Window;
        const char* Control;
        QAccessible::Role Role;
        const char* Name;
        std::optional<bool> Checked;
    };
    const Row rows[] = {
        {"Form1", "Form1", QAccessible::Window, "Form1", kNoCheck},
        {"Form1", "Label1", QAccessible::StaticText, "這是測試動態原件的程式", kNoCheck},
        {"Form1", "Edit1", QAccessible::EditableText, "Program file", kNoCheck},
        {"Form1", "Button1", QAccessible::Button, "Button1", kNoCheck},
        {"Form1", "Button2", QAccessible::Button, "修改畫面的資料", kNoCheck},
        {"Form1", "Button3", QAccessible::Button, "得到程式中Form的名稱", kNoCheck},
        {"Form1", "RichEdit1", QAccessible::EditableText, "Windows of the program", kNoCheck},
        {"ComponentChangeForm", "ComponentChangeForm", QAccessible::Window, "ComponentChangeForm", kNoCheck},
        {"ComponentChangeForm", "CBFormSelect", QAccessible::ComboBox, "Window", kNoCheck},
        {"ComponentChangeForm", "LBComponentSelect", QAccessible::List, "Components", kNoCheck},
        {"ComponentChangeForm", "StatusBar1", QAccessible::StatusBar, "", kNoCheck},
        {"ComponentChangeForm", "GBFontStyle", QAccessible::Grouping, "Font Style Select", kNoCheck},
        {"ComponentChangeForm", "Label1", QAccessible::StaticText, "Size Select", kNoCheck},
        {"ComponentChangeForm", "btnSetting", QAccessible::Button, "Setting", kNoCheck},
        {"ComponentChangeForm", "RBBlod", QAccessible::RadioButton, "Blod", false},
        {"ComponentChangeForm", "RBItalic", QAccessible::RadioButton, "Italic", false},
        {"ComponentChangeForm", "RBUnderline", QAccessible::RadioButton, "Underline", false},
        {"ComponentChangeForm", "RBStrikeOut", QAccessible::RadioButton, "StrikeOut", false},
        {"ComponentChangeForm", "CBSize", QAccessible::ComboBox, "Font size", kNoCheck},
        {"ComponentChangeForm", "RBNormal", QAccessible::RadioButton, "Normal", true},
        {"ComponentChangeForm", "GBComponentPos", QAccessible::Grouping, "Component Modify", kNoCheck},
        {"ComponentChangeForm", "btnComponentUp", QAccessible::Button, "Up", kNoCheck},
        {"ComponentChangeForm", "btnComponentLeft", QAccessible::Button, "Left", kNoCheck},
        {"ComponentChangeForm", "btnComponentRight", QAccessible::Button, "Right", kNoCheck},
        {"ComponentChangeForm", "btnComponentDown", QAccessible::Button, "Down", kNoCheck},
        {"ComponentChangeForm", "edComponentShift", QAccessible::EditableText, "Step", kNoCheck},
        {"ComponentChangeForm", "RBPosMove", QAccessible::RadioButton, "Position Move", true},
        {"ComponentChangeForm", "RBSizeChange", QAccessible::RadioButton, "Size Change", false},
        {"ComponentChangeForm", "btnSave", QAccessible::Button, "Save", kNoCheck},
        {"ComponentChangeForm", "btnLoad", QAccessible::Button, "Load", kNoCheck},
        {"Form3", "Form3", QAccessible::Window, "Form3", kNoCheck},
        {"Form3", "Label1", QAccessible::StaticText, "Label1", kNoCheck},
        {"Form3", "Memo1", QAccessible::EditableText, "Memo1", kNoCheck},
        {"Form3", "Button1", QAccessible::Button, "Button1", kNoCheck},
        {"Form3", "ListBox1", QAccessible::List, "ListBox1", kNoCheck},
    };
    size_t controls = 0;
    for (TForm* form : Windows())
        for (int i = 0; i < form->ComponentCount(); ++i) controls += AsControl(form->Components(i)) != nullptr;
    // The three hidden component lists are the tool window's too, while it is shown.
    EXPECT_EQ(std::size(rows), Windows().size() + controls - 3) << "a row for each window and each of its controls";

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Window) + "." + row.Control);
        TForm* form = nullptr;
        for (TForm* f : Windows())
            if (f->Name() == row.Window) form = f;
        ASSERT_NE(form, nullptr);
        TControl* control = row.Control == form->Name() ? form : AsControl(form->FindComponent(row.Control));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* iface = Read(*control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.Role);
        EXPECT_EQ(NameOf(iface), row.Name);
        QAccessible::State state = iface->state();
        EXPECT_FALSE(state.invisible);
        EXPECT_EQ(state.checkable, row.Checked.has_value());
        if (row.Checked) {
            EXPECT_EQ(state.checked, *row.Checked);
        }
        // Each control stands right below the control it is placed in, at its place among the shown ones.
        if (control != form) {
            QAccessibleInterface* parent = iface->parent();
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->object(), WidgetOf(*control->Parent()));
            int index = parent->indexOfChild(iface);
            ASSERT_GE(index, 0);
            EXPECT_EQ(parent->child(index), iface);
        }
    }
    // The speed buttons and the buttons can be pressed; the combo box tells its text as its value.
    for (TControl* c : std::initializer_list<TControl*>{ComponentChangeForm->btnComponentUp, ComponentChangeForm->btnSave,
                                                        ComponentChangeForm->RBItalic})
        EXPECT_TRUE(Read(*c)->actionInterface() &&
                    Read(*c)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << c->Name();
    EXPECT_EQ(Read(*ComponentChangeForm->CBSize)->text(QAccessible::Value), QStringLiteral("8"));
}

// Below a window or a group box a screen reader finds the visible child
// controls and nothing else: not the hidden component lists, not a control
// made invisible, not a widget that is no control's.
TEST_F(AccessibilityTest, OnlyVisibleControlsAreInTheTree) {
    ShowTool();
    for (TWinControl* container : std::initializer_list<TWinControl*>{
             Form1, ComponentChangeForm, Form3, ComponentChangeForm->GBFontStyle, ComponentChangeForm->GBComponentPos})
        EXPECT_EQ(ChildSet(Read(*container)), ShownChildControls(*container)) << container->Name();
    EXPECT_EQ(Read(*ComponentChangeForm)->childCount(), 7) << "of its 22 controls, 7 stand in the window itself";
    EXPECT_EQ(ComponentChangeForm->ComponentCount(), 25) << "the hidden component lists are there";

    Form3->Button1->SetVisible(false);
    EXPECT_EQ(ChildNames(Read(*Form3)), (std::vector<std::string>{"Memo1", "Label1", "ListBox1"}))
        << "Memo1 and Label1 both start 16 pixels down: the left one first";
    Form3->Button1->SetVisible(true);
    EXPECT_EQ(ChildSet(Read(*Form3)), ShownChildControls(*Form3));

    // The frame round the selected control is no control, nor is any other widget drawn over one.
    Pick("Form3", "Button1");
    std::vector<QWidget*> highlight;
    for (QWidget* w : WidgetOf(*Form3)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !TQtPeer::OfWidget(w)) highlight.push_back(w);
    ASSERT_EQ(highlight.size(), 1u) << "the selection's frame";
    EXPECT_EQ(ChildSet(Read(*Form3)), ShownChildControls(*Form3));
    QFrame frame(WidgetOf(*Form3));
    frame.setGeometry(238, 222, 133, 109);
    frame.show();
    frame.raise();
    EXPECT_EQ(ChildSet(Read(*Form3)), ShownChildControls(*Form3));
    EXPECT_EQ(Read(*Form3)->indexOfChild(QAccessible::queryAccessibleInterface(&frame)), -1);
    QPoint middle = WidgetOf(*Form3)->mapToGlobal(QPoint(300, 270));
    EXPECT_EQ(Read(*Form3)->childAt(middle.x(), middle.y()), Read(*Form3->Button1));
}

// A window that was never on screen has no widgets of its controls yet; a
// screen reader that asks for its tree finds them all the same.
TEST_F(AccessibilityTest, AWindowNeverShownHasItsControlsWhenItsTreeIsAskedFor) {
    ASSERT_EQ(Form3->Memo1->Peer(), nullptr);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(TQtPeer::Of(*Form3)->Widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"Memo1", "Label1", "ListBox1", "Button1"}));
    EXPECT_EQ(ChildSet(window), ShownChildControls(*Form3));
}

TEST_F(AccessibilityTest, TheFocusedControlSaysSo) {
    QApplication::processEvents();
    EXPECT_TRUE(Read(*Form1->Edit1)->state().focused) << "the first control in tab order";
    EXPECT_FALSE(Read(*Form1->Button1)->state().focused);
    ShowTool();
    QApplication::processEvents();
    EXPECT_TRUE(Read(*ComponentChangeForm->CBFormSelect)->state().focused);
    EXPECT_FALSE(Read(*Form1->Edit1)->state().focused);
    EXPECT_FALSE(Read(*ComponentChangeForm->LBComponentSelect)->state().focused);
}

// The status bar is named by its text; every new text is announced, so that
// a screen reader reads out what a selection selected.
TEST_F(AccessibilityTest, TheStatusTextIsTheStatusBarsNameAndItsChangeIsAnnounced) {
    Pick("Form3", "Button1");
    QAccessibleInterface* bar = Read(*ComponentChangeForm->StatusBar1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(NameOf(bar), "Button1 is at (240, 224)");
    EXPECT_EQ(AnnouncedTimes(QAccessible::NameChanged, bar->object()), 1);

    ReleaseOver("Memo1");
    EXPECT_EQ(NameOf(bar), "Memo1 is at (16, 16)");
    EXPECT_EQ(AnnouncedTimes(QAccessible::NameChanged, bar->object()), 2);
}

// A name's change is heard only from the focused object, and the status bar
// never has the focus: each selection's text also turns up as a notification
// in the status bar, which a screen reader speaks wherever the focus is.
TEST_F(AccessibilityTest, EachSelectionsTextTurnsUpAsANotificationOnce) {
    ShowTool();
    QAccessibleInterface* bar = Read(*ComponentChangeForm->StatusBar1);
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* notice = nullptr;
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i) && bar->child(i)->role() == QAccessible::Notification) notice = bar->child(i);
    ASSERT_NE(notice, nullptr);
    QObject* noticeObject = notice->object();
    Announcements().clear();
    PickFromList(*ComponentChangeForm->CBFormSelect, "Form3");
    EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, noticeObject), 0) << "choosing a window selects nothing";
    const char* texts[] = {"Button1 is at (240, 224)", "Memo1 is at (16, 16)", "Memo1 is at (16, 16)"};
    const char* rows[] = {"Button1", "Memo1", "Memo1"};
    for (int i = 0; i < 3; ++i) {
        ReleaseOver(rows[i]);
        EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, noticeObject), i + 1) << rows[i];
        EXPECT_EQ(notice->text(QAccessible::Name).toStdString(), texts[i]);
        EXPECT_EQ(notice->role(), QAccessible::Notification);
    }
    // A move does not touch the status text, and so tells nothing.
    Click(*ComponentChangeForm->btnComponentRight);
    EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, noticeObject), 3);
    // Nor does the window's showing again tell the last text again.
    CloseTool();
    ShowTool();
    EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, noticeObject), 3);
}

// A key pressed in the tool window, where the window hears it before the component list.
void PressInTool(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(WidgetOf(*ComponentChangeForm->LBComponentSelect), key, modifiers);
}
void UndoKey() { PressInTool(Qt::Key_Z, Qt::ControlModifier); }
void RedoKey() { PressInTool(Qt::Key_Y, Qt::ControlModifier); }

void PickButton1() { Pick("Form3", "Button1"); }
void SaveAndShowAgain() {
    Click(*ComponentChangeForm->btnSave);
    ShowTool();
}

struct NoticeRow {
    const char* Shows;
    std::function<void()> Before;
    std::function<void()> Step;
    std::vector<std::string> Told;
    // The status text after the step; a step that writes none keeps the selection's.
    std::string Status = "Button1 is at (240, 224)";
    std::vector<std::string> Boxes = {};
};

// A step that shows no text of its own (a move, a resize, a style, a size, an
// undo, a redo, a Save, a Load) is told once as a notification of the tool
// window, which a screen reader speaks wherever the focus is; the status text
// stays the one the selection wrote, and a step that shows a message box
// tells nothing more.
TEST_F(AccessibilityTest, EachStepThatShowsNoTextIsToldOnceAsANotificationOfTheToolWindow) {
    TComponentChangeForm*& tool = ComponentChangeForm;
    auto right = [&] { Click(*tool->btnComponentRight); };
    const std::vector<NoticeRow> rows = {
        {"a move", PickButton1, right, {"window: Button1 is at (241, 224)"}},
        {"a move by the arrow's keys", PickButton1, [] { PressInTool(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier); },
         {"window: Button1 is at (241, 224)"}},
        {"a move by a step of 0, which changes nothing",
         [&] { PickButton1(); ReplaceText(*tool->edComponentShift, "0"); }, right, {"window: Button1 is at (240, 224)"}},
        {"a resize", [&] { PickButton1(); Click(*tool->RBSizeChange); }, [&] { Click(*tool->btnComponentDown); },
         {"window: Button1 is 129 by 106"}},
        {"a style", PickButton1, [&] { Click(*tool->RBItalic); }, {"window: Button1's font is italic"}},
        {"no style", [&] { PickButton1(); Click(*tool->RBStrikeOut); }, [&] { Click(*tool->RBNormal); },
         {"window: Button1's font is normal"}},
        {"a size typed, once a key", PickButton1, [&] { ReplaceText(*tool->CBSize, "12"); },
         {"window: Button1's font size is 1", "window: Button1's font size is 12"}},
        {"a size from the list", PickButton1, [&] { PickFromList(*tool->CBSize, "20"); },
         {"window: Button1's font size is 20"}},
        {"an undo of a move", [&] { PickButton1(); right(); }, UndoKey, {"window: Undone: Button1 is at (240, 224)"}},
        {"a redo of a move", [&] { PickButton1(); right(); UndoKey(); }, RedoKey,
         {"window: Redone: Button1 is at (241, 224)"}},
        {"a redo by Ctrl+Shift+Z", [&] { PickButton1(); right(); UndoKey(); },
         [] { PressInTool(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         {"window: Redone: Button1 is at (241, 224)"}},
        {"an undo of a step that tells nothing of its own",
         [&] {
             PickButton1();
             TChangeHistory::TCommand recorded(tool->History, {{Form3->Button1, {}}});
             Form3->Button1->SetLeft(7);
         },
         UndoKey, {"window: Undone: a change to Button1"}},
        {"an undo of a resize", [&] { PickButton1(); Click(*tool->RBSizeChange); right(); }, UndoKey,
         {"window: Undone: Button1 is 129 by 105"}},
        {"an undo of a style", [&] { PickButton1(); Click(*tool->RBBlod); }, UndoKey,
         {"window: Undone: Button1's font is normal"}},
        {"an undo of a size", [&] { PickButton1(); PickFromList(*tool->CBSize, "20"); }, UndoKey,
         {"window: Undone: Button1's font size is 8"}},
        {"an undo with nothing to undo", PickButton1, UndoKey, {"window: Nothing to undo"}},
        {"a redo with nothing to redo", [&] { PickButton1(); right(); }, RedoKey, {"window: Nothing to redo"}},
        {"a Save", PickButton1, [&] { Click(*tool->btnSave); }, {"window: Saved the layout to ComStyle.cs"}},
        {"a Load, after the status text it gives back",
         [&] { PickButton1(); SaveAndShowAgain(); Pick("Form3", "Memo1"); }, [&] { Click(*tool->btnLoad); },
         {"bar: Button1 is at (240, 224)", "window: Loaded the layout from ComStyle.cs"}},
        {"an undo of a Load",
         [&] { PickButton1(); SaveAndShowAgain(); right(); Click(*tool->btnLoad); ShowTool(); }, UndoKey,
         {"window: Undone: the Load of ComStyle.cs"}},
        {"a redo of a Load",
         [&] { PickButton1(); SaveAndShowAgain(); right(); Click(*tool->btnLoad); ShowTool(); UndoKey(); }, RedoKey,
         {"window: Redone: the Load of ComStyle.cs"}},
        {"a move with nothing selected", ShowTool, right, {}, "", {"Please select object !!!"}},
        {"a move by a step that is no number", [&] { PickButton1(); ReplaceText(*tool->edComponentShift, "abc"); },
         right, {}, "Button1 is at (240, 224)", {"'abc' is not a valid integer value."}},
        {"a Load with no file", PickButton1, [&] { Click(*tool->btnLoad); }, {}, "Button1 is at (240, 224)",
         {"File not exist !!!"}},
    };
    for (const NoticeRow& row : rows) {
        SCOPED_TRACE(row.Shows);
        std::filesystem::remove(LayoutFile());
        Restart();
        row.Before();
        boxes_.Clear();
        Announcements().clear();
        row.Step();
        EXPECT_EQ(NotificationsTold(), row.Told);
        EXPECT_EQ(tool->StatusBar1->SimpleText(), row.Status);
        EXPECT_EQ(boxes_.Texts(), row.Boxes);
        for (QWidget* child : WidgetOf(*tool)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (QAccessible::queryAccessibleInterface(child)->role() == QAccessible::Notification) {
                EXPECT_FALSE(child->isVisible()) << "a notice never shows";
            }
    }
}

// The list makes its first row current as it takes the focus: that row, the
// one Enter or Space would select there, is told as the focused one after the
// list itself, each time the list takes the focus.
TEST_F(AccessibilityTest, TheComponentListTellsItsCurrentRowAsTheFocusedOneWhenItTakesTheFocus) {
    ShowTool();
    PickFromList(*ComponentChangeForm->CBFormSelect, "Form3");
    QWidget* list = WidgetOf(*ComponentChangeForm->LBComponentSelect);
    QWidget* window = list->window();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i) {
        window->activateWindow();
        QTest::qWait(5);
    }
    ASSERT_EQ(QApplication::activeWindow(), window);
    auto tab = [](bool back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    };
    // What was told of the list's focus since the last clear, the last two:
    // "the list" for the list, a row's name for a row. (Qt itself tells the
    // row it makes current before it tells the list, which a screen reader
    // then takes for the focus.)
    auto toldFocus = [list] {
        std::vector<std::string> told;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        for (const auto& a : Announcements()) {
            if (a.Type != QAccessible::Focus || a.Object != list) continue;
            if (a.Child < 0) {
                told.push_back("the list");
                continue;
            }
            QAccessibleInterface* row = iface->child(a.Child);
            told.push_back(row ? NameOf(row) + (row->state().focused ? ", focused" : "") : "(none)");
        }
        if (told.size() > 2) told.erase(told.begin(), told.end() - 2);
        return told;
    };
    WidgetOf(*ComponentChangeForm->CBFormSelect)->setFocus();
    Announcements().clear();
    tab(false);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(toldFocus(), (std::vector<std::string>{"the list", "ListBox1, focused"}));
    EXPECT_EQ(ComponentChangeForm->LBComponentSelect->ItemIndex(), 0);

    QTest::keyClick(list, Qt::Key_Down);
    tab(false);
    Announcements().clear();
    tab(true);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(toldFocus(), (std::vector<std::string>{"the list", "Button1, focused"}));
}

// Up and Down in a focused box change its text, which a screen reader tells
// by itself; the wheel may turn a box the focus is not in, and the box tells
// its new text as a notification, once a notch.
TEST_F(AccessibilityTest, TheWheelsNewValueInTheWindowAndSizeBoxesIsToldAsANotification) {
    ShowTool();
    for (TComboBox* box : {ComponentChangeForm->CBFormSelect, ComponentChangeForm->CBSize}) {
        SCOPED_TRACE(box->Name());
        QWidget* w = WidgetOf(*box);
        QObject* notice = nullptr;
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (QAccessible::queryAccessibleInterface(child)->role() == QAccessible::Notification) notice = child;
        ASSERT_NE(notice, nullptr);
        Announcements().clear();
        QPoint at(w->width() / 2, w->height() / 2);
        QWheelEvent down(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &down);
        std::string shown = box->Text();
        EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, notice), 1);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name).toStdString(), shown);
        EXPECT_EQ(shown, box == ComponentChangeForm->CBSize ? "10" : "Form3");
        // The keys leave it to the screen reader; a notch past the end of the list changes nothing and tells nothing.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Down);
        EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, notice), 1);
        for (int i = 0; i < 12; ++i) QApplication::sendEvent(w, &down);
        int told = AnnouncedTimes(QAccessible::ObjectShow, notice);
        QApplication::sendEvent(w, &down);
        EXPECT_EQ(AnnouncedTimes(QAccessible::ObjectShow, notice), told);
    }
    // With a control selected, the size box's turn is told by the size
    // command, which says more; the box's own notice would cut it short.
    Pick("Form3", "Button1");
    QWidget* size = WidgetOf(*ComponentChangeForm->CBSize);
    QPoint at(size->width() / 2, size->height() / 2);
    QWheelEvent up(at, size->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    Announcements().clear();
    QApplication::sendEvent(size, &up);
    EXPECT_EQ(ComponentChangeForm->CBSize->Text(), "18");
    EXPECT_EQ(NotificationsTold(), (std::vector<std::string>{"window: Button1's font size is 18"}));
}

// A screen reader reads a window's controls, and a group box's, in the order
// they stand on the screen: from the top down, and along a line from the
// left; the Tab key keeps the order of the layout.
TEST_F(AccessibilityTest, ControlsAreReadInTheOrderTheyStandOnTheScreen) {
    ShowTool();
    TComponentChangeForm& tool = *ComponentChangeForm;
    EXPECT_EQ(ChildNames(Read(tool)), (std::vector<std::string>{"Window", "Components", "Font Style Select",
                                                                "Component Modify", "Save", "Load", ""}));
    EXPECT_EQ(Read(tool)->child(6)->role(), QAccessible::StatusBar);
    EXPECT_EQ(ChildNames(Read(*tool.GBFontStyle)),
              (std::vector<std::string>{"Normal", "Blod", "Size Select", "Italic", "Font size", "Underline", "Setting",
                                        "StrikeOut"}));
    EXPECT_EQ(ChildNames(Read(*tool.GBComponentPos)),
              (std::vector<std::string>{"Position Move", "Size Change", "Up", "Left", "Step", "Right", "Down"}));
    for (TWinControl* group : {static_cast<TWinControl*>(tool.GBFontStyle), static_cast<TWinControl*>(tool.GBComponentPos)}) {
        QAccessibleInterface* box = Read(*group);
        for (int i = 0; i < box->childCount(); ++i) EXPECT_EQ(box->indexOfChild(box->child(i)), i) << group->Name();
    }
    std::vector<std::string> tabs;
    for (TWinControl* c : tool.TabChain())
        if (!c->Name().empty()) tabs.push_back(c->Name());
    EXPECT_EQ(tabs, (std::vector<std::string>{"CBFormSelect", "LBComponentSelect", "StatusBar1", "GBFontStyle", "RBBlod", "RBItalic",
                                              "RBUnderline", "RBStrikeOut", "CBSize", "RBNormal", "GBComponentPos",
                                              "edComponentShift", "RBPosMove", "RBSizeChange", "btnSave", "btnLoad"}));
}

// The reading order a screen reader was given follows the controls when they
// move, hide or come anew, and a window of thousands of controls is read in
// time that grows with their number, not with its square.
TEST_F(AccessibilityTest, TheReadingOrderFollowsControlsThatMoveHideOrComeAndStaysCheapForManyControls) {
    Form3->Show();
    QAccessibleInterface* window = Read(*Form3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"Memo1", "Label1", "ListBox1", "Button1"}));
    Form3->Button1->SetTop(0);
    Form3->Button1->SetLeft(0);
    EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"Button1", "Memo1", "Label1", "ListBox1"}));
    Form3->Memo1->SetVisible(false);
    EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"Button1", "Label1", "ListBox1"}));
    Form3->Memo1->SetVisible(true);

    constexpr int kExtra = 20000;
    for (int i = 0; i < kExtra; ++i) {
        auto* b = new TButton(Form3);
        b->SetName("Extra" + IntToStr(i));
        b->SetBounds(i % 100, 400 + i / 100, 1, 1);
        b->SetParent(Form3);
    }
    QElapsedTimer timer;
    timer.start();
    int count = window->childCount();
    ASSERT_EQ(count, 4 + kExtra);
    for (int i = 0; i < count; ++i) ASSERT_EQ(window->indexOfChild(window->child(i)), i);
    EXPECT_EQ(NameOf(window->child(count - 1)), "Extra" + IntToStr(kExtra - 1));
    // Rebuilding the list for every child took minutes here.
    EXPECT_LT(timer.elapsed(), 5000 * kTimeScale) << "ms to read " << count << " children";
}

// A screen reader presses a button through its action: a radio button becomes
// the checked one of its group, and both changes are announced.
TEST_F(AccessibilityTest, PressingThroughTheScreenReaderActsAsAClick) {
    Pick("Form3", "Button1");
    TComponentChangeForm& tool = *ComponentChangeForm;
    Read(*tool.RBItalic)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tool.RBItalic->Checked());
    EXPECT_FALSE(tool.RBNormal->Checked());
    EXPECT_TRUE(Read(*tool.RBItalic)->state().checked);
    EXPECT_FALSE(Read(*tool.RBNormal)->state().checked);
    EXPECT_TRUE(Form3->Button1->Font()->Style() & StyleBit(fsItalic));
    auto checkedChanges = [](const TControl& c) {
        int n = 0;
        for (const auto& a : Announcements())
            n += a.Type == QAccessible::StateChanged && a.Object == WidgetOf(c) && a.Changed.checked;
        return n;
    };
    EXPECT_EQ(checkedChanges(*tool.RBItalic), 1);
    EXPECT_EQ(checkedChanges(*tool.RBNormal), 1);

    Read(*tool.btnComponentRight)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Form3->Button1->Left(), 241);
}

// A name from a caption drops the key letter's marker; the arrow buttons are
// named by the Tag that tells the shared command where to move.
TEST_F(AccessibilityTest, NamesFollowCaptionsAndTags) {
    struct Case {
        const char* Caption;
        const char* Said;
    };
    for (Case c : {Case{"&Save", "Save"}, Case{"Save && Load", "Save & Load"}, Case{"S&ave", "Save"},
                   Case{"&&&Load", "&Load"}, Case{"Load&", "Load&"}, Case{"", ""}})
        EXPECT_EQ(WithoutAccelMarker(QString::fromUtf8(c.Caption)).toStdString(), c.Said) << c.Caption;

    ShowTool();
    TComponentChangeForm& tool = *ComponentChangeForm;
    tool.btnLoad->SetCaption("&Load");
    EXPECT_EQ(NameOf(Read(*tool.btnLoad)), "Load");
    tool.RBBlod->SetCaption("B&lod");
    EXPECT_EQ(NameOf(Read(*tool.RBBlod)), "Blod");
    tool.GBFontStyle->SetCaption("&Font");
    EXPECT_EQ(NameOf(Read(*tool.GBFontStyle)), "Font");

    tool.btnComponentUp->SetTag(3);
    EXPECT_EQ(NameOf(Read(*tool.btnComponentUp)), "Right");
    tool.btnComponentUp->SetTag(7);
    EXPECT_EQ(NameOf(Read(*tool.btnComponentUp)), "btnComponentUp") << "no row: its component name";
    tool.btnComponentUp->SetCaption("Higher");
    EXPECT_EQ(NameOf(Read(*tool.btnComponentUp)), "Higher") << "a caption names it first";
    // A caption that names nothing, an edit's text, is not its name.
    tool.edComponentShift->SetText("5");
    EXPECT_EQ(NameOf(Read(*tool.edComponentShift)), "Step");
}

// The name table's rows are split as the pattern "^(\S+)\s+(\S+)\s+(\S.*?)\s*$" reads
// them, without a regular expression at start.
TEST(NameTableRowTest, RowsSplitAsThePatternOfThreeFieldsReadsThem) {
    const QRegularExpression pattern(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\S.*?)\\s*$"));
    struct Row {
        const char* Shows;
        const char16_t* Line;
    };
    const Row rows[] = {
        {"spaces between", u"TForm1  Edit1   Program file"},
        {"tabs between", u"TForm1\tEdit1\t\tProgram file"},
        {"blanks at the end", u"TForm1 Edit1 Step \t "},
        {"a carriage return at the end", u"TForm1 Edit1 Step\r"},
        {"other ASCII blanks", u"TForm1\vEdit1\fName\x0b"},
        {"a path with a tag", u"TComponentChangeForm  GBComponentPos/TSpeedButton/Tag=0   Up"},
        {"blanks inside the name", u"A B  one  two\tthree "},
        {"a wide space is no blank", u"A\u3000B C D"},
        {"a no-break space is no blank", u"A B\u00a0C"},
        {"a name of one character", u"A B C"},
        {"a blank first", u" TForm1 Edit1 Step"},
        {"two fields", u"TForm1 Edit1"},
        {"two fields and blanks", u"TForm1 Edit1 \t "},
        {"one field", u"TForm1"},
        {"one field and a blank", u"TForm1 "},
        {"empty", u""},
    };
    for (const Row& r : rows) {
        QString line = QString::fromUtf16(r.Line);
        QRegularExpressionMatch m = pattern.match(line);
        TNameRow row;
        ASSERT_EQ(SplitNameRow(line, row), m.hasMatch()) << r.Shows;
        if (!m.hasMatch()) continue;
        EXPECT_EQ(row.WindowClass, m.captured(1)) << r.Shows;
        EXPECT_EQ(row.Control, m.captured(2)) << r.Shows;
        EXPECT_EQ(row.Name, m.captured(3)) << r.Shows;
    }
}

// A screen reader holds its reference to a control while the control is hidden
// or disabled, or the window or group box it stands in is: what it does then
// through that reference runs nothing, changes no control and writes no file,
// and a text it gives is replaced by the control's own.
TEST_F(AccessibilityTest, OutsideActionOnAHiddenOrDisabledControlRunsNothing) {
    struct Case {
        const char* Shows;
        std::function<TControl&()> Target;
        std::function<void()> MakeUnreachable;
        void (*Act)(QAccessibleInterface*);
    };
    TComponentChangeForm*& tool = ComponentChangeForm;
    const Case cases[] = {
        {"Save hidden after the reference was taken", [&]() -> TControl& { return *tool->btnSave; },
         [&] { tool->btnSave->SetVisible(false); }, Press},
        {"Save disabled", [&]() -> TControl& { return *tool->btnSave; }, [&] { tool->btnSave->SetEnabled(false); },
         Press},
        {"Load in a closed tool window", [&]() -> TControl& { return *tool->btnLoad; }, [] { CloseTool(); }, Press},
        {"an arrow in a disabled group box", [&]() -> TControl& { return *tool->btnComponentRight; },
         [&] { tool->GBComponentPos->SetEnabled(false); }, Press},
        {"a style button in a hidden group box", [&]() -> TControl& { return *tool->RBItalic; },
         [&] { tool->GBFontStyle->SetVisible(false); }, Press},
        {"a style button in a disabled window", [&]() -> TControl& { return *tool->RBItalic; },
         [&] { tool->SetEnabled(false); }, Press},
        {"the size box's list opened while it is disabled", [&]() -> TControl& { return *tool->CBSize; },
         [&] { tool->CBSize->SetEnabled(false); }, OpenList},
        {"text typed into a hidden memo", [&]() -> TControl& { return *Form3->Memo1; },
         [] { Form3->Memo1->SetVisible(false); }, TypeAtStart},
        {"text typed into a disabled rich edit", [&]() -> TControl& { return *Form1->RichEdit1; },
         [] { Form1->RichEdit1->SetEnabled(false); }, TypeAtStart},
        {"the step set while it is disabled", [&]() -> TControl& { return *tool->edComponentShift; },
         [&] { tool->edComponentShift->SetEnabled(false); }, SetValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        std::filesystem::remove(LayoutFile());
        Restart();
        Pick("Form3", "Button1");
        TControl& target = c.Target();
        QAccessibleInterface* iface = Read(target);
        ASSERT_NE(iface, nullptr);
        QString shownText = WidgetText(target);
        c.MakeUnreachable();
        QApplication::processEvents();
        std::vector<std::vector<uint8_t>> before = RecordsOfSavedControls();
        bool toolShown = tool->Visible();

        c.Act(iface);
        QApplication::processEvents();

        EXPECT_EQ(RecordsOfSavedControls(), before);
        EXPECT_FALSE(std::filesystem::exists(LayoutFile()));
        EXPECT_TRUE(boxes_.Texts().empty());
        EXPECT_EQ(tool->Visible(), toolShown);
        EXPECT_EQ(WidgetText(target), shownText);
        EXPECT_FALSE(qobject_cast<QComboBox*>(WidgetOf(*tool->CBSize))->view()->isVisible());
    }
}

// The same text given through the screen reader to a control the user can
// reach is taken as typing would be.
TEST_F(AccessibilityTest, TextGivenThroughTheScreenReaderIsTakenAsTyped) {
    ShowTool();
    SetValue(Read(*ComponentChangeForm->edComponentShift));
    EXPECT_EQ(ComponentChangeForm->edComponentShift->Text(), "7");
    TypeAtStart(Read(*Form3->Memo1));
    EXPECT_EQ(Form3->Memo1->Text().substr(0, 1), "7");
    Pick("Form3", "Button1");
    Press(Read(*ComponentChangeForm->btnComponentRight));
    EXPECT_EQ(Form3->Button1->Left(), 247);
}

// While a message box is up, the box is all a user can act on: presses and
// texts from a screen reader run nothing, open no second box inside the first,
// and Save writes no file. Both with the box the tests record and a real one.
TEST_F(AccessibilityTest, OutsideActionWhileAMessageBoxIsShownRunsNothing) {
    for (bool real : {false, true}) {
        SCOPED_TRACE(real ? "a real box" : "a recorded box");
        std::filesystem::remove(LayoutFile());
        Restart();
        Pick("Form3", "Button1");
        TComponentChangeForm& tool = *ComponentChangeForm;
        std::vector<std::vector<uint8_t>> before;
        bool acted = false;
        auto actWhileShown = [&] {
            if (acted) return;
            acted = true;
            before = RecordsOfSavedControls();
            Press(Read(*tool.btnLoad));
            Press(Read(*tool.btnSave));
            Press(Read(*tool.btnComponentRight));
            Press(Read(*tool.RBItalic));
            OpenList(Read(*tool.CBSize));
            TypeAtStart(Read(*Form3->Memo1));
            SetValue(Read(*tool.edComponentShift));
            Press(Read(*Form1->Button2));
            QApplication::processEvents();
        };
        std::vector<QString> realTexts;
        boxes_.WhileShown = [&](const TMessageBoxRequest&) { actWhileShown(); };
        // Every real box is dismissed as it comes up, a second one inside the first too.
        QTimer dismisser;
        QObject::connect(&dismisser, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                realTexts.push_back(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        if (real) {
            boxes_.ShowRealBoxes(true);
            QTimer::singleShot(0, [&] {
                dismisser.start(5);
                actWhileShown();
            });
        }
        Press(Read(*tool.btnLoad));
        dismisser.stop();
        boxes_.ShowRealBoxes(false);
        boxes_.WhileShown = nullptr;

        ASSERT_TRUE(acted);
        if (real) EXPECT_EQ(realTexts, std::vector<QString>{QStringLiteral("File not exist !!!")});
        else EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"File not exist !!!"});
        EXPECT_FALSE(std::filesystem::exists(LayoutFile()));
        EXPECT_EQ(RecordsOfSavedControls(), before);
        EXPECT_TRUE(tool.Visible());
        EXPECT_FALSE(qobject_cast<QComboBox*>(WidgetOf(*tool.CBSize))->view()->isVisible());
        EXPECT_NE(WidgetText(*Form3->Memo1).left(1), QStringLiteral("7"));
    }
}
