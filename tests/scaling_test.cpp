// Guards against cost that grows faster than the number of controls: making
// controls on a window, removing them, saving and loading them cost as much
// per control with ten thousand controls as with one thousand. The figures
// themselves are scripts/bench.sh's; this only catches what is quadratic.

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "toolkit/Buttons.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct PerControl {
    double Make = 1e9, Save = 1e9, Load = 1e9;  // microseconds per control
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

class ScalingTest : public ProgramTest {
protected:
    // The best of three rounds, each with that many extra buttons on the hidden sample window.
    PerControl Measure(int extra) {
        PerControl best;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            std::vector<TButton*> buttons;
            for (int i = 0; i < extra; ++i) {
                auto* b = new TButton(Form3);
                b->SetName("Extra" + IntToStr(i));
                b->SetParent(Form3);
                buttons.push_back(b);
            }
            double make = Since(start);

            ComponentChangeForm->Show();
            start = std::chrono::steady_clock::now();
            Click(*ComponentChangeForm->btnSave);
            double save = Since(start);
            ComponentChangeForm->Show();
            start = std::chrono::steady_clock::now();
            Click(*ComponentChangeForm->btnLoad);
            double load = Since(start);
            EXPECT_FALSE(ComponentChangeForm->Visible()) << "the load did not run to its end";
            EXPECT_TRUE(boxes_.Texts().empty());

            start = std::chrono::steady_clock::now();
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) delete *it;
            make += Since(start);
            best.Make = std::min(best.Make, make / extra);
            best.Save = std::min(best.Save, save / extra);
            best.Load = std::min(best.Load, load / extra);
        }
        return best;
    }
};

TEST_F(ScalingTest, MakingSavingAndLoadingCostNoMorePerControlAtTenThousandControlsThanAtOneThousand) {
    PerControl small = Measure(1000);
    PerControl large = Measure(10000);
    // Linear cost gives a ratio near 1 (below it where a fixed cost is spread
    // wider); a quadratic one gives 10.
    constexpr double kBound = 3;
    EXPECT_LT(large.Make, kBound * small.Make) << small.Make << " µs a control at 1,000, " << large.Make << " at 10,000";
    EXPECT_LT(large.Save, kBound * small.Save) << small.Save << " µs a control at 1,000, " << large.Save << " at 10,000";
    EXPECT_LT(large.Load, kBound * small.Load) << small.Load << " µs a control at 1,000, " << large.Load << " at 10,000";
    // And each stays far from what a user would wait for: a few milliseconds
    // a control, which a loaded machine with two cores stays well inside; the
    // ratios above are what catch a cost that grows with the count.
    constexpr double kUserBound = 5000.0 * kTimeScale;  // µs a control
    EXPECT_LT(large.Make, kUserBound);
    EXPECT_LT(large.Save, kUserBound);
    EXPECT_LT(large.Load, kUserBound);
}

}  // namespace
