#pragma once
// The look the program's layouts were made for: a radio button's caption
// starts 17 pixels from its left edge, and a group box's caption sits on the
// frame line, inside the box's bounds, so that its children's places fit.

// Once per process, after Qt's application object exists.
void InstallClassicStyle();
