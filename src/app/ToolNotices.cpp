/*
 * Builds the sentences the tool shows or speaks, from a control's current state or from a text
 * handed in. The functions change nothing and can be nested: UndoneText(PlaceText(control)) gives
 * "Undone: Button1 is at (240, 224)", which is why the inner texts end without a full stop.
 */
#include "app/ToolNotices.h"

#include "toolkit/Font.h"
#include "toolkit/SysUtils.h"

#include <iterator>

const char* const kNothingToUndo = "Nothing to undo";
const char* const kNothingToRedo = "Nothing to redo";

std::string PlaceText(const TControl& control) {
    return control.Name() + " is at (" + IntToStr(control.Left()) + ", " + IntToStr(control.Top()) + ")";
}

std::string SizeText(const TControl& control) {
    return control.Name() + " is " + IntToStr(control.Width()) + " by " + IntToStr(control.Height());
}

std::string FontStyleText(const TControl& control) {
    // Indexed by TFontStyle, so the words must stand in the order of the enumeration; the
    // assertion below checks only their number.
    static const char* const kStyleWords[] = {"bold", "italic", "underlined", "struck out"};
    static_assert(std::size(kStyleWords) == fsStrikeOut + 1, "a word for each font style");
    std::string words;
    TFontStyles style = control.Font()->Style();
    // Goes by the enumeration, so a bold and underlined font reads "bold and underlined" in
    // whichever order the styles were set.
    for (int s = fsBold; s <= fsStrikeOut; ++s) {
        if (!(style & StyleBit(static_cast<TFontStyle>(s)))) continue;
        if (!words.empty()) words += " and ";
        words += kStyleWords[s];
    }
    return control.Name() + "'s font is " + (words.empty() ? "normal" : words);
}

std::string FontSizeText(const TControl& control) {
    return control.Name() + "'s font size is " + IntToStr(control.Font()->Size());
}

std::string ChangeText(const TControl& control) { return "a change to " + control.Name(); }

std::string UndoneText(const std::string& state) { return "Undone: " + state; }

std::string RedoneText(const std::string& state) { return "Redone: " + state; }

std::string LoadStepText(const std::string& fileName) { return "the Load of " + fileName; }

std::string SavedText(const std::string& fileName) { return "Saved the layout to " + fileName; }

std::string LoadedText(const std::string& fileName) { return "Loaded the layout from " + fileName; }
