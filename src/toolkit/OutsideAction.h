#pragma once
// Actions that reach a control from outside the mouse and the keys: a screen
// reader's press or text, a script's call over the session bus. The display
// holds the mouse and the keys to the program's rules itself (a message box
// takes them all, a hidden or disabled control gets none); every other way in
// keeps the same rules by going through here.

#include "toolkit/Control.h"

#include <functional>

// Whether the user could act on the control now: no message box is up, and
// the control and every control it stands in, its window included, are
// visible and enabled.
bool TakesOutsideAction(const TControl& control);

// Runs the action on the control only when TakesOutsideAction allows it;
// returns whether it ran. What the action raises goes on to the caller.
bool RunOutsideAction(const TControl& control, const std::function<void()>& action);
