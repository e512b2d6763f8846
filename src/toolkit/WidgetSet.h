#pragma once
// The display under the toolkit. The toolkit holds every control's state;
// a peer shows it on screen and reports the user's input back. One widget set
// is installed for the whole process.

#include "toolkit/Strings.h"
#include "toolkit/Types.h"

#include <functional>
#include <memory>
#include <string>

class TControl;
class TFont;

// What of a control's state changed, for its peer to show again.
enum class TPeerAspect {
    Bounds,
    Visible,
    Enabled,
    Font,
    Caption,
    Items,
    Checked,
    TabOrder,
    Parent,
    Glyph,
    Color,       // a form's background
    ScrollBars,  // a memo's
    StatusText,  // a status bar's simple text
    ItemIndex,   // a list box's highlighted item
    Highlight,   // the control is marked as the one being worked on
    Hint,        // the words a tooltip and a screen reader give the control
};

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Update(TPeerAspect aspect) = 0;
    virtual void ItemsChanged(const TStringsChange& change) { (void)change; Update(TPeerAspect::Items); }
    // The index of the first item shown, for lists that scroll.
    virtual int TopIndex() const { return 0; }
    // A view made after its later siblings' goes below them, as if made in order.
    virtual void StackUnder(const TControlPeer& sibling) { (void)sibling; }
    // Tells a screen reader the text once, wherever the focus is; nothing shows. Only a window's peer tells.
    virtual void Announce(const std::string& text) { (void)text; }
};

struct TMessageBoxRequest {
    std::string Caption;  // Big5, as every toolkit text
    std::string Text;
    bool ErrorIcon = false;
};

class TWidgetSet {
public:
    virtual ~TWidgetSet() = default;
    virtual std::unique_ptr<TControlPeer> CreatePeer(TControl& control) = 0;
    // The size of a text drawn on one line in a font.
    virtual TSize TextExtent(const TFont& font, const std::string& text) const = 0;
    // A modal box with one OK button; returns when the user dismisses it.
    virtual void ShowMessageBox(const TMessageBoxRequest& request) = 0;
    virtual void RunMessageLoop() = 0;
    // Runs work once the window has first been painted and the events that
    // were waiting then are handled: for what need not hold up its picture.
    virtual void AfterFirstPaint(TControl& window, std::function<void()> work) = 0;
    virtual void QuitMessageLoop() = 0;
};

void InstallWidgetSet(TWidgetSet* widgets);
TWidgetSet& WidgetSet();
bool HasWidgetSet();
