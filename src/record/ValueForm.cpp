/*
 * Turns the value code a value carries into a named form and back. FormOf asks the encoder's own
 * functions which code they give, so the answer follows their choice; SetForm stores a code in the
 * value's Code field, where -1 leaves the choice to the encoder.
 */
#include "record/ValueForm.h"

#include "record/Encoder.h"
#include "record/ValueCode.h"

#include <iterator>

namespace {

TValueForm FormOfCode(uint8_t code) {
    switch (static_cast<ValueCode>(code)) {
    case ValueCode::Int8: return TValueForm::Int8;
    case ValueCode::Int16: return TValueForm::Int16;
    case ValueCode::Int32: return TValueForm::Int32;
    case ValueCode::Int64: return TValueForm::Int64;
    case ValueCode::LString: return TValueForm::LongText;
    case ValueCode::Extended: return TValueForm::Extended;
    case ValueCode::Single: return TValueForm::Single;
    case ValueCode::Date: return TValueForm::Date;
    default: return TValueForm::Chosen;
    }
}

}  // namespace

TValueForm FormOf(const TValue& v) {
    switch (v.Kind) {
    case TValueKind::Integer:
    case TValueKind::Int64: {
        uint8_t code = v.Kind == TValueKind::Int64 ? static_cast<uint8_t>(ValueCode::Int64) : CodeOfInteger(v.Integer, v.Code);
        // An Int64 value is compared in the same way, so it is Chosen only if its number alone
        // would also get the Int64 code.
        return code == CodeOfInteger(v.Integer) ? TValueForm::Chosen : FormOfCode(code);
    }
    case TValueKind::String:
        // At 256 bytes the length no longer fits in one byte, so the long code is no choice there
        // and needs no name.
        return v.Code == static_cast<int>(ValueCode::LString) && v.Bytes().size() <= 255 ? TValueForm::LongText
                                                                                      : TValueForm::Chosen;
    case TValueKind::Float:
    case TValueKind::Date: return FormOfCode(EncodeValue(v)[0]);
    default: return TValueForm::Chosen;
    }
}

void SetForm(TValue& v, TValueForm form) {
    static constexpr ValueCode kCodes[] = {ValueCode::Null, ValueCode::Int8, ValueCode::Int16, ValueCode::Int32,
                                           ValueCode::Int64, ValueCode::LString, ValueCode::Extended,
                                           ValueCode::Single, ValueCode::Date};
    // The table is indexed by form, so its order must follow TValueForm. This checks the length
    // alone: two entries swapped would still compile.
    static_assert(std::size(kCodes) == static_cast<size_t>(TValueForm::Date) + 1);
    if (form == TValueForm::Chosen) {
        v.Code = -1;
        return;
    }
    v.Code = static_cast<int16_t>(kCodes[static_cast<size_t>(form)]);
    if (form == TValueForm::Int64) v.Kind = TValueKind::Int64;
}
