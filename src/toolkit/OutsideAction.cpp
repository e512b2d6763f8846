/*
 * Checks the control's state at the moment of the call, just before the action runs on the same
 * thread.
 */
#include "toolkit/OutsideAction.h"

#include "toolkit/Dialogs.h"

bool TakesOutsideAction(const TControl& control) {
    return !MessageBoxShown() && control.Showing() && control.EnabledAll();
}

bool RunOutsideAction(const TControl& control, const std::function<void()>& action) {
    if (!TakesOutsideAction(control)) return false;
    action();
    return true;
}
