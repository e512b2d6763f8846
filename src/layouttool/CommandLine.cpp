/*
 * Sorts a command's arguments in one pass into files, plain options and options with a value, and
 * prints help texts. A command parses first and then looks at Help itself: parsing goes on after
 * --help, so a wrong option beside it still throws.
 */
#include "layouttool/CommandLine.h"

TCommandLine ParseCommandLine(const TArguments& args, const char* command, std::initializer_list<const char*> flags,
                              std::initializer_list<std::pair<const char*, const char*>> valued) {
    TCommandLine line;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options || a == "-" || a.empty() || a[0] != '-') {
            line.Files.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        if (a == "--help" || a == "-h") {
            line.Help = true;
            continue;
        }
        bool known = false;
        for (const char* f : flags)
            if (a == f) known = true, line.Flags.insert(a);
        for (const auto& [short_name, long_name] : valued) {
            std::string value;
            if (a == short_name || a == long_name) {
                if (i + 1 >= args.size()) throw EToolError{std::string(command) + ": " + a + " needs a value"};
                // The next argument is the value as it stands, even when it starts with '-': in
                // "-o --json" the file is "--json".
                value = args[++i];
            } else if (a.rfind(std::string(long_name) + "=", 0) == 0) {
                value = a.substr(std::string(long_name).size() + 1);
            } else {
                continue;
            }
            known = true;
            // Kept under the long name whichever form was given; a later one replaces an earlier
            // one.
            line.Values[long_name] = value;
        }
        if (!known)
            throw EToolError{std::string(command) + ": unknown option '" + a + "'; 'morvane-layout " + command +
                             " --help' lists the options"};
    }
    return line;
}

int ShowHelp(const char* text) {
    WriteOut(text);
    return 0;
}
