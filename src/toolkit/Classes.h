#pragma once
// The control classes that layouts may name, and how each is made.

#include <string_view>

class TComponent;
class TMetaClass;

struct TCreatableClass {
    const TMetaClass* Class;
    TComponent* (*Create)(TComponent* owner);
};

// The creatable class of that name, ignoring case, or null.
const TCreatableClass* FindCreatableClass(std::string_view className);
