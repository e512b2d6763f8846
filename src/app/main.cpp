#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Version.h"
#include "app/Unit2.h"
#include "bus/SessionBus.h"
#include "toolkit/qt/Platform.h"

namespace {

int MorvaneWithItsBus() {
    return MorvaneMain([]() -> std::shared_ptr<void> { return TSessionBus::Start(*ComponentChangeForm); });
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = AnswerOwnOption(argc, argv)) return *status;
    return RunProgram(argc, argv, MorvaneWithItsBus, MorvaneApplicationId);
}
