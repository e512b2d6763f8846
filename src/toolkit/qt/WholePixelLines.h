#pragma once
// A frame's one-pixel lines, drawn so that each keeps at least one whole
// device pixel at any scale factor. At a fractional device pixel ratio a pen
// one pixel of the layout wide covers a pixel and a half of the screen across
// a device pixel's middle: its outer part lies outside the widget and is
// clipped away, its inner part goes under the child that fills the frame (a
// text edit's viewport or scroll bar), and the edge is gone. Here each line
// is filled over the device pixels between its layout pixel's two edges, each
// rounded to the nearest device pixel boundary as Qt rounds a child widget's
// place, and never less than one device pixel wide.

class QColor;
class QPainter;
class QRect;

// Fills the outermost ring of rect's layout pixels, all four sides, in colour.
void FillRing(QPainter& painter, const QRect& rect, const QColor& colour);
