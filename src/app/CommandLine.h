#pragma once
// The options the program answers itself, before it opens a window and
// without a display: --help, --version and --reset-layout. Every other
// argument is Qt's.

#include <optional>

// The exit status when the arguments ask for --help (or -h), --version or
// --reset-layout, once it is answered; nothing when the program is to start
// as usual.
std::optional<int> AnswerOwnOption(int argc, char** argv);
