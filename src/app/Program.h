#pragma once

// The program's entry: titles the application, creates its three windows and
// runs until the main window is closed.
int MorvaneMain();
