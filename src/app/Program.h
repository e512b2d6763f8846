#pragma once

#include <functional>
#include <memory>

// The program's entry: titles the application, creates its three windows and
// runs until the main window is closed.
int MorvaneMain();

// The same, with what stands beside the windows once they are made (the
// program's interface on the session bus), kept until the loop ends.
int MorvaneMain(const std::function<std::shared_ptr<void>()>& beside);

// What the entry does before the message loop: the title and the three
// windows, created in their order and owned by the application object.
void CreateMorvaneWindows();
