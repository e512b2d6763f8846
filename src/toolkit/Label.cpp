#include "toolkit/Label.h"

#include "toolkit/ControlProps.h"

const TMetaClass& TLabel::StaticClass() {
    static const TMetaClass cls(
        "TLabel", &TGraphicControl::StaticClass(), [](TComponent* o) -> TComponent* { return new TLabel(o); }, [] {
            using namespace props;
            return std::vector<TPropInfo>{
                Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
                CaptionProp(),
                FontProp(),
                ParentFontProp(),
                VisibleProp(),
                OnClickProp(),
            };
        });
    return cls;
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TLabel::SetAutoSize(bool value) {
    if (value == auto_size_) return;
    auto_size_ = value;
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!auto_size_ || Loading() || !HasWidgetSet()) return;
    TSize size = WidgetSet().TextExtent(*Font(), Caption());
    SetBounds(Left(), Top(), size.Width, size.Height);
}
