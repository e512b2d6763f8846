#include "app/Program.h"
#include "toolkit/qt/Platform.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, MorvaneMain); }
