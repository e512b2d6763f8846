#pragma once
// The published properties that several control classes share. Each class
// still lists its own in record order; these only spell each one once.

#include "toolkit/Control.h"
#include "toolkit/TypInfo.h"

namespace props {

inline TPropInfo CaptionProp() { return Str("Caption", &TControl::Caption, &TControl::SetCaption); }
inline TPropInfo TextProp() { return Str("Text", &TControl::Text, &TControl::SetText); }
inline TPropInfo FontProp() { return StoredIf(Obj("Font", &TControl::Font), &TControl::StoresFont); }
inline TPropInfo ParentFontProp() { return Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true); }
inline TPropInfo VisibleProp() { return Bool("Visible", &TControl::Visible, &TControl::SetVisible, true); }
inline TPropInfo TabOrderProp() { return Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1); }
inline TPropInfo OnClickProp() { return Event("OnClick", &TControl::SetOnClick); }
inline TPropInfo OnMouseUpProp() { return Event("OnMouseUp", &TControl::SetOnMouseUp); }

}  // namespace props
