/*
 * Gives three kinds of button their published properties, their starting sizes and, for radio
 * buttons, the exclusive choice. Checking a radio button stores the state, tells the display,
 * unchecks the siblings and then runs the click. A speed button owns its picture and passes the
 * picture's changes on as its own glyph change.
 */
#include "toolkit/Buttons.h"

#include "toolkit/ControlProps.h"

TOOLKIT_CLASS_INFO(TButton, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{CaptionProp(), FontProp(), ParentFontProp(), TabOrderProp(), VisibleProp(), OnClickProp()};
})

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 75, 25); }

TOOLKIT_CLASS_INFO(TRadioButton, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        CaptionProp(),
        Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked, false),
        FontProp(),
        ParentFontProp(),
        TabOrderProp(),
        Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false),
        VisibleProp(),
        OnClickProp(),
    };
})

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 113, 17);
    // TWinControl starts with the tab stop on; an unchecked button has none, which is also the
    // default listed for TabStop above.
    SetTabStop(false);
}

void TRadioButton::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    // Only the checked button of a group is reached with the Tab key.
    SetTabStop(value);
    Notify(TPeerAspect::Checked);
    // Unchecking ends here, so the SetChecked(false) calls on siblings neither come back to this
    // button nor run a click.
    if (!value) return;
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    }
    // Comes last, so that the handler finds the siblings already unchecked.
    if (!Loading()) Click();
}

TOOLKIT_CLASS_INFO(TSpeedButton, TGraphicControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        CaptionProp(), FontProp(), Obj("Glyph", &TSpeedButton::Glyph), ParentFontProp(), VisibleProp(), OnClickProp(),
    };
})

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 23, 22);
    glyph_->OnChange = [this] { Notify(TPeerAspect::Glyph); };
}
