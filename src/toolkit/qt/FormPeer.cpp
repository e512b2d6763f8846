#include "toolkit/qt/FormPeer.h"

#include "toolkit/Application.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/Accessibility.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/SystemColors.h"
#include "toolkit/qt/WindowFrame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool IsTextField(const QWidget* w) {
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Whether the text field has typing of its own to take back (or, for a redo,
// to take again); the text field that a combo box edits in is the combo box's.
bool HasOwnTyping(QWidget* w, bool redo) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return redo ? line->isRedoAvailable() : line->isUndoAvailable();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return redo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return redo ? plain->document()->isRedoAvailable() : plain->document()->isUndoAvailable();
    return false;
}

// Takes back (or again) the field's own typing, as its own key would.
void TakeOwnTyping(QWidget* w, bool redo) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(w)) redo ? line->redo() : line->undo();
    else if (auto* text = qobject_cast<QTextEdit*>(w)) redo ? text->redo() : text->undo();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) redo ? plain->redo() : plain->undo();
}

enum class TUndoKey { None, Undo, Redo };

TUndoKey UndoKeyOf(const QKeyEvent& event) {
    Qt::KeyboardModifiers m = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Z && m == Qt::ControlModifier) return TUndoKey::Undo;
    if (event.key() == Qt::Key_Z && m == (Qt::ControlModifier | Qt::ShiftModifier)) return TUndoKey::Redo;
    if (event.key() == Qt::Key_Y && m == Qt::ControlModifier) return TUndoKey::Redo;
    return TUndoKey::None;
}

// The toolkit's code of an arrow key held with Alt and Shift, else 0: the
// arrow keys, and the keypad's, which window managers such as Openbox leave
// alone where they keep Alt and Shift with the arrow keys for themselves.
// The usual keymap gives the keypad's arrows with Shift whatever Num Lock
// says; a keypad of digits only (a Mac keymap's) gives 8, 2, 4 and 6.
int ArrowShortCutOf(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != (Qt::AltModifier | Qt::ShiftModifier)) return 0;
    bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_4: return keypad ? VK_LEFT : 0;
    case Qt::Key_8: return keypad ? VK_UP : 0;
    case Qt::Key_6: return keypad ? VK_RIGHT : 0;
    case Qt::Key_2: return keypad ? VK_DOWN : 0;
    default: return 0;
    }
}

}  // namespace

// The window: the user's close, move and resize go to the toolkit, and the
// Ctrl keys that no control took.
class TQtFormWidget : public QWidget {
public:
    explicit TQtFormWidget(TForm& form) : form_(form) { qApp->installEventFilter(this); }

    // Shows the window at the form's place, moved in as far as it takes for
    // the window and its frame, title bar included, to lie whole within the
    // available area of its screen; the form keeps its place. A place the
    // user moved the window to stays as the user left it.
    void Place() {
        if (user_moving_) return;
        QPoint wanted(form_.Left(), form_.Top());
        QScreen* screen = QGuiApplication::screenAt(wanted);
        if (!screen) screen = this->screen();
        QPoint place = wanted;
        if (screen) {
            QRect area = WholeArea(screen->availableGeometry(), screen->devicePixelRatio());
            QSize outer = size().grownBy(FrameMargins());
            place.setX(std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - outer.width())));
            place.setY(std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - outer.height())));
        }
        placed_at_ = place;
        move(place);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        if (auto* peer = dynamic_cast<TQtFormPeer*>(TQtPeer::Of(form_))) peer->UpdateTabChainIfChanged();
        return QWidget::focusNextPrevChild(next);
    }
    void closeEvent(QCloseEvent* event) override {
        // The toolkit decides: the main form ends the program, others hide.
        event->ignore();
        Guarded([this] { form_.Close(); });
    }
    void moveEvent(QMoveEvent*) override {
        // On Wayland the compositor places the window and never tells the
        // client where: what Qt reports then is no move of the user's.
        static const bool placesItsWindows = !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
        // Where the program itself put the window is no move of the user's
        // either: the form keeps the place that had to be moved in.
        // Until the window is on the screen a window manager is still
        // framing it, and places seen meanwhile are its steps, not the user's.
        if (WindowManagerFrames() && !(windowHandle() && windowHandle()->isExposed())) return;
        QPoint now = frameGeometry().topLeft();
        bool as_placed = placed_at_ && WithinRounding(now.x(), placed_at_->x()) && WithinRounding(now.y(), placed_at_->y());
        if (!isVisible() || !placesItsWindows || as_placed) return;
        placed_at_ = now;
        user_moving_ = true;
        Guarded([this, now] { form_.UserMoved(now.x(), now.y()); });
        user_moving_ = false;
    }
    void resizeEvent(QResizeEvent* event) override {
        QSize size = event->size();
        bool shown_as_held = WithinRounding(size.width(), std::max(0, form_.ClientWidth())) &&
                             WithinRounding(size.height(), std::max(0, form_.ClientHeight()));
        if (isVisible() && !shown_as_held)
            Guarded([this, size] { form_.UserResized(size.width(), size.height()); });
    }

    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
        // The frame, told once the window manager framed the window, may be
        // other than the one it was placed for; Qt takes the news first.
        if (TellsFrame(eventType, message))
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) Place();
            });
        return QWidget::nativeEvent(eventType, message, result);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A new theme: the desktop colours are the new palette's. Qt tells
        // the application, not its windows.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) ShowColorsAgain(form_);
        if (event->type() == QEvent::KeyPress && IsFirstToHear(watched) && OfferBeforeFocus(*static_cast<QKeyEvent*>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }

    // A Ctrl key sent to the window itself, past the widget that has the focus.
    void keyPressEvent(QKeyEvent* event) override {
        int key = 0;
        TShiftState shift = 0;
        bool handled = false;
        if (CtrlShortCutOf(*event, key, shift)) Guarded([&] { handled = form_.ShortCut(key, shift); });
        if (handled) event->accept();
        else QWidget::keyPressEvent(event);
    }

private:
    static void ShowColorsAgain(TControl& control) {
        // A control's font comes with its whole palette, a window's Color included.
        if (TQtPeer* peer = TQtPeer::Of(control)) peer->Update(TPeerAspect::Font);
        if (auto* parent = dynamic_cast<TWinControl*>(&control))
            for (int i = 0; i < parent->ControlCount(); ++i) ShowColorsAgain(*parent->Controls(i));
    }

    // A key goes to a widget of the window (the focused one), then to each
    // widget that holds it until one takes it: the form hears it once, first.
    bool IsFirstToHear(QObject* watched) const {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this) return false;
        QWidget* focus = focusWidget();
        return w == focus || !focus || !w->isAncestorOf(focus);
    }

    // Keys that the form hears before the focused control: the arrows with
    // Alt and Shift from anywhere in the window; the undo and redo keys unless
    // the focused text field has typing of its own to take back or again (then
    // they are the field's); and every other Ctrl key with a letter or digit,
    // which the focused control gets only when the form does not take it, so
    // that a window's own key (the tool window's Ctrl+D, where a text field
    // would delete a character) works wherever the focus is. True when taken.
    bool OfferBeforeFocus(QKeyEvent& event) {
        TShiftState shift = 0;
        int key = ArrowShortCutOf(event);
        if (key) {
            shift = ssAlt | ssShift;
        } else if (TUndoKey undo = UndoKeyOf(event);
                   undo != TUndoKey::None && IsTextField(focusWidget()) && HasOwnTyping(focusWidget(), undo == TUndoKey::Redo)) {
            TakeOwnTyping(focusWidget(), undo == TUndoKey::Redo);
            event.accept();
            return true;
        } else if (!CtrlShortCutOf(event, key, shift)) {
            return false;
        }
        bool handled = false;
        Guarded([&] { handled = form_.ShortCut(key, shift); });
        if (handled) event.accept();
        return handled;
    }

    // A Ctrl key with a letter or digit as the form's OnShortCut sees it.
    static bool CtrlShortCutOf(const QKeyEvent& event, int& key, TShiftState& shift) {
        Qt::KeyboardModifiers m = event.modifiers();
        key = event.key();
        bool letter_or_digit = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
        if (!(m & Qt::ControlModifier) || !letter_or_digit) return false;
        // Qt's key codes for letters and digits are their upper-case characters.
        shift = ssCtrl;
        if (m & Qt::ShiftModifier) shift |= ssShift;
        if (m & Qt::AltModifier) shift |= ssAlt;
        return true;
    }

    // At a fractional scale factor a logical pixel is no whole number of the
    // screen's: Qt rounds between the two, and asks the window manager for
    // sizes in steps of whole screen pixels, so a place or size may come back
    // one logical pixel off the one asked for. That is no move or resize of
    // the user's.
    bool WithinRounding(int shown, int held) const {
        qreal ratio = devicePixelRatioF();
        bool fractional = std::abs(ratio - std::round(ratio)) > 1e-6;
        return std::abs(shown - held) <= (fractional ? 1 : 0);
    }

    // The part of a screen's available area, in logical pixels, that lies
    // within it whatever way Qt rounded its screen pixels.
    static QRect WholeArea(const QRect& area, qreal ratio) {
        auto whole = [ratio](int length) {
            qreal native = length * ratio;
            if (std::abs(native - std::round(native)) < 1e-6) return length;
            return std::max(0, int(std::floor(std::ceil((length - 0.5) * ratio) / ratio)));
        };
        return QRect(area.topLeft(), QSize(whole(area.width()), whole(area.height())));
    }

    // The frame as the window manager tells it; until it does, the one it
    // told for another window, else the frame that the form's own outer
    // size allows for where a window manager frames the windows.
    QMargins FrameMargins() {
        static std::optional<QMargins> toldBefore;
        if (std::optional<QMargins> told = ToldFrameMargins(*this)) {
            toldBefore = told;
            return *told;
        }
        if (toldBefore) return *toldBefore;
        if (!WindowManagerFrames()) return {};
        int border = std::max(0, (form_.Width() - form_.ClientWidth()) / 2);
        int caption = std::max(0, form_.Height() - form_.ClientHeight() - 2 * border);
        return QMargins(border, border + caption, border, border);
    }

    TForm& form_;
    std::optional<QPoint> placed_at_;
    bool user_moving_ = false;
};

TQtFormPeer::TQtFormPeer(TForm& form) : TTypedPeer(form, new TQtFormWidget(form)) {
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);
    notice_ = MakeNotice(Widget());
    SyncAll();
}

void TQtFormPeer::Announce(const std::string& text) {
    if (notice_) ::Announce(notice_, FromBig5(text));
}

void TQtFormPeer::TabChainChanged() {
    tab_chain_changed_ = true;
    // A hidden window's path waits for the show.
    if (tab_chain_update_posted_ || !Widget()->isVisible()) return;
    tab_chain_update_posted_ = true;
    QTimer::singleShot(0, Widget(), [this] {
        tab_chain_update_posted_ = false;
        UpdateTabChainIfChanged();
    });
}

void TQtFormPeer::UpdateTabChainIfChanged() {
    if (tab_chain_changed_) UpdateTabChain();
}

void TQtFormPeer::UpdateTabChain() {
    tab_chain_changed_ = false;
    QWidget* previous = nullptr;
    for (TWinControl* c : Control().TabChain()) {
        TQtPeer* peer = Of(*c);
        if (!peer || !peer->Widget()) continue;
        if (previous) QWidget::setTabOrder(previous, peer->Widget());
        previous = peer->Widget();
    }
}

bool TQtFormPeer::UpdateOwn(TPeerAspect aspect) {
    TQtFormWidget* w = Widget();
    TForm& form = Control();
    switch (aspect) {
    case TPeerAspect::Bounds:
        w->resize(std::max(0, form.ClientWidth()), std::max(0, form.ClientHeight()));
        w->Place();
        return true;
    case TPeerAspect::Caption: w->setWindowTitle(ShownCaption(form.Caption()).Text); return true;
    case TPeerAspect::Visible:
        w->setVisible(form.Visible());
        if (!form.Visible()) return true;
        // Now with the frame's margins known.
        w->Place();
        w->raise();
        w->activateWindow();
        UpdateTabChainIfChanged();
        if (!shown_before_) {
            shown_before_ = true;
            // The first control in tab order takes the focus when the window first shows.
            for (TWinControl* c : form.TabChain()) {
                TQtPeer* peer = Of(*c);
                if (c->TabStop() && c->Visible() && peer && peer->Widget()) {
                    peer->Widget()->setFocus(Qt::ActiveWindowFocusReason);
                    break;
                }
            }
        }
        return true;
    case TPeerAspect::Color: {
        ShowColours();
        return true;
    }
    case TPeerAspect::Font:
    case TPeerAspect::Enabled:
    case TPeerAspect::Items:
    case TPeerAspect::Checked:
    case TPeerAspect::TabOrder:
    case TPeerAspect::Parent:
    case TPeerAspect::Glyph:
    case TPeerAspect::ScrollBars:
    case TPeerAspect::StatusText:
    case TPeerAspect::ItemIndex:
    case TPeerAspect::Highlight:
    case TPeerAspect::Hint: return false;
    }
    return false;
}

void TQtFormPeer::AddOwnColours(QPalette& palette) const {
    if (std::optional<QColor> c = ShownColor(Control().Color(), QApplication::palette()))
        palette.setColor(QPalette::Window, *c);
}

void AddFormPeers(TPeerTable& table) { table.Add<TForm, TQtFormPeer>(); }
