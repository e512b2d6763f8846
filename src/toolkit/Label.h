#pragma once

#include "toolkit/Control.h"

#include <optional>
#include <string>

// A caption drawn on its parent. With AutoSize on it takes the size of its
// caption on one line in its own font; its left and top edges stay.
class TLabel : public TGraphicControl {
    TOOLKIT_CLASS(TLabel)

public:
    explicit TLabel(TComponent* AOwner);

    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool value);

protected:
    void AdjustSize() override;

private:
    // The last caption measured, in the font it was measured in: a load sets
    // the same caption and font again and again, and a label is not measured
    // again for them.
    struct TMeasured {
        std::string Caption;
        std::string FontName;
        int FontHeight;
        TFontStyles FontStyle;
        TFontPitch FontPitch;
        TFontCharset FontCharset;
        TSize Size;
    };
    TSize TextSize();

    bool auto_size_ = true;
    std::optional<TMeasured> measured_;
};
