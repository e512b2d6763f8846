/*
 * Publishes the group box's properties to the layout reader and starts each box at 185 by 105.
 */
#include "toolkit/GroupBox.h"

#include "toolkit/ControlProps.h"

TOOLKIT_CLASS_INFO(TGroupBox, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{CaptionProp(), FontProp(), ParentFontProp(), TabOrderProp(), VisibleProp()};
})

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }
