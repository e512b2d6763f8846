#pragma once
// The frame that the window manager puts round a top-level window (its title
// bar and borders), as far as the window manager tells it, in the window's
// logical pixels.

#include <QMargins>

#include <optional>

class QByteArray;
class QWidget;

// The frame round the window: as the window manager tells it for the window
// (on X, its _NET_FRAME_EXTENTS, set once the window is framed), else as Qt
// knows it; nothing while neither tells.
std::optional<QMargins> ToldFrameMargins(QWidget& window);

// Whether a window manager puts frames round the windows of this platform (X).
bool WindowManagerFrames();

// Whether a native event that Qt handed to the window says that the window
// manager told its frame anew.
bool TellsFrame(const QByteArray& eventType, const void* message);
