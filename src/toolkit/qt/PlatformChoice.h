#pragma once
// The windowing system the program starts on. The program places its own
// windows, which Wayland does not let a client do, so X comes first when a
// DISPLAY is there (XWayland on a Wayland session); Wayland is taken when it
// is all there is, and a platform that the user names is always used.

#include <string>

struct TPlatformChoice {
    std::string Platform;  // Qt's name of it; empty when there is none to start on
    bool Named = false;    // named by the user (QT_QPA_PLATFORM or -platform): Qt reads it itself
    std::string Where;     // how it was reached, for a message: "DISPLAY=:0", "-platform offscreen"
    std::string Problem;   // one line saying why there is none, when Platform is empty
};

// From the command line and the environment as they are now.
TPlatformChoice ChoosePlatform(int argc, char** argv);
