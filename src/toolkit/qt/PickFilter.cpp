/*
 * Sees the application's events before their widgets do, offers a pick click to the program, and
 * keeps the widget of a taken press so that its release is swallowed too.
 */
#include "toolkit/qt/PickFilter.h"

#include "toolkit/Application.h"
#include "toolkit/qt/Peer.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

bool IsPickClick(const QMouseEvent& m) {
    constexpr Qt::KeyboardModifiers kHeld = Qt::ControlModifier | Qt::ShiftModifier;
    // Alt or Meta held as well makes the masked value differ from kHeld, so Ctrl+Shift+Alt is no
    // pick.
    constexpr Qt::KeyboardModifiers kWatched = kHeld | Qt::AltModifier | Qt::MetaModifier;
    return m.button() == Qt::LeftButton && (m.modifiers() & kWatched) == kHeld;
}

}  // namespace

void TPickFilter::Install() { qApp->installEventFilter(new TPickFilter(qApp)); }

bool TPickFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as this event, in place of a press.
    case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !IsPickClick(*static_cast<QMouseEvent*>(event))) return false;
        TQtPeer* peer = TQtPeer::ShowingIn(widget);
        if (!peer || !Application) return false;
        bool taken = false;
        Guarded([&] { taken = Application->ControlPicked(peer->Control()); });
        if (taken) pressed_ = widget;
        return taken;
    }
    case QEvent::MouseButtonRelease:
        // pressed_ turns null by itself if the widget is destroyed before the release.
        if (!pressed_ || watched != pressed_) return false;
        pressed_ = nullptr;
        return true;
    default: return false;
    }
}
