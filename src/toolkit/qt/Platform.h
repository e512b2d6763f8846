#pragma once
// Start and end of the program on Qt: the display, the widget set and the
// application object, which the platform makes before the program's entry runs.

#include <string>

// Returns the entry's result, or non-zero when there is no display to show on.
// The application id names the program's desktop entry, and is its app id on
// Wayland.
int RunProgram(int argc, char** argv, int (*entry)(), const char* applicationId);

// The platform of one run inside a process that already has a QApplication
// (the tests): installs the widget set and makes a fresh application object
// for a program file at exePath; the destructor does the end-of-program clean-up.
class TPlatformRun {
public:
    explicit TPlatformRun(const std::string& exePath);
    ~TPlatformRun();
    TPlatformRun(const TPlatformRun&) = delete;
    TPlatformRun& operator=(const TPlatformRun&) = delete;
};

// The running program's file, as the system's bytes.
std::string ProgramFilePath();

// Once per process, before any TPlatformRun: Qt's application object; and its end.
void StartQt(int& argc, char** argv);
void StopQt();
