#pragma once

#include "toolkit/Control.h"

// A frame with a caption around a group of controls; radio buttons placed on
// it form one group.
class TGroupBox : public TWinControl {
    TOOLKIT_CLASS(TGroupBox)

public:
    explicit TGroupBox(TComponent* AOwner);
};
