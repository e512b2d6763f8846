/*
 * Scans the arguments for the first one the program answers itself and turns it into an exit
 * status; when none is found, the caller goes on to start the windows. Help and version text go
 * through Print, so that a failed write shows in the status, while the layout reset reports for
 * itself. The path shown in the help text and the one that is reset are worked out in the same
 * way.
 */
#include "app/CommandLine.h"

#include "app/LayoutFilePlace.h"
#include "app/LayoutReset.h"
#include "app/Version.h"
#include "toolkit/SysUtils.h"
#include "toolkit/UserFilePlace.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string HelpText() {
    return "Usage: morvane [Qt options]\n"
           "\n"
           "Morvane inspects and changes, while it runs, the controls on its own\n"
           "windows: in its tool, pick a window and one of its controls, move or\n"
           "resize it, give its font a style or a size, and save the state of every\n"
           "control to the layout file, to restore it later, also in a later run.\n"
           "\n"
           "Layout file of this run:\n"
           "  " + SystemToTerminal(LayoutFileFor(RunningProgramPath())) + "\n"
           "\n"
           "Options:\n"
           "  -h, --help       show this text and exit\n"
           "      --version    show the version and exit\n"
           "      --reset-layout\n"
           "                   set the layout file aside as ComStyle.cs.bak (replacing an\n"
           "                   older one), so that the next Load finds none and the program\n"
           "                   starts from its own layout; then exit\n"
           "Any other argument goes to Qt (for example -display, -geometry, -style).\n";
}

// 0, or 1 when the text did not reach its reader (a full disk, a closed pipe).
int Print(const std::string& text) {
    // The flush runs even after a short write, and its result counts as well: text may still sit
    // in the buffer, so a full disk can show only there.
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerOwnOption(int argc, char** argv) {
    // Starts past the program name. The first match decides, so "--version --help" prints only the
    // version.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return Print(HelpText());
        if (argument == "--version") return Print(std::string("morvane ") + MorvaneVersion + "\n");
        // May also give 2, when the file could not be set aside; 1 means that only the report
        // failed.
        if (argument == "--reset-layout") return ResetLayoutFile(LayoutFileFor(RunningProgramPath()));
    }
    return std::nullopt;
}
