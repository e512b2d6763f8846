/*
 * Answers session bus calls by working the tool window's own controls, and sends signals for what
 * changes. Calls that act run inside Command, which gathers message boxes and turns them into an
 * error reply; reading calls that can be refused run inside Query. Control changes collect in
 * changed_ until TellChanges sends them, right after a command or else from the event loop.
 * ShowTool comes before a press, since Press refuses a control that is hidden. Toolkit text is
 * Big5 and crosses to Qt through Shown and ToBig5.
 */
#include "bus/ToolAdaptor.h"

#include "bus/LiveLayout.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/OutsideAction.h"
#include "toolkit/TextCodec.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <initializer_list>
#include <new>

namespace {

const QString kRefused = QStringLiteral("io.github.morvane.Morvane1.Error.Refused");
const QString kBusy = QStringLiteral("io.github.morvane.Morvane1.Error.Busy");
const QString kUnavailable = QStringLiteral("io.github.morvane.Morvane1.Error.Unavailable");

// A call that the adaptor itself refuses before the tool would act.
struct TRefusal {
    QString Name;
    QString Text;
};

// To be called only inside an action of Query or Command, whose catch turns the TRefusal into an
// error reply.
[[noreturn]] void RefuseArgument(const QString& text) { throw TRefusal{QDBusError::errorString(QDBusError::InvalidArgs), text}; }

QString Shown(const std::string& big5) { return FromBig5(big5); }

QString Quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// An action on a control of the tool window, through the gate that every
// action from outside the mouse and the keys passes.
[[noreturn]] void RefuseUnavailable(const TControl& control) {
    throw TRefusal{kUnavailable, Quoted(Shown(control.Name())) + " cannot be used in the tool window now: it is hidden or disabled"};
}

// When the gate does not run the action, the throw also keeps the rest of the command from
// running.
void Press(const TControl& control, const std::function<void()>& action) {
    if (!RunOutsideAction(control, action)) RefuseUnavailable(control);
}

// For a call that goes through several controls: refused whole before the
// first acts, when any of them could not be used.
void RefuseUnlessAllAvailable(std::initializer_list<const TControl*> controls) {
    for (const TControl* control : controls)
        if (!TakesOutsideAction(*control)) RefuseUnavailable(*control);
}

int ExactIndex(const TStrings& items, const std::string& text) {
    for (int i = 0; i < items.Count(); ++i)
        if (items.Get(i) == text) return i;
    return -1;
}

QString Listed(const TStrings& items) {
    QStringList names;
    for (int i = 0; i < items.Count(); ++i) names << Shown(items.Get(i));
    return names.join(QStringLiteral(", "));
}

// The windows as the tool's window box lists them when it is shown: the
// named ones but the tool itself, the last created first.
std::vector<TComponent*> ListedWindows() {
    std::vector<TComponent*> windows;
    for (int i = 1; i < Application->ComponentCount(); ++i) {
        TComponent* window = Application->Components(i);
        if (window->Name() == "ComponentChangeForm" || window->Name().empty()) continue;
        windows.insert(windows.begin(), window);
    }
    return windows;
}

TComponent* ListedWindow(const QString& name) {
    std::string big5 = ToBig5(name);
    for (TComponent* window : ListedWindows())
        if (window->Name() == big5) return window;
    QStringList names;
    for (TComponent* window : ListedWindows()) names << Shown(window->Name());
    RefuseArgument("no window " + Quoted(name) + " in the tool window's list: " + names.join(QStringLiteral(", ")));
}

// The point in the middle of a row of the list box, in its client coordinates.
TPoint RowPoint(const TListBox& list, int row) {
    // With the top row at 3 and rows 16 high, row 5 gets (5 - 3) * 16 + 8 = 40. A row above the
    // top gets a negative Y, so Select asks ItemAtPos before it clicks.
    int top = list.Peer() ? list.Peer()->TopIndex() : 0;
    return {list.ClientWidth() / 2, (row - top) * list.ItemHeight() + list.ItemHeight() / 2};
}

// Before it is made UTF-8: no character takes less than a byte there.
void RefuseLargerThanALayoutFile(const QString& text) {
    if (static_cast<size_t>(text.size()) > TMemoryStream::kMaxFileSize) throw EStreamError(msg::MemoryStreamError);
}

}  // namespace

TToolAdaptor::TToolAdaptor(TComponentChangeForm& tool, const QDBusConnection& bus) : tool_(tool), bus_(bus) {
    // Both are taken before the listener is added, so that the first telling compares with the
    // state at the start.
    selected_ = SelectedControl;
    modified_ = RunningDiffersFromFile();
    listener_ = AddControlChangeListener([this](const TControl& c, TPeerAspect a) { ControlChanged(c, a); });
    WatchEnd(*tool_.btnSave, &TToolAdaptor::Saved);
    WatchEnd(*tool_.btnLoad, &TToolAdaptor::Loaded);
}

TToolAdaptor::~TToolAdaptor() {
    RemoveControlChangeListener(listener_);
    // The wrappers hold this adaptor, so the buttons get back the handlers they had before
    // WatchEnd.
    for (auto& [button, handler] : watched_) button->OnClick = handler;
}

// Wraps the button's handler and judges by the window whether it ran to its end: btnSaveClick and
// btnLoadClick close it last, a missing file returns with it still showing, and an exception
// leaves the wrapper before the test.
void TToolAdaptor::WatchEnd(TButton& button, void (TToolAdaptor::*signal)()) {
    watched_.emplace_back(&button, button.OnClick);
    TNotifyEvent handler = button.OnClick;
    button.OnClick = [this, handler, signal](TObject* sender) {
        if (handler) handler(sender);
        // Both close the tool window once they have run to their end.
        if (!tool_.Visible()) {
            TellChanges();
            emit(this->*signal)();
        }
    };
}

void TToolAdaptor::ControlChanged(const TControl& control, TPeerAspect aspect) {
    // Marks and highlights are no state of a control; a Save or Load is told
    // by its own signal, but what it changes is looked at all the same.
    bool state = aspect != TPeerAspect::Highlight && aspect != TPeerAspect::ItemIndex && aspect != TPeerAspect::Parent;
    // A window itself, or a control without a name or an owner, is not named in a signal, but its
    // change still brings on the telling below, which looks at Modified.
    if (state && !control.Name().empty() && control.Owner() && control.Owner() != Application) {
        std::pair<std::string, std::string> names{control.Owner()->Name(), control.Name()};
        if (std::find(changed_.begin(), changed_.end(), names) == changed_.end()) changed_.push_back(std::move(names));
    }
    if (tell_scheduled_) return;
    tell_scheduled_ = true;
    // Zero delay lets the code that is making the changes return to the event loop first. With
    // this as context, Qt drops the call if the adaptor is gone by then.
    QTimer::singleShot(0, this, [this] { TellChanges(); });
}

void TToolAdaptor::TellChanges() {
    tell_scheduled_ = false;
    std::vector<std::pair<std::string, std::string>> changed;
    // Emptied before the signals go out, so that changes made meanwhile wait for the next telling.
    // A timer still pending when Command tells the changes itself sends none of them twice.
    changed.swap(changed_);
    for (const auto& [window, control] : changed) emit Changed(Shown(window), Shown(control));
    // The old pointer is only compared, never read, as its control may be gone. A selection that
    // became null is remembered without a signal.
    if (SelectedControl != selected_) {
        selected_ = SelectedControl;
        if (selected_)
            emit SelectionChanged(Shown(selected_->Owner() ? selected_->Owner()->Name() : std::string()),
                                  Shown(selected_->Name()));
    }
    bool modified = RunningDiffersFromFile();
    // Only a turn of the value is sent: a control moved and moved back between two tellings sends
    // nothing here.
    if (modified == modified_) return;
    modified_ = modified;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(kInterface) << QVariantMap{{QStringLiteral("Modified"), modified_}} << QStringList();
    bus_.send(signal);
}

bool TToolAdaptor::Fail(const QString& name, const QString& text) {
    if (calledFromDBus()) sendErrorReply(name, text);
    return false;
}

// For actions that change nothing: it runs even while a message box is up, and tells no changes.
bool TToolAdaptor::Query(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const TRefusal& r) {
        return Fail(r.Name, r.Text);
    } catch (const Exception& e) {
        return Fail(kRefused, Shown(ExceptionText(e)));
    } catch (const std::bad_alloc&) {
        return Fail(kRefused, QStringLiteral("Out of memory."));
    }
}

// True only when the action threw nothing and asked for no message box. The tool's handlers refuse
// by a box, such as "Please select object !!!", so a box counts as failure and its text becomes
// the reply.
bool TToolAdaptor::Command(const std::function<void()>& action) {
    // A box that is up holds the handler that showed it in its middle: no other may run.
    if (MessageBoxShown() || busy_)
        return Fail(kBusy, QStringLiteral("Morvane is showing a message box: the call is refused until it is dismissed"));
    busy_ = true;
    QString name, text;
    std::vector<TMessageBoxRequest> messages;
    {
        // Gathers the boxes asked for until the block ends; the two lower catches add the
        // exception's text to them, so both kinds of failure leave by the same reply.
        TMessageCapture capture;
        try {
            action();
        } catch (const TRefusal& r) {
            name = r.Name;
            text = r.Text;
        } catch (const Exception& e) {
            // What the exception display would have shown.
            ShowMessageBox({Application->Title(), ExceptionText(e), true});
        } catch (const std::bad_alloc&) {
            ShowMessageBox({Application->Title(), "Out of memory.", true});
        }
        messages = capture.Messages();
    }
    busy_ = false;
    // Told after a failure as well, since part of the action may have run: Select can change the
    // window picked and then find no such control.
    TellChanges();
    if (!name.isEmpty()) return Fail(name, text);
    if (messages.empty()) return true;
    QStringList texts;
    for (const auto& m : messages) texts << Shown(m.Text);
    return Fail(kRefused, texts.join(QLatin1Char('\n')));
}

void TToolAdaptor::ShowTool() {
    if (!tool_.Visible()) tool_.SetVisible(true);
}

// Worked out at each reading; modified_ holds only what was last told.
bool TToolAdaptor::Modified() const { return RunningDiffersFromFile(); }

QStringList TToolAdaptor::Windows() {
    QStringList names;
    for (TComponent* window : ListedWindows()) names << Shown(window->Name());
    return names;
}

QStringList TToolAdaptor::Controls(const QString& window) {
    QStringList names;
    // After a refusal Qt sends the error reply and drops the value returned.
    Query([&] {
        TComponent* form = ListedWindow(window);
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (!form->Components(i)->Name().empty()) names.prepend(Shown(form->Components(i)->Name()));
    });
    return names;
}

void TToolAdaptor::Select(const QString& window, const QString& control) {
    Command([&] {
        ShowTool();
        TComboBox& box = *tool_.CBFormSelect;
        int item = ExactIndex(*box.Items(), ToBig5(window));
        if (item < 0) RefuseArgument("no window " + Quoted(window) + " in the tool window's list: " + Listed(*box.Items()));
        // Picking the window comes before the search for the row, because the list shows the
        // controls of the window picked.
        Press(box, [&] { box.UserPicked(item); });
        TListBox& list = *tool_.LBComponentSelect;
        int row = ExactIndex(*list.Items(), ToBig5(control));
        if (row < 0)
            RefuseArgument("no control " + Quoted(control) + " in the list of " + window + ": " + Listed(*list.Items()));
        Press(list, [&] {
            list.SetItemIndex(row);
            TPoint point = RowPoint(list, row);
            if (list.ItemAtPos(point) != row)
                throw TRefusal{kUnavailable, "the row of " + Quoted(control) + " is not shown in the tool window's list"};
            list.MouseUp(TMouseButton::mbLeft, 0, point.X, point.Y);
        });
        // The click gives no result, so SelectedControl is looked at to learn whether it took
        // effect.
        if (!SelectedControl || SelectedControl->Name() != ToBig5(control))
            throw TRefusal{kRefused, Quoted(control) + " in the list of " + window + " stands for no control"};
    });
}

void TToolAdaptor::MoveOrResize(bool move, const QString& direction, const QString& step) {
    Command([&] {
        TSpeedButton* arrow = direction == QLatin1String("up")      ? tool_.btnComponentUp
                              : direction == QLatin1String("down")  ? tool_.btnComponentDown
                              : direction == QLatin1String("left")  ? tool_.btnComponentLeft
                              : direction == QLatin1String("right") ? tool_.btnComponentRight
                                                                    : nullptr;
        // Checked before ShowTool, so a wrong direction leaves a hidden window hidden.
        if (!arrow) RefuseArgument("no direction " + Quoted(direction) + ": up, down, left or right");
        ShowTool();
        TRadioButton& mode = move ? *tool_.RBPosMove : *tool_.RBSizeChange;
        // Tested together before the mode changes; otherwise a disabled arrow would end the call
        // with the mode and the step already altered.
        RefuseUnlessAllAvailable({&mode, tool_.edComponentShift, arrow});
        Press(mode, [&] { mode.SetChecked(true); });
        // The step stays text here: AdjustComponentPosition converts it with StrToInt, and a bad
        // number is refused there.
        Press(*tool_.edComponentShift, [&] { tool_.edComponentShift->UserEdited(ToBig5(step)); });
        Press(*arrow, [&] { arrow->Click(); });
    });
}

void TToolAdaptor::Move(const QString& direction, const QString& step) { MoveOrResize(true, direction, step); }

void TToolAdaptor::Resize(const QString& direction, const QString& step) { MoveOrResize(false, direction, step); }

void TToolAdaptor::SetStyle(const QString& style) {
    Command([&] {
        TRadioButton* button = style == QLatin1String("normal")      ? tool_.RBNormal
                               : style == QLatin1String("bold")      ? tool_.RBBlod
                               : style == QLatin1String("italic")    ? tool_.RBItalic
                               : style == QLatin1String("underline") ? tool_.RBUnderline
                               : style == QLatin1String("strikeout") ? tool_.RBStrikeOut
                                                                     : nullptr;
        if (!button) RefuseArgument("no style " + Quoted(style) + ": normal, bold, italic, underline or strikeout");
        ShowTool();
        // As a click on it: a button that is on already does nothing.
        Press(*button, [&] { button->SetChecked(true); });
    });
}

void TToolAdaptor::SetFontSize(const QString& size) {
    Command([&] {
        ShowTool();
        TComboBox& box = *tool_.CBSize;
        std::string text = ToBig5(size);
        // A size of the list is picked from it; any other is typed over the box's text.
        int item = ExactIndex(*box.Items(), text);
        Press(box, [&] {
            if (item >= 0) box.UserPicked(item);
            else box.UserEdited(text);
        });
    });
}

bool TToolAdaptor::Undo() {
    // FormShortCut does not tell whether a step was undone, so the count does: from 3 to 2 gives
    // true, while with nothing to undo 0 stays 0 and gives false without an error.
    size_t before = tool_.History.UndoCount();
    Command([&] {
        ShowTool();
        Press(tool_, [&] {
            bool handled = false;
            tool_.FormShortCut(&tool_, 'Z', ssCtrl, handled);
        });
    });
    return tool_.History.UndoCount() < before;
}

bool TToolAdaptor::Redo() {
    size_t before = tool_.History.RedoCount();
    Command([&] {
        ShowTool();
        Press(tool_, [&] {
            bool handled = false;
            tool_.FormShortCut(&tool_, 'Y', ssCtrl, handled);
        });
    });
    return tool_.History.RedoCount() < before;
}

void TToolAdaptor::Save() {
    Command([&] {
        ShowTool();
        Press(*tool_.btnSave, [&] { tool_.btnSave->Click(); });
    });
}

void TToolAdaptor::Load() {
    Command([&] {
        ShowTool();
        // A missing file brings a message box from btnLoadClick, so the caller gets its text as an
        // error and no Loaded follows.
        Press(*tool_.btnLoad, [&] { tool_.btnLoad->Click(); });
    });
}

QString TToolAdaptor::Dump(const QString& format) {
    QString text;
    Query([&] {
        if (format != QLatin1String("text") && format != QLatin1String("json"))
            RefuseArgument("no format " + Quoted(format) + ": text or json");
        text = QString::fromStdString(RunningLayoutText(format == QLatin1String("json")));
    });
    return text;
}

QString TToolAdaptor::Diff() {
    QString text;
    Query([&] { text = QString::fromStdString(RunningDifference()); });
    return text;
}

QString TToolAdaptor::DiffText(const QString& text) {
    QString lines;
    Query([&] {
        RefuseLargerThanALayoutFile(text);
        lines = QString::fromStdString(RunningDifferenceFromText(text.toStdString(), "the text"));
    });
    return lines;
}

void TToolAdaptor::Apply(const QString& text) {
    // No button is pressed, so the window need not be shown and no Loaded is sent; Command tells
    // the changes.
    Command([&] {
        RefuseLargerThanALayoutFile(text);
        ApplyLayoutText(text.toStdString());
    });
}
