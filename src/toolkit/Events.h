#pragma once
// Event types of the toolkit's controls and forms.

#include <cstdint>
#include <functional>
#include <variant>

class TObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// Key: a letter or digit as its upper-case character.
using TShortCutEvent = std::function<void(TObject* Sender, int Key, TShiftState Shift, bool& Handled)>;

// A handler as a form's layout binds it by name.
using THandler = std::variant<TNotifyEvent, TMouseEvent, TCloseEvent>;
enum class TMethodType { Notify, Mouse, Close };

template <class H>
constexpr TMethodType MethodTypeOf() {
    if constexpr (std::is_same_v<H, TMouseEvent>) return TMethodType::Mouse;
    else if constexpr (std::is_same_v<H, TCloseEvent>) return TMethodType::Close;
    else return TMethodType::Notify;
}

inline TMethodType MethodTypeOf(const THandler& h) { return static_cast<TMethodType>(h.index()); }
