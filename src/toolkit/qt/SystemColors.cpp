/*
 * Turns a stored colour into the one to show. A value with SystemColorFlag set is looked up in a
 * table, checked at compile time, that gives a palette role, and the palette then supplies the
 * colour. A value without the flag is split into its red, green and blue bytes.
 */
#include "toolkit/qt/SystemColors.h"

#include <array>
#include <iterator>

namespace {

struct TRoleOf {
    TSystemColor color;
    QPalette::ColorRole role;
};

// Each desktop colour with the palette's role of the same meaning. Faces and
// backgrounds take the palette's background roles and texts its text roles,
// so that the two stay readable on each other under any theme.
constexpr TRoleOf kRoles[] = {
    {TSystemColor::ScrollBar, QPalette::Button},
    {TSystemColor::Background, QPalette::Dark},
    {TSystemColor::ActiveCaption, QPalette::Highlight},
    {TSystemColor::InactiveCaption, QPalette::Mid},
    {TSystemColor::Menu, QPalette::Window},
    {TSystemColor::Window, QPalette::Base},
    {TSystemColor::WindowFrame, QPalette::Shadow},
    {TSystemColor::MenuText, QPalette::WindowText},
    {TSystemColor::WindowText, QPalette::WindowText},
    {TSystemColor::CaptionText, QPalette::HighlightedText},
    {TSystemColor::ActiveBorder, QPalette::Button},
    {TSystemColor::InactiveBorder, QPalette::Button},
    {TSystemColor::AppWorkSpace, QPalette::Mid},
    {TSystemColor::Highlight, QPalette::Highlight},
    {TSystemColor::HighlightText, QPalette::HighlightedText},
    {TSystemColor::BtnFace, QPalette::Button},
    {TSystemColor::BtnShadow, QPalette::Dark},
    {TSystemColor::GrayText, QPalette::PlaceholderText},
    {TSystemColor::BtnText, QPalette::ButtonText},
    {TSystemColor::InactiveCaptionText, QPalette::WindowText},
    {TSystemColor::BtnHighlight, QPalette::Light},
    {TSystemColor::DkShadow3D, QPalette::Shadow},
    {TSystemColor::Light3D, QPalette::Midlight},
    {TSystemColor::InfoText, QPalette::ToolTipText},
    {TSystemColor::InfoBk, QPalette::ToolTipBase},
    {TSystemColor::HotLight, QPalette::Link},
    {TSystemColor::GradientActiveCaption, QPalette::Highlight},
    {TSystemColor::GradientInactiveCaption, QPalette::Mid},
    {TSystemColor::MenuHighlight, QPalette::Highlight},
    {TSystemColor::MenuBar, QPalette::Window},
};

// Strictly rising values also rule out duplicates, since an equal neighbour fails the test just as
// a smaller one does.
constexpr bool EachColorOnceInOrder() {
    for (size_t i = 1; i < std::size(kRoles); ++i)
        if (static_cast<int>(kRoles[i - 1].color) >= static_cast<int>(kRoles[i].color)) return false;
    return true;
}
static_assert(std::size(kRoles) == SystemColorCount && EachColorOnceInOrder(),
              "every desktop colour has exactly one role");

}  // namespace

// An empty result has two meanings, a plain colour or a flagged value that matches no row, so a
// caller that must tell them apart tests the flag itself, as ShownColor does.
std::optional<QPalette::ColorRole> SystemColorRole(TColor color) {
    auto bits = static_cast<uint32_t>(color);
    if (!(bits & SystemColorFlag)) return std::nullopt;
    for (const TRoleOf& entry : kRoles)
        if (bits == static_cast<uint32_t>(SystemColor(entry.color))) return entry.role;
    return std::nullopt;
}

std::optional<QColor> ShownColor(TColor color, const QPalette& palette) {
    if (std::optional<QPalette::ColorRole> role = SystemColorRole(color)) return palette.color(*role);
    // This must come before the bytes are split, or an unknown flagged value would be shown as an
    // arbitrary colour made from its low bits.
    if (static_cast<uint32_t>(color) & SystemColorFlag) return std::nullopt;
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. Bits above the lowest
    // 24 are ignored.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
