#pragma once
// Ends the process as soon as the first window has been painted whole, so
// that a run measures the start-up to the first painted window and nothing after.

void ExitAfterFirstPaint();
