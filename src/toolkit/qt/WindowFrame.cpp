#include "toolkit/qt/WindowFrame.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct TFreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFreeReply>;

// The X connection that Qt's window system uses, and the names of the
// window manager's frame property on it.
struct TX11 {
    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = XCB_WINDOW_NONE;
    xcb_atom_t FrameExtents = XCB_ATOM_NONE;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Null when the program does not show on X.
const TX11* X11() {
    static const std::unique_ptr<TX11> x11 = []() -> std::unique_ptr<TX11> {
        auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = native ? native->connection() : nullptr;
        if (!connection) return nullptr;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        if (!screens.rem) return nullptr;
        auto x = std::make_unique<TX11>();
        x->Connection = connection;
        x->Root = screens.data->root;
        x->FrameExtents = Atom(connection, "_NET_FRAME_EXTENTS");
        return x;
    }();
    return x11.get();
}

// The window's _NET_FRAME_EXTENTS in the screen's own pixels: left, right, top, bottom.
std::optional<QMargins> ReadFrameExtents(const TX11& x, xcb_window_t window) {
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.Connection, xcb_get_property(x.Connection, 0, window, x.FrameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // A frame wider than any screen is no frame that could be told.
    for (int i = 0; i < 4; ++i)
        if (v[i] > 0x7fff) return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Screen pixels to the window's logical pixels, rounded up so that a frame is never taken smaller than it is.
QMargins ToLogical(const QMargins& native, qreal ratio) {
    auto up = [ratio](int v) { return int(std::ceil(v / ratio - 1e-9)); };
    return QMargins(up(native.left()), up(native.top()), up(native.right()), up(native.bottom()));
}

}  // namespace

std::optional<QMargins> ToldFrameMargins(QWidget& window) {
    if (const TX11* x = X11()) {
        // Asking would make a native window before its time.
        if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle()) return std::nullopt;
        std::optional<QMargins> told = ReadFrameExtents(*x, static_cast<xcb_window_t>(window.winId()));
        if (told) return ToLogical(*told, window.windowHandle()->devicePixelRatio());
        return std::nullopt;
    }
    // Elsewhere Qt knows the frame once the window has one (on Wayland its own decorations).
    QWindow* handle = window.windowHandle();
    if (handle && !handle->frameMargins().isNull()) return handle->frameMargins();
    return std::nullopt;
}

bool WindowManagerFrames() { return X11() != nullptr; }

bool TellsFrame(const QByteArray& eventType, const void* message) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const TX11* x = X11();
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (!x || (event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    return static_cast<const xcb_property_notify_event_t*>(message)->atom == x->FrameExtents;
}
