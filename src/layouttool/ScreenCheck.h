#pragma once
// A layout file laid out on the program's windows as Load lays it out, and
// looked at as a user of a given screen would meet it: windows that leave the
// screen, controls that leave their window's client area, controls that cover
// a sibling they do not cover in the program's own layout, captions that no
// longer fit, and fonts too small to read.

#include "layouttool/ProgramWindows.h"

#include <cstdint>
#include <string>
#include <vector>

struct TScreenSettings {
    int Width = 0, Height = 0;  // the screen, in its own pixels
    double Scale = 1;           // screen pixels per pixel of the program
    int FontChange = 0;         // points added to every font
};

// "1600x1200", "1.5", "+20"; EToolError naming the option when a value is unfit.
TScreenSettings ParseScreenSettings(const std::string& screen, const std::string* scale, const std::string* fontSize);

// Wide enough that a place from a file, scaled or added up, never overflows.
struct TRectangle {
    int64_t Left = 0, Top = 0, Width = 0, Height = 0;
};

enum class TScreenProblemKind { OffScreen, OutsideClient, Covers, Caption, SmallFont };

struct TScreenProblem {
    TScreenProblemKind Kind = TScreenProblemKind::OffScreen;
    std::string Path;      // "Form3" or "Form3.Button1"
    TRectangle Place;      // the window's or the control's, in the program's pixels
    std::string Other;     // OutsideClient: the parent; Covers: the sibling covered
    TRectangle OtherPlace; // OutsideClient: the parent's client area; Covers: the sibling's place
    std::string Caption;   // Caption: as UTF-8
    int NeedWidth = 0, NeedHeight = 0;  // Caption: what it takes
    int Points = 0;        // SmallFont: the font's size with the change
    double Scaled = 0;     // SmallFont: as it shows at the scale
};

// The smallest font a user can read, in points as it shows.
inline constexpr double kSmallestReadablePoints = 8;

// Loads the file (which Load applies) into the windows, as the Load button
// does, changes every font by the settings, and lists the problems in the
// order of the windows and of their controls.
std::vector<TScreenProblem> ScreenProblems(TProgramWindows& windows, const std::string& file,
                                           const TScreenSettings& settings);

std::string ScreenProblemText(const TScreenProblem& problem, const TScreenSettings& settings);
std::string ScreenProblemJson(const TScreenProblem& problem, const TScreenSettings& settings);
