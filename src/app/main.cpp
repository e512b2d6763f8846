/*
 * Answers a command-line option of its own and ends with that status, or else runs the program
 * with a callback that sets a changes view and a session bus object beside the tool window.
 */
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Unit2.h"
#include "app/Version.h"
#include "bus/SessionBus.h"
#include "changes/ChangesView.h"
#include "toolkit/qt/Platform.h"

#include <memory>

namespace {

// What stands beside the three windows while the program runs.
struct TBeside {
    std::unique_ptr<TChangesView> Changes;
    // Destroyed before Changes, being declared last; null when Start gives nothing.
    std::unique_ptr<TSessionBus> Bus;
};

int MorvaneWithItsBus() {
    return MorvaneMain([]() -> std::shared_ptr<void> {
        auto beside = std::make_shared<TBeside>();
        beside->Changes = std::make_unique<TChangesView>(*ComponentChangeForm);
        beside->Bus = TSessionBus::Start(*ComponentChangeForm);
        return beside;
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = AnswerOwnOption(argc, argv)) return *status;
    return RunProgram(argc, argv, MorvaneWithItsBus, MorvaneApplicationId);
}
