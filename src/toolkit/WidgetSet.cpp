/*
 * Holds a pointer to the installed widget set and never deletes it; InstallWidgetSet must come
 * before WidgetSet.
 */
#include "toolkit/WidgetSet.h"

#include <cassert>

namespace {
TWidgetSet* installed = nullptr;
}

void InstallWidgetSet(TWidgetSet* widgets) { installed = widgets; }

TWidgetSet& WidgetSet() {
    assert(installed && "no widget set installed");
    return *installed;
}

bool HasWidgetSet() { return installed != nullptr; }
