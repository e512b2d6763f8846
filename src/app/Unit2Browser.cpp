// The browser: the windows of the program in the combo box, the named
// components of the chosen window in the list, and the pick of a control.

#include "app/Unit2.h"

#include "app/ToolNotices.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"

// Rebuilds the browser from the windows that exist now, in two passes: first a hidden list for
// each place in the application, then the names that fill them. A selection kept from the last
// time gets its highlight back.
void TComponentChangeForm::FormShow(TObject*) {
    if (SelectedControl) SelectedControl->SetHighlighted(true);
    CBFormSelect->Clear();
    LBComponentSelect->Clear();
    // Indexed by a window's place in the application: four components give slots 0 to 3, all null
    // at first.
    ComponentLists = std::make_unique<std::vector<TListBox*>>(static_cast<size_t>(Application->ComponentCount()));
    auto slots = static_cast<int>(ComponentLists->size());

    for (FormIndex = 1; FormIndex < Application->ComponentCount() && FormIndex < slots; ++FormIndex) {
        auto* list = new TListBox(this);
        (*ComponentLists)[static_cast<size_t>(FormIndex)] = list;
        // A list box holds items only once it has a parent.
        list->SetParent(ComponentChangeForm);
        list->SetVisible(false);
    }

    for (FormIndex = 1; FormIndex < Application->ComponentCount() && FormIndex < slots; ++FormIndex) {
        TComponent* window = Application->Components(FormIndex);
        // The tool leaves itself out, and with it the hidden lists it owns; its own slot keeps an
        // empty list.
        if (window->Name() == "ComponentChangeForm" || window->Name().empty()) continue;
        // Inserting at 0 puts later windows first. The row carries the window itself, by which
        // ControlPick finds it.
        CBFormSelect->Items()->InsertObject(0, window->Name(), window);
        TListBox* list = (*ComponentLists)[static_cast<size_t>(FormIndex)];
        for (ComponentIndex = 0; ComponentIndex < window->ComponentCount(); ++ComponentIndex) {
            TComponent* component = window->Components(ComponentIndex);
            // Reversed in the same way: components A, B, C are listed as C, B, A.
            if (!component->Name().empty()) list->Items()->InsertObject(0, component->Name(), component);
        }
    }
}

void TComponentChangeForm::FormClose(TObject*, TCloseAction&) {
    if (SelectedControl) SelectedControl->SetHighlighted(false);
    if (!ComponentLists) return;
    // The next FormShow makes new lists, so these go now. Until then ComponentLists is null, which
    // makes ControlPick decline.
    for (size_t slot = 1; slot < ComponentLists->size(); ++slot) delete (*ComponentLists)[slot];
    ComponentLists.reset();
}

void TComponentChangeForm::CBFormSelectChange(TObject*) {
    LBComponentSelect->Clear();
    // Matches by name, and leaves the list empty when no window has the chosen text. The rows'
    // objects must come along with their names, because SelectComponentAt reads the component from
    // them.
    for (FormIndex = 1; FormIndex < Application->ComponentCount(); ++FormIndex) {
        if (CBFormSelect->Text() != Application->Components(FormIndex)->Name()) continue;
        if (ComponentLists && static_cast<size_t>(FormIndex) < ComponentLists->size())
            if (TListBox* list = (*ComponentLists)[static_cast<size_t>(FormIndex)])
                LBComponentSelect->Items()->Assign(*list->Items());
    }
}

void TComponentChangeForm::LBComponentSelectMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
    int index = LBComponentSelect->ItemAtPos({X, Y});
    // Empty space below the items, or an item that a load brought back without
    // its component, selects nothing.
    if (index < 0) return;
    SelectComponentAt(index);
}

// Only a TControl can be selected, so the walk climbs from the object's class through its
// ancestors until that name turns up. For a component that is no control it ends at null, and the
// earlier selection stays.
void TComponentChangeForm::SelectComponentAt(int index) {
    TObject* object = LBComponentSelect->Items()->Objects(index);
    if (!object) return;

    ClassCursor = object->ClassType();
    while (ClassCursor) {
        if (ClassCursor->ClassName() == "TControl") {
            TControl* control = AsControl(dynamic_cast<TComponent*>(LBComponentSelect->Items()->Objects(index)));
            if (!control) return;
            // Only a different control takes the highlight away; choosing the same one again just
            // renews it and the status text.
            if (SelectedControl && SelectedControl != control) SelectedControl->SetHighlighted(false);
            SelectedControl = control;
            SelectedControl->SetHighlighted(true);
            StatusBar1->SetSimpleText(PlaceText(*SelectedControl));
            return;
        }
        ClassCursor = ClassCursor->ClassParent();
    }
}

namespace {

// Compares pointers, not names, so controls of the same name in two windows are told apart; -1
// when the object is absent.
int IndexOfObject(const TStrings& items, const TObject* object) {
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetObject(i) == object) return i;
    return -1;
}

}  // namespace

// Makes its checks before it changes anything, and declines by returning with Handled as it came.
void TComponentChangeForm::ControlPick(TControl* Control, bool& Handled) {
    if (!Visible() || !Control || Control->Name().empty() || !ComponentLists) return;
    TComponent* window = Control->Owner();
    // The control must belong directly to a window and that window directly to the application;
    // the tool's own controls are not picked.
    if (!window || window->Owner() != Application || window == this) return;
    int item = IndexOfObject(*CBFormSelect->Items(), window);
    auto slot = static_cast<size_t>(window->OwnerIndex());
    if (item < 0 || slot >= ComponentLists->size() || !(*ComponentLists)[slot]) return;
    // Only a control that the window's list offers: a named one that was there when the tool was shown.
    if (IndexOfObject(*(*ComponentLists)[slot]->Items(), Control) < 0) return;

    Handled = true;
    // Choosing the window refills LBComponentSelect, so the control's row can only be looked up
    // afterwards.
    CBFormSelect->UserPicked(item);
    int row = IndexOfObject(*LBComponentSelect->Items(), Control);
    if (row < 0) return;
    LBComponentSelect->SetItemIndex(row);
    SelectComponentAt(row);
}
