#pragma once

#include "toolkit/Component.h"

#include <cstdint>
#include <vector>

// The record of one component, written as the root of its own stream with no
// ancestor: its published properties that differ from their defaults, then the
// entries its parts define for themselves. Events are never written.
std::vector<uint8_t> EncodeRecord(const TComponent& component);
