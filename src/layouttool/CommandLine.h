#pragma once
// The arguments of one command: its options and its files.

#include "layouttool/LayoutTool.h"

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TCommandLine {
    bool Help = false;
    std::set<std::string> Flags;                 // options without a value that were given
    std::map<std::string, std::string> Values;   // options with a value, under their long name
    std::vector<std::string> Files;
};

// flags: options without a value; valued: pairs of a short and a long name
// ("-o", "--output") of options that take one. "--" ends the options; "-"
// is a file. EToolError for an unknown option or one that lacks its value.
TCommandLine ParseCommandLine(const TArguments& args, const char* command, std::initializer_list<const char*> flags,
                              std::initializer_list<std::pair<const char*, const char*>> valued = {});

// The command's help text on standard output.
int ShowHelp(const char* text);
