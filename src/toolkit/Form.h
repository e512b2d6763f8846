#pragma once
// Top-level windows. A form's Width and Height are its outer size.

#include "toolkit/Control.h"

#include <functional>
#include <initializer_list>
#include <string>

// Binds a form's member to the component of that name in its layout.
struct TMemberBinding {
    std::string Name;
    const TMetaClass* Class;
    std::function<void(TComponent*)> Bind;
};

template <class T>
TMemberBinding Member(std::string name, T*& field) {
    return {std::move(name), &T::StaticClass(), [&field](TComponent* c) { field = static_cast<T*>(c); }};
}

// A handler that the layout names, bound to a method of the form.
struct THandlerBinding {
    std::string Name;
    THandler Handler;
};

template <class F>
THandlerBinding Handler(std::string name, F* form, void (F::*method)(TObject*)) {
    return {std::move(name), TNotifyEvent([form, method](TObject* s) { (form->*method)(s); })};
}

template <class F>
THandlerBinding Handler(std::string name, F* form, void (F::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
    return {std::move(name), TMouseEvent([form, method](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                (form->*method)(s, b, sh, x, y);
            })};
}

template <class F>
THandlerBinding Handler(std::string name, F* form, void (F::*method)(TObject*, TCloseAction&)) {
    return {std::move(name),
            TCloseEvent([form, method](TObject* s, TCloseAction& a) { (form->*method)(s, a); })};
}

class TForm : public TWinControl {
    TOOLKIT_CLASS(TForm)

public:
    // What the window's frame takes of its outer size: a 4-pixel border on
    // each side, and the 19-pixel caption above.
    static constexpr TSize kFrame{8, 27};

    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TRect ClientRect() const override {
        return {0, 0, ClampedInt(int64_t{Width()} - kFrame.Width), ClampedInt(int64_t{Height()} - kFrame.Height)};
    }

    // Showing a hidden form runs OnShow and activates it; a visible form is left alone.
    void SetVisible(bool value) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Asks OnClose; the main form then ends the program, any other form hides.
    void Close();

    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    void SetOnShow(TNotifyEvent handler) { OnShow = std::move(handler); }
    void SetOnClose(TCloseEvent handler) { OnClose = std::move(handler); }

    // A key pressed with Ctrl held that no control of the form took for
    // itself, and an arrow key pressed with Alt and Shift held, before the
    // focused control sees it; true when OnShortCut handled it.
    TShortCutEvent OnShortCut;
    bool ShortCut(int key, TShiftState shift);

    // Tells a screen reader what a step did that shows no text of its own,
    // once, while the window shows; nothing shows on the screen.
    void Announce(const std::string& text) const;

    // The window's controls get their widgets when it first shows, or when
    // something asks for one of them before that (its accessible tree, a
    // picture of it): a window that was never on screen costs the display only
    // its own widget.
    void ControlPeersNeeded();

    // The windowed controls in the order the Tab key visits them.
    std::vector<TWinControl*> TabChain() const;
    // What the peer reports when the user moves or resizes the window.
    void UserMoved(int left, int top);
    void UserResized(int clientWidth, int clientHeight);

protected:
    // Builds the form from its layout in the program's resources: creates the
    // components, binds the members by name and the events by handler name.
    void ReadLayout(const std::string& resource, std::initializer_list<TMemberBinding> members,
                    std::initializer_list<THandlerBinding> handlers);

private:
    TColor color_ = clBtnFace;
    bool control_peers_made_ = false;
};
