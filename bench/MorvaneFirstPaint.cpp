// Morvane as it starts, ended once its main window is painted (or, asked
// to, once its tool window is first shown and painted).

#include "app/Version.h"
#include "FirstPaint.h"
#include "app/Program.h"
#include "app/Unit2.h"
#include "toolkit/qt/Platform.h"

int main(int argc, char** argv) {
    StartQt(argc, argv);
    ExitAfterFirstPaint([] { ComponentChangeForm->Show(); });
    return RunProgram(argc, argv, MorvaneMain, MorvaneApplicationId);
}
