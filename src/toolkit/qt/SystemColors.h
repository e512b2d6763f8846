#pragma once
// The colours a window is shown in: a desktop colour (clBtnFace, clWindowText
// and the rest) is the matching colour of the application's palette, so the
// windows follow a dark or a light theme; any other colour is shown as stored.

#include "toolkit/Font.h"

#include <QColor>
#include <QPalette>
#include <optional>

// The palette's role that a desktop colour stands for; none for a colour that is no desktop colour.
std::optional<QPalette::ColorRole> SystemColorRole(TColor color);

// The colour shown for a stored one, in the given palette; none for a colour
// with the top bit set that names no desktop colour, which keeps the palette's own.
std::optional<QColor> ShownColor(TColor color, const QPalette& palette);
