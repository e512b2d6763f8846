/*
 * Keeps a window hidden until shown, runs its show and close handlers, and converts between outer
 * size and the client size a peer reports. Show and Hide go through SetVisible, which has
 * ControlPeersNeeded make the controls' widgets before the window appears. Close asks OnClose,
 * then hides the form or ends the program. ReadLayout fills a form from a layout resource.
 */
#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "toolkit/ControlProps.h"
#include "toolkit/Layout.h"

TOOLKIT_CLASS_INFO(TForm, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        CaptionProp(),
        Int("Color", &TForm::Color, &TForm::SetColor, std::nullopt, &ColorType),
        FontProp(),
        Event("OnClose", &TForm::SetOnClose),
        Event("OnShow", &TForm::SetOnShow),
    };
})

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    TWinControl::SetVisible(false);
    SetBounds(0, 0, 320, 240);
    CreatePeers();
}

TForm::~TForm() {
    // The controls go while the form is still whole.
    DestroyComponents();
}

void TForm::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Notify(TPeerAspect::Color);
}

void TForm::SetVisible(bool value) {
    // A repeated Show ends here, so OnShow runs only on the change from hidden to visible.
    if (value == Visible()) return;
    if (value && OnShow) {
        // A failing show handler is reported, and the window still shows.
        try {
            OnShow(this);
        } catch (...) {
            if (Application) Application->HandleException();
        }
    }
    if (value) ControlPeersNeeded();
    TWinControl::SetVisible(value);
}

void TForm::Close() {
    // Without a handler the action stays caHide; a handler changes it through the reference, and
    // caNone leaves the window as it is.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application && Application->MainForm() == this) Application->Terminate();
    else Hide();
}

void TForm::Announce(const std::string& text) const {
    if (Peer() && Showing()) Peer()->Announce(text);
}

bool TForm::ShortCut(int key, TShiftState shift) {
    bool handled = false;
    if (OnShortCut) OnShortCut(this, key, shift, handled);
    return handled;
}

namespace {

// Depth first: each control is followed by its own tab list before its next sibling.
void CollectTabChain(const TWinControl& parent, std::vector<TWinControl*>& chain) {
    for (int i = 0; i < parent.TabListCount(); ++i) {
        TWinControl* c = parent.TabListItem(i);
        chain.push_back(c);
        CollectTabChain(*c, chain);
    }
}

}  // namespace

std::vector<TWinControl*> TForm::TabChain() const {
    std::vector<TWinControl*> chain;
    CollectTabChain(*this, chain);
    return chain;
}

void TForm::UserMoved(int left, int top) { SetBounds(left, top, Width(), Height()); }

void TForm::UserResized(int clientWidth, int clientHeight) {
    // A client area of 312 by 213 gives an outer size of 320 by 240; the sums are 64-bit so that
    // they are clamped and do not overflow.
    SetBounds(Left(), Top(), ClampedInt(int64_t{clientWidth} + kFrame.Width),
              ClampedInt(int64_t{clientHeight} + kFrame.Height));
}

void TForm::ReadLayout(const std::string& resource, std::initializer_list<TMemberBinding> members,
                       std::initializer_list<THandlerBinding> handlers) {
    ReadFormLayout(*this, LayoutText(resource), members, handlers, resource);
}

void TForm::ControlPeersNeeded() {
    // With no peer yet the flag stays false, so a later call can still make the widgets.
    if (control_peers_made_ || !Peer()) return;
    control_peers_made_ = true;
    MakePeers(true);
}
