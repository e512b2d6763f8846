/*
 * Sizes a label to its caption while AutoSize is on. AdjustSize asks TextSize for the extent, and
 * TextSize goes to the widget set only when the caption or a font attribute differs from the last
 * measurement.
 */
#include "toolkit/Label.h"

#include "toolkit/ControlProps.h"

TOOLKIT_CLASS_INFO(TLabel, TGraphicControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
        CaptionProp(),
        FontProp(),
        ParentFontProp(),
        VisibleProp(),
        OnClickProp(),
    };
})

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TLabel::SetAutoSize(bool value) {
    if (value == auto_size_) return;
    auto_size_ = value;
    Revise();
    // Turning AutoSize off leaves the current size, since AdjustSize then returns at once.
    AdjustSize();
}

void TLabel::AdjustSize() {
    // Measuring needs a widget set, and during a load the caption and font may still change.
    if (!auto_size_ || Loading() || !HasWidgetSet()) return;
    TSize size = TextSize();
    SetBounds(Left(), Top(), size.Width, size.Height);
}

TSize TLabel::TextSize() {
    const TFont& f = *Font();
    const std::string& caption = Text();
    // Colour is not compared, because it does not alter the extent of the text.
    if (!measured_ || measured_->Caption != caption || measured_->FontName != f.Name() ||
        measured_->FontHeight != f.Height() || measured_->FontStyle != f.Style() || measured_->FontPitch != f.Pitch() ||
        measured_->FontCharset != f.Charset())
        measured_ = TMeasured{caption, f.Name(), f.Height(), f.Style(), f.Pitch(), f.Charset(),
                              WidgetSet().TextExtent(f, caption)};
    return measured_->Size;
}
