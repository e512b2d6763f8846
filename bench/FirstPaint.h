#pragma once
// Ends the process once the window titled "Form1" has been painted whole,
// after telling the bench when that was and how much memory the process had
// taken at its peak: a start measured to what the user first sees, and
// nothing after it.
//
// The bench gives the descriptor to write to in MORVANE_FIRST_PAINT_FD; the
// line written is "<CLOCK_MONOTONIC nanoseconds> <peak resident kB> <show ns>
// <peak resident kB at the show's paint>". With MORVANE_FIRST_SHOW set to a
// number of milliseconds (0: in the same pass as the first paint, before the
// program has waited for anything), the program then shows its tool window by
// showTool that long after its first paint, and <show ns> is the time from
// that call to the tool window's first whole paint; else both are 0.

#include <functional>

void ExitAfterFirstPaint(std::function<void()> showTool);
