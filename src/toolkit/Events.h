#pragma once
// Event types of the toolkit's controls and forms.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

class TObject;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;

// The arrow keys' codes, as the platform the program was made for numbers them.
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// Key: a letter or digit as its upper-case character, or one of the arrow keys below.
using TShortCutEvent = std::function<void(TObject* Sender, int Key, TShiftState Shift, bool& Handled)>;

// A handler as a form's layout binds it by name.
using THandler = std::variant<TNotifyEvent, TMouseEvent, TCloseEvent>;
enum class TMethodType { Notify, Mouse, Close };

// A handler's method type is its place in THandler.
static_assert(std::variant_size_v<THandler> == 3, "a method type for each kind of handler");
static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(TMethodType::Notify), THandler>, TNotifyEvent>);
static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(TMethodType::Mouse), THandler>, TMouseEvent>);
static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(TMethodType::Close), THandler>, TCloseEvent>);

template <class H>
constexpr TMethodType MethodTypeOf() {
    if constexpr (std::is_same_v<H, TMouseEvent>) return TMethodType::Mouse;
    else if constexpr (std::is_same_v<H, TCloseEvent>) return TMethodType::Close;
    else return TMethodType::Notify;
}

inline TMethodType MethodTypeOf(const THandler& h) { return static_cast<TMethodType>(h.index()); }
