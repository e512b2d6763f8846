// Making controls on a window, removing them, saving and loading them cost
// as much per control with a hundred thousand controls as with a thousand.
// The figures themselves are scripts/bench.sh's; this catches a cost that
// grows with the number of controls, however slowly.
//
// Each figure is the processor time of this thread, which a loaded machine
// takes far less from than it takes from the time on the clock, and the best
// of several rounds, the sizes taking turns; a ratio still over its bound is
// measured once more before it counts.

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "toolkit/Buttons.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sanitizers make everything some ten times slower: a tenth of the controls tells the same.
constexpr int kSmall = kAddressSanitizer ? 100 : 1000;
constexpr int kLarge = kAddressSanitizer ? 10000 : 100000;
// The cost per control at kLarge may be this much above that at kSmall. A
// cost that grows with the count shows as a hundred times (quadratic) or
// twice (n log n); making controls is held to a looser bound than the others,
// since a hundred thousand new controls, some 400 bytes each in memory fresh
// from the system, lie far outside the processor's caches, where a thousand
// stay inside.
constexpr double kFlat = 1.2;
constexpr double kFlatMaking = 2;
constexpr int kRoundsOfLarge = 3;
constexpr int kSmallPerLarge = 3;  // rounds of kSmall for each of kLarge
constexpr int kTries = 3;

struct PerControl {
    double Make = 1e18, Save = 1e18, Load = 1e18;  // processor microseconds per control

    void KeepBest(const PerControl& other) {
        Make = std::min(Make, other.Make);
        Save = std::min(Save, other.Save);
        Load = std::min(Load, other.Load);
    }
};

double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

class ScalingTest : public ProgramTest {
protected:
    // One round with that many extra buttons on the hidden sample window.
    PerControl Round(int extra) {
        double start = ThreadMicroseconds();
        std::vector<TButton*> buttons;
        buttons.reserve(static_cast<size_t>(extra));
        for (int i = 0; i < extra; ++i) {
            auto* b = new TButton(Form3);
            b->SetName("Extra" + IntToStr(i));
            b->SetParent(Form3);
            buttons.push_back(b);
        }
        double make = ThreadMicroseconds() - start;

        ComponentChangeForm->Show();
        start = ThreadMicroseconds();
        Click(*ComponentChangeForm->btnSave);
        double save = ThreadMicroseconds() - start;
        ComponentChangeForm->Show();
        start = ThreadMicroseconds();
        Click(*ComponentChangeForm->btnLoad);
        double load = ThreadMicroseconds() - start;
        EXPECT_FALSE(ComponentChangeForm->Visible()) << "the load did not run to its end";
        EXPECT_TRUE(boxes_.Texts().empty());

        start = ThreadMicroseconds();
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) delete *it;
        make += ThreadMicroseconds() - start;
        return {make / extra, save / extra, load / extra};
    }

    // The best figures of each size, the rounds of the two sizes taking turns.
    void Measure(PerControl& small, PerControl& large) {
        small = large = PerControl{};
        for (int round = 0; round < kRoundsOfLarge; ++round) {
            for (int i = 0; i < kSmallPerLarge; ++i) small.KeepBest(Round(kSmall));
            large.KeepBest(Round(kLarge));
        }
    }
};

std::string Told(const char* what, double small, double large) {
    std::ostringstream out;
    out << what << ": " << small << " µs a control at " << kSmall << ", " << large << " at " << kLarge << " ("
        << large / small << "x)";
    return out.str();
}

TEST_F(ScalingTest, MakingSavingAndLoadingCostAsMuchPerControlAtAHundredThousandControlsAsAtOneThousand) {
    Round(kSmall);  // the first Save and Load make what they keep for later ones
    PerControl small, large;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        Measure(small, large);
        if (large.Make <= kFlatMaking * small.Make && large.Save <= kFlat * small.Save && large.Load <= kFlat * small.Load)
            break;
    }
    EXPECT_LE(large.Make, kFlatMaking * small.Make) << Told("making", small.Make, large.Make);
    EXPECT_LE(large.Save, kFlat * small.Save) << Told("Save", small.Save, large.Save);
    EXPECT_LE(large.Load, kFlat * small.Load) << Told("Load", small.Load, large.Load);
    RecordProperty("making", Told("making", small.Make, large.Make));
    RecordProperty("save", Told("Save", small.Save, large.Save));
    RecordProperty("load", Told("Load", small.Load, large.Load));
    // And each stays far from what a user would wait for: a few milliseconds
    // a control, which a loaded machine with two cores stays well inside; the
    // ratios above are what catch a cost that grows with the count.
    constexpr double kUserBound = 5000.0 * kTimeScale;  // µs a control
    EXPECT_LT(large.Make, kUserBound);
    EXPECT_LT(large.Save, kUserBound);
    EXPECT_LT(large.Load, kUserBound);
}

}  // namespace
