#pragma once
// Ends the process once the window titled "Form1" has been painted whole,
// after telling the bench when that was and how much memory the process had
// taken at its peak: a start measured to what the user first sees, and
// nothing after it.
//
// The bench gives the descriptor to write to in MORVANE_FIRST_PAINT_FD; the
// line written is "<CLOCK_MONOTONIC nanoseconds> <peak resident kB>".

void ExitAfterFirstPaint();
