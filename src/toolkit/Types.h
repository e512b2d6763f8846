#pragma once

#include <cstdint>

// A coordinate computed from others (a client area, the room an aligned
// control leaves) is worked out in 64 bits and kept to the 32-bit range: any
// bounds a file or the tool can give must not make it wrap.
inline int ClampedInt(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

struct TPoint {
    int X = 0;
    int Y = 0;
};

struct TSize {
    int Width = 0;
    int Height = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};
