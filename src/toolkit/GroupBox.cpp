#include "toolkit/GroupBox.h"

#include "toolkit/ControlProps.h"

const TMetaClass& TGroupBox::StaticClass() {
    static const TMetaClass cls(
        "TGroupBox", &TWinControl::StaticClass(),
        [] {
            using namespace props;
            return std::vector<TPropInfo>{CaptionProp(), FontProp(), ParentFontProp(), TabOrderProp(), VisibleProp()};
        });
    return cls;
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }
