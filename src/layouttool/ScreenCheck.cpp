/*
 * Loads a layout file into the live windows, compares the result with the layout they had before,
 * and words each finding as text or as JSON. ScreenProblems first notes which siblings overlap and
 * which captions fit, then loads the file, changes the fonts and measures again. Findings are
 * gathered under the window that owns the control and put out window by window. The windows keep
 * the loaded layout afterwards, so the comparison needs windows that no file has been loaded into
 * yet.
 */
#include "layouttool/ScreenCheck.h"

#include "app/Unit2.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LayoutTool.h"
#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/TextCodec.h"
#include "toolkit/WidgetSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace {

// The room a caption's text leaves for itself inside its control, the box of
// a radio button and a button's bevel taken away.
struct TCaptionRoom {
    int Width, Height;
};

// Controls without a caption of their own to show: nothing.
const TCaptionRoom* CaptionRoom(const TControl& c) {
    // Pixels added to the measured text, across and down; the first cast that matches decides.
    static const TCaptionRoom kButton{8, 4}, kRadio{17, 0}, kGroup{16, 0}, kLabel{0, 0};
    if (dynamic_cast<const TButton*>(&c)) return &kButton;
    if (dynamic_cast<const TRadioButton*>(&c)) return &kRadio;
    if (dynamic_cast<const TGroupBox*>(&c)) return &kGroup;
    if (dynamic_cast<const TLabel*>(&c)) return &kLabel;
    return nullptr;
}

std::string Utf8(const std::string& big5) { return FromBig5(big5).toStdString(); }

TRectangle PlaceOf(const TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

std::string RectText(const TRectangle& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}

std::string RectJson(const TRectangle& r) {
    return "{\"left\":" + std::to_string(r.Left) + ",\"top\":" + std::to_string(r.Top) + ",\"width\":" +
           std::to_string(r.Width) + ",\"height\":" + std::to_string(r.Height) + "}";
}

std::string Number(double v) {
    char buffer[32];
    // %g drops needless zeros, so 1.50 shows as 1.5 and 2.0 as 2, a form that is good in JSON as
    // well.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// How far a rectangle stands out of an area from 0,0: "by 256 to the right and 10 at the bottom".
std::string Overhang(const TRectangle& r, int64_t width, int64_t height) {
    std::vector<std::string> parts;
    // Left 1500 and width 200 on a width of 1600 give a right edge of 1700, told as "100 to the
    // right". A rectangle that stays inside gives an empty text.
    const int64_t right = r.Left + r.Width, bottom = r.Top + r.Height;
    if (r.Left < 0) parts.push_back(std::to_string(-r.Left) + " to the left");
    if (right > width) parts.push_back(std::to_string(right - width) + " to the right");
    if (r.Top < 0) parts.push_back(std::to_string(-r.Top) + " at the top");
    if (bottom > height) parts.push_back(std::to_string(bottom - height) + " at the bottom");
    std::string out;
    // Three parts read as "a, b and c": nothing before the first, " and " before the last, a comma
    // before those between.
    for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}

bool Leaves(const TRectangle& r, int64_t width, int64_t height) {
    // An edge that just meets the border does not leave: left 0 and width 100 fit an area 100
    // wide.
    return r.Left < 0 || r.Top < 0 || r.Left + r.Width > width || r.Top + r.Height > height;
}

TRectangle Scaled(const TRectangle& r, double scale) {
    // Rounds to the nearest whole pixel, halves away from zero: 101 at scale 1.5 is 151.5 and
    // becomes 152.
    auto s = [scale](int64_t v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * scale)); };
    return {s(r.Left), s(r.Top), s(r.Width), s(r.Height)};
}

// A control is seen when it and every control it stands on are visible.
bool Seen(const TControl& c) {
    // The walk stops at the form without asking whether the form is visible, so the controls of a
    // window that is not shown are checked too. A form passed in counts as seen.
    for (const TControl* p = &c; p && !dynamic_cast<const TForm*>(p); p = p->Parent())
        if (!p->Visible()) return false;
    return true;
}

std::string PathOf(const TControl& c) {
    if (dynamic_cast<const TForm*>(&c)) return Utf8(c.Name());
    const TComponent* owner = c.Owner();
    // A control without a name is told by its class in brackets, so that its path still says
    // something.
    std::string name = c.Name().empty() ? "(" + c.ClassName() + ")" : Utf8(c.Name());
    return owner && owner != &c ? Utf8(owner->Name()) + "." + name : name;
}

// The controls of every window in the order of the layout file.
std::vector<TControl*> AllControls() {
    std::vector<TControl*> out;
    ForEachSavedControl([&out](TControl& c) { out.push_back(&c); });
    return out;
}

// The order found here is the order in which the windows' problems are listed.
std::vector<TForm*> Windows() {
    std::vector<TForm*> out;
    for (int i = 1; i < Application->ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Application->Components(i))) out.push_back(form);
    return out;
}

bool Overlap(const TRectangle& a, const TRectangle& b) {
    // The comparisons are strict, so siblings that only touch do not overlap: one from 0 to 50 and
    // one starting at 50 are apart. A rectangle without width or height overlaps nothing.
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width &&
           a.Top < b.Top + b.Height && b.Top < a.Top + a.Height &&
           a.Width > 0 && a.Height > 0 && b.Width > 0 && b.Height > 0;
}

// Pairs of seen siblings that overlap, the one made later (shown above) first.
// Swept from left to right, so that the work grows with the pairs that overlap.
std::vector<std::pair<TControl*, TControl*>> Overlaps(const std::vector<TControl*>& controls) {
    // Each sibling keeps its index in controls, because the sort by left edge loses the order in
    // which they were made, and that order decides which of a pair is above.
    std::map<const TWinControl*, std::vector<std::pair<TControl*, size_t>>> byParent;
    for (size_t i = 0; i < controls.size(); ++i)
        if (Seen(*controls[i]) && controls[i]->Parent()) byParent[controls[i]->Parent()].push_back({controls[i], i});
    std::vector<std::pair<TControl*, TControl*>> out;
    for (auto& [parent, siblings] : byParent) {
        std::sort(siblings.begin(), siblings.end(),
                  [](const auto& a, const auto& b) { return a.first->Left() < b.first->Left(); });
        for (size_t i = 0; i < siblings.size(); ++i) {
            const TRectangle a = PlaceOf(*siblings[i].first);
            // The siblings are sorted by left edge, so the first one that starts at or past a's
            // right edge ends the search. With a at 10 and 30 wide, that is a left edge of 40.
            for (size_t j = i + 1; j < siblings.size() && siblings[j].first->Left() < a.Left + a.Width; ++j) {
                if (!Overlap(a, PlaceOf(*siblings[j].first))) continue;
                const bool iLater = siblings[i].second > siblings[j].second;
                out.push_back(iLater ? std::make_pair(siblings[i].first, siblings[j].first)
                                     : std::make_pair(siblings[j].first, siblings[i].first));
            }
        }
    }
    return out;
}

// What the caption takes, its control's bevel or box included; nothing for a control without one.
bool CaptionFits(const TControl& c, int& needWidth, int& needHeight) {
    const TCaptionRoom* room = CaptionRoom(c);
    // A control that shows no caption counts as fitting, and needWidth and needHeight stay as the
    // caller set them.
    if (!room || c.Caption().empty()) return true;
    TSize text = WidgetSet().TextExtent(*c.Font(), c.Caption());
    // A text of 40x12 on a button needs 48x16. The font is the control's present one, so the
    // answer changes after ChangeFonts.
    needWidth = text.Width + room->Width;
    needHeight = text.Height + room->Height;
    return needWidth <= c.Width() && needHeight <= c.Height();
}

void ChangeFonts(int points) {
    // Without a change no size is touched, not even one that the clamp below would move.
    if (points == 0) return;
    // Decided before any change: a control that follows its parent's font follows it through the change.
    std::vector<TControl*> own;
    // Windows and controls with a font of their own are changed directly. One that follows its
    // parent is left out, as it would otherwise get the points twice.
    for (TForm* form : Windows()) own.push_back(form);
    for (TControl* c : AllControls())
        if (!c->ParentFont()) own.push_back(c);
    for (TControl* c : own) {
        // Kept within 1 to 1000: a size of 9 with a change of -20 becomes 1.
        const int size = std::clamp(c->Font()->Size() + points, 1, 1000);
        c->Font()->SetSize(size);
    }
}

int ParseInt(const std::string& text, const char* option, int low, int high) {
    // Nine characters at most, the sign included, keep the value within the range of a long, so
    // strtol cannot overflow.
    if (text.empty() || text.size() > 9) throw EToolError{std::string("check: ") + option + " '" + text + "' is no number"};
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks and stops at the first character it cannot use, so both ends are
    // checked: " 5" and "5x" are refused, and so is a lone sign.
    if (*end != '\0' || !(text[0] == '+' || text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        throw EToolError{std::string("check: ") + option + " '" + text + "' is no number"};
    if (v < low || v > high)
        throw EToolError{std::string("check: ") + option + " " + text + " is not within " + std::to_string(low) +
                         " to " + std::to_string(high)};
    return static_cast<int>(v);
}

// Fills what the kinds share; the fields of a single kind keep their defaults until the caller
// sets them.
TScreenProblem Problem(TScreenProblemKind kind, const TControl& c) {
    TScreenProblem p;
    p.Kind = kind;
    p.Path = PathOf(c);
    p.Place = PlaceOf(c);
    return p;
}

}  // namespace

TScreenSettings ParseScreenSettings(const std::string& screen, const std::string* scale, const std::string* fontSize) {
    TScreenSettings s;
    const size_t x = screen.find('x');
    // A second x gets past this test but lands in the height, where ParseInt refuses it. A missing
    // width or height reaches ParseInt as an empty text and is refused there.
    if (x == std::string::npos || screen.find_first_not_of("0123456789x") != std::string::npos)
        throw EToolError{"check: --screen '" + screen + "' is not WIDTHxHEIGHT, such as 1600x1200"};
    s.Width = ParseInt(screen.substr(0, x), "--screen width", 1, 1000000);
    s.Height = ParseInt(screen.substr(x + 1), "--screen height", 1, 1000000);
    // A null scale or fontSize means that the option was not given, and the default of 1 or 0
    // stays.
    if (scale) {
        char* end = nullptr;
        s.Scale = std::strtod(scale->c_str(), &end);
        // strtod also reads "inf" and "nan"; a NaN would pass both range comparisons, so isfinite
        // is needed.
        if (scale->empty() || *end != '\0' || !std::isfinite(s.Scale) || s.Scale < 0.25 || s.Scale > 8)
            throw EToolError{"check: --scale '" + *scale + "' is not a number from 0.25 to 8, such as 1.5"};
    }
    if (fontSize) s.FontChange = ParseInt(*fontSize, "--font-size", -100, 100);
    return s;
}

// The windows are reached through Application and ComponentChangeForm; the parameter makes the
// caller have them at hand.
std::vector<TScreenProblem> ScreenProblems(TProgramWindows& windows, const std::string& file,
                                           const TScreenSettings& settings) {
    (void)windows;
    // The program's own layout, as a run starts with it.
    const std::vector<TControl*> before = AllControls();
    // Keyed by the two controls with the upper one first, the same form in which the pairs are
    // looked up after the load.
    std::set<std::pair<TControl*, TControl*>> ownOverlaps;
    for (const auto& pair : Overlaps(before)) ownOverlaps.insert(pair);
    std::set<TControl*> ownFits;
    // Unseen controls are measured as well, so that one which is seen only after the load has an
    // entry to compare with.
    for (TControl* c : before) {
        int w = 0, h = 0;
        if (CaptionFits(*c, w, h)) ownFits.insert(c);
    }

    ComponentChangeForm->LayoutFileName = file;
    // Runs the program's own handler, so the file is applied by the same code as in the program.
    ComponentChangeForm->btnLoadClick(ComponentChangeForm->btnLoad);
    // Comes after the load, so that the points are added to the sizes that the load leaves.
    ChangeFonts(settings.FontChange);

    std::vector<TScreenProblem> problems;
    // The screen is brought into the program's pixels: 1600x1200 at scale 1.5 is about 1066.7x800,
    // and a window whose right edge is at 1100 leaves it.
    const double screenWidth = settings.Width / settings.Scale, screenHeight = settings.Height / settings.Scale;
    const std::vector<TControl*> after = AllControls();
    // The program's windows, each followed by its controls' problems.
    std::map<const TComponent*, std::vector<TScreenProblem>> ofWindow;
    for (TControl* c : after) {
        if (!Seen(*c)) continue;
        const TRectangle place = PlaceOf(*c);
        if (TWinControl* parent = c->Parent(); parent && Leaves(place, parent->ClientWidth(), parent->ClientHeight())) {
            TScreenProblem p = Problem(TScreenProblemKind::OutsideClient, *c);
            p.Other = PathOf(*parent);
            p.OtherPlace = {0, 0, parent->ClientWidth(), parent->ClientHeight()};
            // Filed under the owner, not the parent, so that a control standing on a group box is
            // listed with its window.
            ofWindow[c->Owner()].push_back(p);
        }
        int w = 0, h = 0;
        // A caption that was already too large in the program's own layout is not reported.
        // CaptionFits has to run first, as it sets w and h.
        if (!CaptionFits(*c, w, h) && ownFits.count(c)) {
            TScreenProblem p = Problem(TScreenProblemKind::Caption, *c);
            p.Caption = Utf8(c->Caption());
            p.NeedWidth = w;
            p.NeedHeight = h;
            ofWindow[c->Owner()].push_back(p);
        }
    }
    for (const auto& [above, below] : Overlaps(after)) {
        // A pair that overlapped before is passed over, even if it now overlaps by more.
        if (ownOverlaps.count({above, below})) continue;
        TScreenProblem p = Problem(TScreenProblemKind::Covers, *above);
        p.Other = PathOf(*below);
        p.OtherPlace = PlaceOf(*below);
        ofWindow[above->Owner()].push_back(p);
    }
    auto smallFont = [&](const TControl& c) {
        const int points = c.Font()->Size();
        // The size as shown decides: at scale 1.5 a font of 6 points shows as 9 and passes, while
        // one of 5 shows as 7.5 and is reported.
        if (points * settings.Scale >= kSmallestReadablePoints) return;
        TScreenProblem p = Problem(TScreenProblemKind::SmallFont, c);
        p.Points = points;
        p.Scaled = points * settings.Scale;
        // A window is filed under itself, because the loop over the windows looks up each form as
        // the key.
        ofWindow[dynamic_cast<const TForm*>(&c) ? &c : c.Owner()].push_back(p);
    };
    for (TControl* c : after)
        if (Seen(*c)) smallFont(*c);

    for (TForm* form : Windows()) {
        const TRectangle place = PlaceOf(*form);
        if (place.Left < 0 || place.Top < 0 || static_cast<double>(place.Left + place.Width) > screenWidth ||
            static_cast<double>(place.Top + place.Height) > screenHeight)
            problems.push_back(Problem(TScreenProblemKind::OffScreen, *form));
        // Must come before the lookup below, since it can create the entry of a window that had no
        // problem so far.
        if (form->Font()->Size() * settings.Scale < kSmallestReadablePoints) smallFont(*form);
        auto it = ofWindow.find(form);
        if (it == ofWindow.end()) continue;
        // A window's font first, then its controls' problems as they were found.
        std::stable_partition(it->second.begin(), it->second.end(),
                              [&](const TScreenProblem& p) { return p.Path == PathOf(*form); });
        problems.insert(problems.end(), it->second.begin(), it->second.end());
    }
    return problems;
}

std::string ScreenProblemText(const TScreenProblem& p, const TScreenSettings& s) {
    const std::string at = p.Path + ": " + RectText(p.Place);
    switch (p.Kind) {
    case TScreenProblemKind::OffScreen: {
        // Scaled before the overhang is taken, so the text tells screen pixels: left 1000 and
        // width 200 at scale 1.5 become 1500 and 300, which leaves a 1600 wide screen by 200.
        const TRectangle shown = Scaled(p.Place, s.Scale);
        return p.Path + ": window " + RectText(p.Place) +
               (s.Scale == 1 ? "" : " (" + RectText(shown) + " at scale " + Number(s.Scale) + ")") + " leaves the " +
               std::to_string(s.Width) + "x" + std::to_string(s.Height) + " screen by " +
               Overhang(shown, s.Width, s.Height);
    }
    case TScreenProblemKind::OutsideClient:
        // The place is counted from the corner of the parent's client area, so it is compared with
        // that area directly, in the program's pixels and without the scale.
        return at + " leaves the client area of " + p.Other + ", " + std::to_string(p.OtherPlace.Width) + "x" +
               std::to_string(p.OtherPlace.Height) + ", by " + Overhang(p.Place, p.OtherPlace.Width, p.OtherPlace.Height);
    case TScreenProblemKind::Covers:
        return at + " covers " + p.Other + ", " + RectText(p.OtherPlace) +
               ", which it does not cover in the program's own layout";
    case TScreenProblemKind::Caption:
        return at + ": the caption \"" + p.Caption + "\" no longer fits: it takes " + std::to_string(p.NeedWidth) +
               "x" + std::to_string(p.NeedHeight);
    case TScreenProblemKind::SmallFont:
        // At scale 1 the scaled size would only repeat the points, so it is left out.
        return p.Path + ": a font of " + std::to_string(p.Points) + " points" +
               (s.Scale == 1 ? "" : ", " + Number(p.Scaled) + " at scale " + Number(s.Scale)) + ", is under " +
               Number(kSmallestReadablePoints);
    }
    return at;
}

std::string ScreenProblemJson(const TScreenProblem& p, const TScreenSettings& s) {
    // Indexed by the kind's value, so the words must stand in the order of TScreenProblemKind, and
    // a new kind needs its word at the same place.
    static const char* const kKinds[] = {"off-screen", "outside-client-area", "covers", "caption", "small-font"};
    std::string out = std::string("{\"problem\":\"") + kKinds[static_cast<int>(p.Kind)] + "\",\"path\":" +
                      JsonText(p.Path) + ",\"place\":" + RectJson(p.Place);
    // Each case adds its own members, starting with a comma, to the object opened above; the brace
    // after the switch closes it.
    switch (p.Kind) {
    case TScreenProblemKind::OffScreen:
        out += ",\"shown\":" + RectJson(Scaled(p.Place, s.Scale)) + ",\"screen\":{\"width\":" + std::to_string(s.Width) +
               ",\"height\":" + std::to_string(s.Height) + "},\"scale\":" + Number(s.Scale);
        break;
    case TScreenProblemKind::OutsideClient:
        out += ",\"parent\":" + JsonText(p.Other) + ",\"client\":{\"width\":" + std::to_string(p.OtherPlace.Width) +
               ",\"height\":" + std::to_string(p.OtherPlace.Height) + "}";
        break;
    case TScreenProblemKind::Covers: out += ",\"covered\":" + JsonText(p.Other) + ",\"covered_place\":" + RectJson(p.OtherPlace); break;
    case TScreenProblemKind::Caption:
        out += ",\"caption\":" + JsonText(p.Caption) + ",\"needs\":{\"width\":" + std::to_string(p.NeedWidth) +
               ",\"height\":" + std::to_string(p.NeedHeight) + "}";
        break;
    case TScreenProblemKind::SmallFont:
        out += ",\"points\":" + std::to_string(p.Points) + ",\"scaled_points\":" + Number(p.Scaled) + ",\"scale\":" +
               Number(s.Scale);
        break;
    }
    return out + "}";
}
