#pragma once

#include "toolkit/Bitmap.h"
#include "toolkit/Control.h"

class TButton : public TWinControl {
    TOOLKIT_CLASS(TButton)

public:
    explicit TButton(TComponent* AOwner);
};

// Radio buttons with the same parent exclude one another. OnClick runs only
// when a button goes from unchecked to checked, and not while its state is
// being read from a layout or a record.
class TRadioButton : public TWinControl {
    TOOLKIT_CLASS(TRadioButton)

public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const { return checked_; }
    void SetChecked(bool value);

private:
    bool checked_ = false;
};

// A flat button with a picture, drawn on its parent; never takes the focus.
class TSpeedButton : public TGraphicControl {
    TOOLKIT_CLASS(TSpeedButton)

public:
    explicit TSpeedButton(TComponent* AOwner);
    TBitmap* Glyph() const { return glyph_.get(); }

private:
    std::unique_ptr<TBitmap> glyph_;
};
