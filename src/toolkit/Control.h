#pragma once
// Controls: components with a place on a window, a font and a text.

#include "toolkit/Component.h"
#include "toolkit/Events.h"
#include "toolkit/Font.h"
#include "toolkit/Types.h"
#include "toolkit/WidgetSet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWinControl;
class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
    TOOLKIT_CLASS(TControl)

public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form the control stands on, or the control itself when it is one.
    TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    // The area children are placed in, in the control's own coordinates.
    virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
    int ClientWidth() const { return ClientRect().Right; }
    int ClientHeight() const { return ClientRect().Bottom; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);

    // A disabled control shows greyed and takes no input, nor do the controls
    // in it. Nothing of it is stored: no window of the program is disabled
    // by its layout.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Whether the user can act on it when its window is on screen: it and each parent enabled.
    bool EnabledAll() const;

    // Marked on screen as the one the user is working on; how it looks is the
    // display's. It is no state of the control: nothing of it is stored.
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool value);

    // What a tooltip and a screen reader say of the control beside its name,
    // such as the keys that do what it does. Not published: no layout and no
    // record holds it.
    const std::string& Hint() const;
    void SetHint(const std::string& value);

    TFont* Font() const { return &font_; }
    bool ParentFont() const { return parent_font_; }
    void SetParentFont(bool value);
    bool StoresFont() const { return !parent_font_; }

    std::string Caption() const { return text_; }
    void SetCaption(const std::string& value) { SetText(value); }
    std::string Text() const { return text_; }
    virtual void SetText(const std::string& value);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseUp;
    void SetOnClick(TNotifyEvent handler) { OnClick = std::move(handler); }
    void SetOnMouseUp(TMouseEvent handler) { OnMouseUp = std::move(handler); }

    virtual void Click();
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

    void Loaded() override;

    // A control has a peer, and so a widget, once it is visible on a parent
    // that has one, from the first time its window needs its controls' widgets
    // (TForm::ControlPeersNeeded) or from the first time it is on screen: a
    // control that was never visible (the tool's hidden lists) costs the
    // display nothing.
    TControlPeer* Peer() const { return peer_.get(); }
    // Whether it is on screen when its window is: it and each parent visible.
    bool Showing() const;
    // Makes the missing peers of this control and of its visible children, when it is on screen.
    void CreatePeers() { MakePeers(false); }
    void DestroyPeers();

protected:
    // Tells the peer and the listeners, and raises the revision.
    void Notify(TPeerAspect aspect);
    virtual void FontChanged();
    virtual void TextChanged();
    virtual void BoundsChanged() {}
    // A control that sizes itself to its content does it here.
    virtual void AdjustSize() {}
    void TakeParentFont();
    // whileHidden: also below a window that is not on screen.
    virtual void MakePeers(bool whileHidden);

private:
    friend class TWinControl;
    friend class TFont;  // a control's font tells it of each change

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TAlign align_ = TAlign::alNone;
    bool visible_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    std::unique_ptr<std::string> hint_;  // none: no hint, as most controls have
    // Part of the control itself, made and freed with it; handed out for
    // change even from a const control, as the object a property holds.
    mutable TFont font_;
    bool parent_font_ = true;
    bool taking_parent_font_ = false;
    std::string text_;
    std::unique_ptr<TControlPeer> peer_;
};

// A control that is a window of its own: it holds child controls and takes
// part in the tab order of its parent.
class TWinControl : public TControl {
    TOOLKIT_CLASS(TWinControl)

public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(ControlList().size()); }
    TControl* Controls(int index) const { return ControlList().at(static_cast<size_t>(index)); }

    // The place among the parent's windowed children; -1 without a parent.
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int value);
    int TabListCount() const { return static_cast<int>(TabList().size()); }
    TWinControl* TabListItem(int index) const { return TabList().at(static_cast<size_t>(index)); }
    bool TabStop() const { return tab_stop_; }
    void SetTabStop(bool value);

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void MakePeers(bool whileHidden) override;
    void FontChanged() override;
    // Places the children that are aligned to an edge.
    void AlignControls();

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // The first child after this one whose peer is made, for a new peer to go below.
    const TControlPeer* NextPeerAfter(const TControl* control) const;

    // The lists of a window that holds children, made with its first child:
    // most windowed controls (buttons, fields) never hold one.
    struct TChildLists {
        std::vector<TControl*> Controls;
        std::vector<TWinControl*> TabList;
    };
    const std::vector<TControl*>& ControlList() const;
    const std::vector<TWinControl*>& TabList() const;
    TChildLists& Lists();

    std::unique_ptr<TChildLists> lists_;
    int tab_order_ = -1;
    bool tab_stop_ = true;
    bool aligning_ = false;
};

// A control drawn on its parent, with no window of its own.
class TGraphicControl : public TControl {
    TOOLKIT_CLASS(TGraphicControl)

public:
    using TControl::TControl;
};

// Told of every change that a control's peer is told of, once the peer has
// been: for views of the program's state that are not the control's own (a
// list of what changed, a script listening on the session bus). A listener
// must not change controls.
using TControlChangeListener = std::function<void(const TControl& control, TPeerAspect aspect)>;
// Returns the number that takes the listener off again.
int AddControlChangeListener(TControlChangeListener listener);
void RemoveControlChangeListener(int number);

// The test that the tool uses: the control when the component is one.
TControl* AsControl(TComponent* component);
