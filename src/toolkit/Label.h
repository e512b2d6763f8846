#pragma once

#include "toolkit/Control.h"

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
    bool auto_size_ = true;
};
