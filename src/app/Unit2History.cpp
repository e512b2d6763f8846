// Undo and redo: what the editing commands and Load may change, and the keys
// of the window: those that take the steps back and forward, and those that
// press the arrow buttons.

#include "app/Unit2.h"

#include "app/ToolNotices.h"
#include "toolkit/Application.h"

#include <algorithm>

namespace {

void WatchWithChildren(TControl* control, std::vector<TWatchedControl>& watched) {
    watched.push_back({control, {}});
    if (auto* win = dynamic_cast<TWinControl*>(control))
        for (int i = 0; i < win->ControlCount(); ++i) WatchWithChildren(win->Controls(i), watched);
}

}  // namespace

std::vector<TWatchedControl> TComponentChangeForm::ControlsOfCommand() const {
    std::vector<TWatchedControl> watched;
    // A font passes to the children that follow it, and a label's size follows its font.
    if (SelectedControl) WatchWithChildren(SelectedControl, watched);
    return watched;
}

std::vector<TWatchedControl> TComponentChangeForm::ControlsOfLoad() const {
    std::vector<TWatchedControl> watched;
    // The controls of a Load in its order, with counters of its own: the
    // shared ones carry nothing between handlers.
    for (int form = 1; form < Application->ComponentCount(); ++form) {
        TComponent* window = Application->Components(form);
        for (int i = 0; i < window->ComponentCount(); ++i) {
            TControl* control = AsControl(window->Components(i));
            if (!control) continue;
            // The hidden component lists belong to one showing; the next close frees them.
            if (ComponentLists && std::find(ComponentLists->begin(), ComponentLists->end(), control) != ComponentLists->end())
                continue;
            if (control == StatusBar1) watched.push_back({control, {"SimpleText"}});
            else if (control == CBFormSelect) watched.push_back({control, {"Text", "Items.Strings"}});
            else if (control == LBComponentSelect) watched.push_back({control, {"Items.Strings"}});
            else watched.push_back({control, {}});
        }
    }
    return watched;
}

TSpeedButton* TComponentChangeForm::ArrowOfKey(int Key) const {
    switch (Key) {
    case VK_UP: return btnComponentUp;
    case VK_DOWN: return btnComponentDown;
    case VK_LEFT: return btnComponentLeft;
    case VK_RIGHT: return btnComponentRight;
    default: return nullptr;
    }
}

void TComponentChangeForm::Undo() {
    std::optional<std::string> told = History.Undo();
    Announce(told ? *told : kNothingToUndo);
}

void TComponentChangeForm::Redo() {
    std::optional<std::string> told = History.Redo();
    Announce(told ? *told : kNothingToRedo);
}

void TComponentChangeForm::FormShortCut(TObject*, int Key, TShiftState Shift, bool& Handled) {
    TShiftState keys = Shift & (ssShift | ssCtrl | ssAlt);
    if (keys == (ssAlt | ssShift)) {
        // The keys press the button as the mouse would: not while it is hidden or disabled.
        TSpeedButton* arrow = ArrowOfKey(Key);
        if (!arrow) return;
        if (arrow->Showing() && arrow->EnabledAll()) arrow->Click();
        Handled = true;
        return;
    }
    if (Key == 'Z' && keys == ssCtrl) Undo();
    else if ((Key == 'Z' && keys == (ssCtrl | ssShift)) || (Key == 'Y' && keys == ssCtrl)) Redo();
    else return;
    Handled = true;
}
