#include "layouttool/LayoutTool.h"

int main(int argc, char** argv) { return LayoutToolMain(argc, argv); }
