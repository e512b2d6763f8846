#pragma once
// The way a screen reader sees the controls: through Qt's accessibility
// interfaces, made by the peers. A peer that gives its widget a role of its
// own (a window, a group, a radio button, a speed button) is read through
// the interfaces here; any other widget through Qt's own, with the name its
// peer gives it.
//
// What a screen reader reads below a window or a group box is the control's
// own children: only the widgets of child controls that are visible, in the
// order of the controls. Widgets that are no control's, such as a frame the
// peers draw, never show in it.

// Once, after the QApplication exists and before any widget is read.
void InstallAccessibility();

#include <cstdint>

class QString;
class QWidget;

// A widget of no size inside another that a screen reader takes for a
// notification: each text announced through it is spoken once, wherever the
// focus is (a name's change is heard only from the focused object).
QWidget* MakeNotice(QWidget* parent);
void Announce(QWidget* notice, const QString& text);
// How many texts have been announced so far, through any notice.
uint64_t AnnouncedCount();
