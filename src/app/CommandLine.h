#pragma once
// The two options the program answers itself, before it opens a window and
// without a display: --help and --version. Every other argument is Qt's.

#include <optional>

// The exit status when the arguments ask for --help (or -h) or --version,
// after printing its text; nothing when the program is to start as usual.
std::optional<int> AnswerOwnOption(int argc, char** argv);
