#pragma once
// The forms a value takes in a record where its kind has more than one: an
// integer's width, a short text written with a long one's length, a
// number's bytes. A text that shows a value names its form without knowing
// the byte codes.

#include "record/Value.h"

#include <cstdint>

enum class TValueForm : uint8_t {
    Chosen,    // the one the encoder chooses for the kind and payload
    Int8,
    Int16,
    Int32,
    Int64,
    LongText,  // a text of at most 255 bytes with a 4-byte length
    Extended,  // a number in its 10 bytes
    Single,    // a number in 4 bytes
    Date,      // a date in the 8 bytes of a double
};

// The form the encoder writes the value in: Chosen where the encoder would
// write the same bytes for the kind and payload alone. A Float or Date always
// has its form named, Extended for a number the encoder writes in 10 bytes.
TValueForm FormOf(const TValue& value);
// The value to be written in that form; the caller has checked that the
// payload fits it. An Int64 form makes the value an Int64.
void SetForm(TValue& value, TValueForm form);
