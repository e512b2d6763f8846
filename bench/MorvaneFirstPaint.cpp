// Morvane as it starts, ended once its main window is painted.

#include "app/Version.h"
#include "FirstPaint.h"
#include "app/Program.h"
#include "toolkit/qt/Platform.h"

int main(int argc, char** argv) {
    StartQt(argc, argv);
    ExitAfterFirstPaint();
    return RunProgram(argc, argv, MorvaneMain, MorvaneApplicationId);
}
