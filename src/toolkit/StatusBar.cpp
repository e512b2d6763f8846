/*
 * Publishes the status bar's properties and passes changes of its text or its mode on through
 * Notify. Both setters send the same StatusText notice, which carries no value, and store the new
 * state first so that it can be read back.
 */
#include "toolkit/StatusBar.h"

#include "toolkit/ControlProps.h"

TOOLKIT_CLASS_INFO(TStatusPanels, TPersistent)

TOOLKIT_CLASS_INFO(TStatusBar, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        FontProp(),
        Obj("Panels", &TStatusBar::Panels, TPropKind::Collection),
        ParentFontProp(),
        Bool("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, std::nullopt),
        Str("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText),
        VisibleProp(),
    };
})

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), panels_(std::make_unique<TStatusPanels>()) {
    SetBounds(0, 0, 0, 19);
    SetTabStop(false);
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimplePanel(bool value) {
    // Unlike the text, a mode set to its present value sends no notice.
    if (value == simple_panel_) return;
    simple_panel_ = value;
    Notify(TPeerAspect::StatusText);
}

void TStatusBar::SetSimpleText(const std::string& value) {
    // The same text again is told again: a screen reader hears each selection.
    simple_text_ = value;
    Notify(TPeerAspect::StatusText);
}
