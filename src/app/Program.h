#pragma once

// The program's entry: titles the application, creates its three windows and
// runs until the main window is closed.
int MorvaneMain();

// What the entry does before the message loop: the title and the three
// windows, created in their order and owned by the application object.
void CreateMorvaneWindows();
