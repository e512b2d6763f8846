#pragma once

#include "toolkit/Control.h"
#include "toolkit/Strings.h"

// A list of items with objects, drawn at a fixed item height.
class TListBox : public TWinControl {
    TOOLKIT_CLASS(TListBox)

public:
    explicit TListBox(TComponent* AOwner);

    TStrings* Items() const { return items_.get(); }
    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int value);
    void Clear() { items_->Clear(); }
    // A 2-pixel sunken border surrounds the items.
    TRect ClientRect() const override;
    // The index of the existing item under a point in client coordinates, or -1.
    int ItemAtPos(TPoint point) const;
    // The highlighted item, -1 for none; the list scrolls to show it.
    int ItemIndex() const { return item_index_; }
    void SetItemIndex(int value);
    // The user moved the highlight.
    void UserHighlighted(int index);

private:
    std::unique_ptr<TStringList> items_;
    int item_height_ = 13;
    int item_index_ = -1;
};

// A drop-down combo box: an editable text with a list to pick from.
class TComboBox : public TWinControl {
    TOOLKIT_CLASS(TComboBox)

public:
    explicit TComboBox(TComponent* AOwner);

    TStrings* Items() const { return items_.get(); }
    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int value);
    // Empties the text and the list.
    void Clear();

    TNotifyEvent OnChange;
    void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }
    // The user typed, deleted or pasted: the text is as the user left it.
    void UserEdited(const std::string& text);
    // The user picked an item of the list: the text becomes that item's and
    // OnChange runs, also when the text read so already.
    void UserPicked(int index);

private:
    std::unique_ptr<TStringList> items_;
    int item_height_ = 13;
};
