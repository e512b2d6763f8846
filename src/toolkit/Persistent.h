#pragma once

#include "toolkit/Object.h"

// An object whose state can be written and read through its properties.
class TPersistent : public TObject {
    TOOLKIT_CLASS(TPersistent)
};
