/*
 * Implements the single-line edit and the memos, with their published properties. A memo's lines
 * have no storage of their own: TMemoLines splits the control's text on each call, and a change
 * joins the lines again, stores them through SetText and then calls Changed. TMemoLines refers
 * back to the memo that owns it.
 */
#include "toolkit/Edit.h"

#include "toolkit/ControlProps.h"

// The numbers are the places of the values in TScrollStyle, so a change of order there must be
// made here too.
const TTypeInfo ScrollStyleType{"TScrollStyle",
                                {{"ssNone", 0}, {"ssHorizontal", 1}, {"ssVertical", 2}, {"ssBoth", 3}}, 0, 3};

TOOLKIT_CLASS_INFO(TEdit, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        Bool("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize, true),
        FontProp(),
        ParentFontProp(),
        TabOrderProp(),
        TextProp(),
        VisibleProp(),
        Event("OnChange", &TEdit::SetOnChange),
    };
})

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 121, 21); }

void TEdit::FontChanged() {
    TWinControl::FontChanged();
    // While the control is loading, its height is left as it is. Without a widget set there is
    // nothing to measure the font with.
    if (!auto_size_ || Loading() || !HasWidgetSet()) return;
    // The text's height and the border above and below it: 21 pixels for an
    // 8-point font, as the layouts place their edits.
    constexpr int kBorders = 8;
    // Measures a fixed "0", so the height depends on the font and not on what is typed: a text
    // height of 13 gives 13 + 8 = 21.
    SetHeight(WidgetSet().TextExtent(*Font(), "0").Height + kBorders);
}

void TEdit::UserEdited(const std::string& text) {
    // The same text again raises no OnChange. Otherwise the text is stored first, so that a
    // handler reading Text finds the new one.
    if (text == Text()) return;
    SetText(text);
    if (OnChange) OnChange(this);
}

TOOLKIT_CLASS_INFO(TMemoLines, TStrings)

namespace {

constexpr std::string_view kBreak = "\r\n";

// A text's lines; a line break at the very end starts no further line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // "a\r\nb" gives "a" and "b", "a\r\n" gives only "a", "\r\n" gives one empty line, and an
        // empty text gives none. A lone "\n" is no break and stays inside its line.
        size_t end = text.find(kBreak, start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + kBreak.size();
    }
    return lines;
}

// Ends every line with a break, the last one too, so a text that goes through SplitLines and back
// gains a final break if it had none.
std::string JoinLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const auto& l : lines) size += l.size() + kBreak.size();
    std::string text;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += kBreak;
    }
    return text;
}

bool EndsWithBreak(const std::string& text) {
    return text.size() >= kBreak.size() && text.compare(text.size() - kBreak.size(), kBreak.size(), kBreak) == 0;
}

}  // namespace

// Splits the whole text for each call, as Get does; a loop over many lines does better with one
// call of Texts.
int TMemoLines::Count() const { return static_cast<int>(SplitLines(memo_.Text()).size()); }

std::string TMemoLines::Get(int index) const {
    auto lines = SplitLines(memo_.Text());
    CheckIndex(index, static_cast<int>(lines.size()));
    return lines[static_cast<size_t>(index)];
}

// Memo lines carry no objects: a valid index gives null, and InsertObject drops the object it is
// handed.
TObject* TMemoLines::GetObject(int index) const {
    CheckIndex(index, Count());
    return nullptr;
}

void TMemoLines::InsertObject(int index, const std::string& text, TObject*) {
    std::string all = memo_.Text();
    auto lines = SplitLines(all);
    // One more than the count is allowed, because an index equal to the number of lines appends.
    CheckIndex(index, static_cast<int>(lines.size()) + 1);
    if (static_cast<size_t>(index) == lines.size()) {
        // Appending after a last line that the user left unterminated ends
        // that line first, so the new line stands on a line of its own.
        if (all.empty() || EndsWithBreak(all)) all += text + std::string(kBreak);
        else all += std::string(kBreak) + text;
        // The text is extended rather than joined anew, which keeps its ending: "a\r\n" plus "b"
        // becomes "a\r\nb\r\n", while "a" plus "b" becomes "a\r\nb".
        memo_.SetText(all);
    } else {
        lines.insert(lines.begin() + index, text);
        memo_.SetText(JoinLines(lines));
    }
    Changed({TStringsChange::Inserted, index});
}

void TMemoLines::Delete(int index) {
    auto lines = SplitLines(memo_.Text());
    CheckIndex(index, static_cast<int>(lines.size()));
    lines.erase(lines.begin() + index);
    memo_.SetText(JoinLines(lines));
    Changed({TStringsChange::Deleted, index});
}

void TMemoLines::Clear() {
    memo_.SetText("");
    Changed({TStringsChange::Reset});
}

std::vector<std::string> TMemoLines::Texts() const { return SplitLines(memo_.Text()); }

void TMemoLines::SetTexts(const std::vector<std::string>& texts) {
    memo_.SetText(JoinLines(texts));
    Changed({TStringsChange::Reset});
}

TOOLKIT_CLASS_INFO(TCustomMemo, TWinControl, [] {
    using namespace props;
    return std::vector<TPropInfo>{
        FontProp(),
        Obj("Lines", &TCustomMemo::Lines),
        ParentFontProp(),
        Enum("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ScrollStyleType,
             std::optional(TScrollStyle::ssNone)),
        TabOrderProp(),
        VisibleProp(),
    };
})

TOOLKIT_CLASS_INFO(TMemo, TCustomMemo)

TOOLKIT_CLASS_INFO(TRichEdit, TCustomMemo)

TCustomMemo::TCustomMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TMemoLines>(*this)) {
    SetBounds(0, 0, 185, 89);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
    // An unchanged value returns here, so the peer is notified only of a real change.
    if (value == scroll_bars_) return;
    scroll_bars_ = value;
    Notify(TPeerAspect::ScrollBars);
}
