#pragma once
// The program's own windows, made as a run of the program makes them, with
// the tool window shown as the main window's Button2 shows it: the 35 controls
// that a Load reads into. Under Qt's offscreen platform, so that nothing
// appears on screen and no display is needed; every message box is caught.

#include "toolkit/qt/Platform.h"

#include <memory>
#include <string>
#include <vector>

class TProgramWindows {
public:
    // exePath: the program file whose run this stands for.
    TProgramWindows(const std::string& exePath, int& argc, char** argv);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // The texts of the message boxes that were to be shown, in order.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    std::unique_ptr<TPlatformRun> platform_;
    std::vector<std::string> messages_;
};
