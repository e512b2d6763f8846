/*
 * Keeps controls, their parents' child and tab lists, and their on-screen peers in step. A setter
 * typically drops an equal value, stores the new one and calls Notify, which raises the revision,
 * updates the peer and then tells the listeners. Fonts and alignment run down the tree: a parent's
 * change is applied to children through their own font or bounds, which may pass it on in turn. A
 * peer may be missing at any time, so the state here is complete without one.
 */
#include "toolkit/Control.h"

#include "toolkit/Form.h"
#include "toolkit/TypInfo.h"

#include <algorithm>

TOOLKIT_CLASS_INFO(TControl, TComponent, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        Int("Left", &TControl::Left, &TControl::SetLeft),
        Int("Top", &TControl::Top, &TControl::SetTop),
        Int("Width", &TControl::Width, &TControl::SetWidth),
        Int("Height", &TControl::Height, &TControl::SetHeight),
        // Follow from the size; a record can name them but never set them.
        Int<TControl>("ClientHeight", &TControl::ClientHeight, nullptr),
        Int<TControl>("ClientWidth", &TControl::ClientWidth, nullptr),
    };
})

TOOLKIT_CLASS_INFO(TWinControl, TControl)

TOOLKIT_CLASS_INFO(TGraphicControl, TControl)

TControl* AsControl(TComponent* component) {
    return component && component->InheritsFrom(TControl::StaticClass()) ? static_cast<TControl*>(component)
                                                                          : nullptr;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(this) {}

// The derived parts are already gone here, so RemoveControl finds the control by address only and
// writes nothing back to it.
TControl::~TControl() {
    peer_.reset();
    if (parent_) parent_->RemoveControl(this);
}

// Climbs to the topmost control; null when that one is not a form, as for a control whose chain of
// parents ends early.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return c->InheritsFrom(TForm::StaticClass()) ? const_cast<TForm*>(static_cast<const TForm*>(c)) : nullptr;
}

// The old parent's lists are left before the new parent's are joined. parent_ is set before
// InsertControl, because that call may align the children, this one among them.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (!parent) {
        DestroyPeers();
        return;
    }
    parent->InsertControl(this);
    if (parent_font_) TakeParentFont();
    // A peer already made is moved when the new parent has one too; without a peer, one is made
    // only if the control would show.
    if (peer_) {
        if (parent->Peer()) Notify(TPeerAspect::Parent);
        else DestroyPeers();  // made again when the new parent shows
    } else if (parent->Peer() && Showing()) {
        CreatePeers();
    }
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

// While AlignControls places children, the parent's aligning_ is set, so the SetBounds calls it
// makes do not start another round.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify(TPeerAspect::Bounds);
    BoundsChanged();
    // A control aligned to an edge keeps to it whatever bounds it is given, by a
    // setter or a Load: only its own depth (or breadth) is its to choose.
    if (align_ != TAlign::alNone && parent_ && !parent_->aligning_) parent_->AlignControls();
}

// Going back to alNone leaves the control at its last bounds, while its aligned siblings are
// placed again without it.
void TControl::SetAlign(TAlign value) {
    if (value == align_) return;
    align_ = value;
    if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    // First on screen: its peer, and those of its children, are made now.
    if (value && (!parent_ || parent_->Peer()) && Showing()) {
        // CreatePeers also fills in missing peers below a control that has its own. Only a peer
        // made just now needs its place among the siblings; hiding a control keeps its peer.
        bool made = !peer_;
        CreatePeers();
        if (made && peer_ && parent_)
            if (const TControlPeer* above = parent_->NextPeerAfter(this)) peer_->StackUnder(*above);
    }
    Notify(TPeerAspect::Visible);
}

// Only this control's own flag changes and only it is notified; EnabledAll takes the parents into
// account when asked.
void TControl::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Notify(TPeerAspect::Enabled);
}

bool TControl::EnabledAll() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetHighlighted(bool value) {
    if (value == highlighted_) return;
    highlighted_ = value;
    Notify(TPeerAspect::Highlight);
}

const std::string& TControl::Hint() const {
    static const std::string none;
    return hint_ ? *hint_ : none;
}

// An empty hint on a control that never had one ends at the comparison, so no string is allocated
// for it.
void TControl::SetHint(const std::string& value) {
    if (value == Hint()) return;
    if (hint_) *hint_ = value;
    else hint_ = std::make_unique<std::string>(value);
    Notify(TPeerAspect::Hint);
}

// Turning this on copies the parent's font at once; turning it off keeps the present font as the
// control's own. Revise is called directly, since the flag has no peer aspect.
void TControl::SetParentFont(bool value) {
    if (value == parent_font_) return;
    parent_font_ = value;
    Revise();
    if (value && parent_) TakeParentFont();
}

// The flag tells FontChanged that the change comes from the parent; without it the copy itself
// would turn parent_font_ off.
void TControl::TakeParentFont() {
    taking_parent_font_ = true;
    font_.Assign(*parent_->Font());
    taking_parent_font_ = false;
}

// A font changed in any way other than TakeParentFont becomes the control's own, and later changes
// of the parent's font pass it by.
void TControl::FontChanged() {
    if (!taking_parent_font_) parent_font_ = false;
    Notify(TPeerAspect::Font);
    AdjustSize();
}

void TControl::SetText(const std::string& value) {
    if (value == text_) return;
    text_ = value;
    TextChanged();
}

void TControl::TextChanged() {
    Notify(TPeerAspect::Caption);
    AdjustSize();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// The base call clears the loading flag first, so the font copy and the sizing run as for a live
// control. The size is adjusted last, when the font is settled.
void TControl::Loaded() {
    TComponent::Loaded();
    if (parent_ && parent_font_) TakeParentFont();
    AdjustSize();
}

// Does nothing when the peer exists, so it can be called repeatedly. Without a widget set the
// control simply stays without a peer.
void TControl::MakePeers(bool) {
    if (!peer_ && HasWidgetSet()) peer_ = WidgetSet().CreatePeer(*this);
}

// Children go first, so that no child's peer outlives the peer of the window it stands on.
void TControl::DestroyPeers() {
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->ControlList()) child->DestroyPeers();
    peer_.reset();
}

namespace {

// Held inside a function, so the list exists at its first use whatever the order in which static
// objects are set up.
std::vector<std::pair<int, TControlChangeListener>>& ChangeListeners() {
    static std::vector<std::pair<int, TControlChangeListener>> listeners;
    return listeners;
}

}  // namespace

// Numbers start at 1 and are not given out again: after 1 and 2, removing 1 makes the next
// listener 3.
int AddControlChangeListener(TControlChangeListener listener) {
    static int last = 0;
    ChangeListeners().emplace_back(++last, std::move(listener));
    return last;
}

// A number that is not in the list is ignored.
void RemoveControlChangeListener(int number) {
    auto& listeners = ChangeListeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->first == number) {
            listeners.erase(it);
            return;
        }
}

void TControl::Notify(TPeerAspect aspect) {
    // What a peer is told of is state, which a record may hold, but for the
    // marks that no record holds.
    if (aspect != TPeerAspect::Highlight && aspect != TPeerAspect::Hint && aspect != TPeerAspect::Enabled) Revise();
    if (peer_) peer_->Update(aspect);
    // The list is walked in place, so a listener must not add or remove listeners during the call.
    for (const auto& [number, listener] : ChangeListeners()) listener(*this, aspect);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Windows without children share one empty list, so reading the children never allocates; Lists()
// is the call that does.
const std::vector<TControl*>& TWinControl::ControlList() const {
    static const std::vector<TControl*> none;
    return lists_ ? lists_->Controls : none;
}

const std::vector<TWinControl*>& TWinControl::TabList() const {
    static const std::vector<TWinControl*> none;
    return lists_ ? lists_->TabList : none;
}

TWinControl::TChildLists& TWinControl::Lists() {
    if (!lists_) lists_ = std::make_unique<TChildLists>();
    return *lists_;
}

TWinControl::~TWinControl() {
    // Owned components go first, last created first, while this window is
    // still whole; then any child that someone else owns.
    DestroyComponents();
    while (!ControlList().empty()) delete ControlList().back();
}

void TWinControl::InsertControl(TControl* control) {
    TChildLists& lists = Lists();
    lists.Controls.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        // The count before the push is the new last place: with two windowed children there
        // already, the third gets 2. Graphic controls get no place.
        win->tab_order_ = TabListCount();
        win->Revise();
        lists.TabList.push_back(win);
    }
    // Runs after the control is in the list, since AlignControls places what it finds there.
    if (control->Align() != TAlign::alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
    if (!lists_) return;
    std::vector<TControl*>& controls = lists_->Controls;
    auto it = std::find(controls.rbegin(), controls.rend(), control);
    // The base of a reverse iterator lies one past its element, so the step by next gives the
    // element itself.
    if (it != controls.rend()) controls.erase(std::next(it).base());
    // Found by address: a windowed control that is being destroyed no longer
    // answers as one, yet it must leave the tab list.
    // From the end, where the control that goes is found when a window frees
    // its controls, last made first.
    std::vector<TWinControl*>& tabs = lists_->TabList;
    auto found = std::find(tabs.rbegin(), tabs.rend(), control);
    if (found != tabs.rend()) {
        auto tab = std::next(found).base();
        size_t at = static_cast<size_t>(tab - tabs.begin());
        tabs.erase(tab);
        // Closes the gap to keep each tab_order_ equal to its index: removing place 1 of 0 to 3
        // turns 2 and 3 into 1 and 2. Each is revised because its own record holds the number.
        for (size_t i = at; i < tabs.size(); ++i) {
            tabs[i]->tab_order_ = static_cast<int>(i);
            tabs[i]->Revise();
        }
        // The cast gives null for a control under destruction, which is then left untouched; one
        // that is merely moved away gets -1.
        if (auto* win = dynamic_cast<TWinControl*>(control)) {
            win->tab_order_ = -1;
            win->Revise();
        }
        if (!Destroying()) Notify(TPeerAspect::TabOrder);
    }
}

// A value out of range means the last place: among four children both -1 and 9 give 3. Without a
// parent nothing happens.
void TWinControl::SetTabOrder(int value) {
    if (!Parent()) return;
    auto& list = Parent()->Lists().TabList;
    int last = static_cast<int>(list.size()) - 1;
    if (value < 0 || value > last) value = last;
    int current = tab_order_;
    if (value == current) return;
    // The value is the final index, counted after the erase. Moving B from 1 to 3 in A B C D gives
    // A C D B, so only places 1 to 3 are renumbered.
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
    for (int i = std::min(current, value); i <= std::max(current, value); ++i) {
        list[static_cast<size_t>(i)]->tab_order_ = i;
        list[static_cast<size_t>(i)]->Revise();
    }
    Parent()->Notify(TPeerAspect::TabOrder);
}

void TWinControl::SetTabStop(bool value) {
    if (value == tab_stop_) return;
    tab_stop_ = value;
    Notify(TPeerAspect::TabOrder);
}

// Children are aligned again only when the client area's size changes; a mere move leaves them
// alone. Both areas are asked from ClientRect, which a derived class may make smaller than the
// bounds.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    TRect before = ClientRect();
    TControl::SetBounds(left, top, width, height);
    TRect after = ClientRect();
    if (before.Right != after.Right || before.Bottom != after.Bottom) AlignControls();
}

void TWinControl::MakePeers(bool whileHidden) {
    TControl::MakePeers(whileHidden);
    // Children need this window's peer first. whileHidden lifts the test of being on screen, but a
    // child with its own Visible off is still skipped below.
    if (!Peer() || !(whileHidden || Showing())) return;
    // The children's views are made in their order; one made now goes below
    // a later sibling's view that was made before it.
    const std::vector<TControl*>& controls = ControlList();
    std::vector<const TControlPeer*> next(controls.size() + 1, nullptr);
    // Filled from the end, next[i] is the first peer at place i or later, and the extra last slot
    // stays null. For A, B, C where only B has a peer, A is put under B and C is not restacked.
    for (size_t i = controls.size(); i-- > 0;)
        next[i] = controls[i]->Peer() ? controls[i]->Peer() : next[i + 1];
    for (size_t i = 0; i < controls.size(); ++i) {
        TControl* child = controls[i];
        if (!child->Visible()) continue;
        bool made = !child->Peer();
        // Called even for a child that has its peer, since controls further down may still lack
        // theirs.
        child->MakePeers(whileHidden);
        if (made && child->Peer() && next[i + 1]) child->peer_->StackUnder(*next[i + 1]);
    }
}

const TControlPeer* TWinControl::NextPeerAfter(const TControl* control) const {
    const std::vector<TControl*>& controls = ControlList();
    auto it = std::find(controls.rbegin(), controls.rend(), control);
    // The base of the reverse iterator is already the place after the control, so the search
    // starts at its next sibling.
    for (auto after = it.base(); after != controls.end(); ++after)
        if ((*after)->Peer()) return (*after)->Peer();
    return nullptr;
}

// A child that takes the font runs its own FontChanged, which carries it further down; a child
// with its own font stops it there.
void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* child : ControlList())
        if (child->ParentFont()) child->TakeParentFont();
}

// Cuts strips off the client area, edge by edge. With an area of 200 by 100, a top child 20 high
// gets 0, 0, 200, 20; a left child 50 wide then gets 0, 20, 50, 80; an alClient child gets the
// rest, 50, 20, 150, 80.
void TWinControl::AlignControls() {
    aligning_ = true;
    TRect client = ClientRect();
    // Held in 64 bits so that the sums and differences of int sides cannot overflow before they
    // are brought back to int.
    int64_t left = client.Left, top = client.Top, right = client.Right, bottom = client.Bottom;
    auto place = [&](TAlign which) {
        for (TControl* c : ControlList()) {
            if (c->Align() != which) continue;
            int64_t w = c->Width(), h = c->Height();
            auto set = [c](int64_t l, int64_t t, int64_t cw, int64_t ch) {
                c->SetBounds(ClampedInt(l), ClampedInt(t), ClampedInt(cw), ClampedInt(ch));
            };
            switch (which) {
            case TAlign::alTop: set(left, top, right - left, h); top += h; break;
            case TAlign::alBottom: set(left, bottom - h, right - left, h); bottom -= h; break;
            case TAlign::alLeft: set(left, top, w, bottom - top); left += w; break;
            case TAlign::alRight: set(right - w, top, w, bottom - top); right -= w; break;
            // Takes nothing off the area, so several alClient children get the same bounds.
            case TAlign::alClient: set(left, top, right - left, bottom - top); break;
            case TAlign::alNone: break;
            }
        }
    };
    // Top and bottom go before left and right and so span the full width. Children with the same
    // alignment are placed in list order, the first nearest the edge.
    for (TAlign a : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) place(a);
    aligning_ = false;
}
