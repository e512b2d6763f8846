#pragma once
// The place of the layout file ComStyle.cs, for every program of Morvane that
// reads or writes it.

#include <string>

// ComStyle.cs beside the program file at programPath when this user may write
// that folder, else in the user's state folder for morvane
// ($XDG_STATE_HOME/morvane/, ~/.local/state/morvane/ when unset). Asked once
// per run, so that its Save and Load use the same file.
std::string LayoutFileFor(const std::string& programPath);
