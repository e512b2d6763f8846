/*
 * Keeps the item lists of list boxes and combo boxes in step with their peers. Each control owns a
 * string list whose OnChange passes changes to the peer, if there is one. Calls from the program
 * go through the setters, which notify the peer, while the User methods take in what the user did.
 * A combo box runs its own OnChange only from those User methods.
 */
#include "toolkit/ListBox.h"

#include "toolkit/ControlProps.h"

#include <algorithm>

namespace {

// A height of zero or less would leave no item to point at.
const TTypeInfo ItemHeightType{"TItemHeight", {}, 1, 255};

}  // namespace

TOOLKIT_CLASS_INFO(TListBox, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        FontProp(),
        Int("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight, std::nullopt, &ItemHeightType),
        Obj("Items", &TListBox::Items),
        ParentFontProp(),
        TabOrderProp(),
        VisibleProp(),
        OnClickProp(),
        OnMouseUpProp(),
    };
})

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 121, 97);
    // The callback holds this; the list belongs to the control, so the two go together.
    items_->OnChange = [this](const TStringsChange& change) {
        // The highlight does not follow its item through a change of the list.
        item_index_ = -1;
        Revise();
        if (Peer()) Peer()->ItemsChanged(change);
    };
}

void TListBox::SetItemIndex(int value) {
    // An index outside the list clears the highlight: with three items, 3 becomes -1.
    if (value < -1 || value >= items_->Count()) value = -1;
    if (value == item_index_) return;
    item_index_ = value;
    Notify(TPeerAspect::ItemIndex);
}

void TListBox::UserHighlighted(int index) {
    // Only stored, without Notify, because the user's side already shows the new highlight.
    item_index_ = index >= 0 && index < items_->Count() ? index : -1;
}

void TListBox::SetItemHeight(int value) {
    // Keeps the height above zero, which the division in ItemAtPos depends on.
    if (value <= 0 || value == item_height_) return;
    item_height_ = value;
    Notify(TPeerAspect::Items);
}

TRect TListBox::ClientRect() const {
    // The border takes 2 pixels on each side, so a width of 121 leaves 117; a width under 4 gives
    // 0, not a negative size.
    return {0, 0, ClampedInt(std::max<int64_t>(0, int64_t{Width()} - 4)),
            ClampedInt(std::max<int64_t>(0, int64_t{Height()} - 4))};
}

int TListBox::ItemAtPos(TPoint point) const {
    if (!ClientRect().Contains(point)) return -1;
    int top = Peer() ? Peer()->TopIndex() : 0;
    // With item 5 at the top and items 13 high, a Y of 30 falls on item 5 + 2 = 7. Below the last
    // item the result is -1.
    int64_t index = top + point.Y / item_height_;
    return index < items_->Count() ? static_cast<int>(index) : -1;
}

TOOLKIT_CLASS_INFO(TComboBox, TWinControl, [] {
    using namespace props;
    // Items come last so that reading a record sets the text first.
    return std::vector<TPropInfo>{
        FontProp(),
        Int("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight, std::nullopt, &ItemHeightType),
        ParentFontProp(),
        TabOrderProp(),
        TextProp(),
        VisibleProp(),
        Obj("Items", &TComboBox::Items),
        Event("OnChange", &TComboBox::SetOnChange),
    };
})

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 145, 21);
    items_->OnChange = [this](const TStringsChange& change) {
        Revise();
        if (Peer()) Peer()->ItemsChanged(change);
    };
}

void TComboBox::SetItemHeight(int value) {
    if (value <= 0 || value == item_height_) return;
    item_height_ = value;
    Notify(TPeerAspect::Items);
}

void TComboBox::Clear() {
    // The text is cleared separately, since emptying the list does not touch it.
    SetText("");
    items_->Clear();
}

void TComboBox::UserEdited(const std::string& text) {
    // A report that repeats the current text is no edit, so OnChange stays quiet.
    if (text == Text()) return;
    SetText(text);
    if (OnChange) OnChange(this);
}

void TComboBox::UserPicked(int index) {
    if (index < 0 || index >= items_->Count()) return;
    // A pick is a change even when the entry reads as the text already did.
    SetText(items_->Get(index));
    // Runs after the text is set, so the handler reads the picked entry.
    if (OnChange) OnChange(this);
}
