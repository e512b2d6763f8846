#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Version.h"
#include "toolkit/qt/Platform.h"

int main(int argc, char** argv) {
    if (auto status = AnswerOwnOption(argc, argv)) return *status;
    return RunProgram(argc, argv, MorvaneMain, MorvaneApplicationId);
}
