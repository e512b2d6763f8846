/*
 * Runs the command line tool: takes the first argument as the command, hands the rest to that
 * command's function and returns its result as the exit status. The helpers before it find the
 * default layout file, read input within a size limit and write output. They report trouble by
 * throwing EToolError, which LayoutToolMain turns into one line on standard error and status 2.
 * Code that uses them therefore needs no error handling of its own, provided it runs under
 * LayoutToolMain.
 */
#include "layouttool/LayoutTool.h"

#include "app/LayoutFilePlace.h"
#include "app/Version.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileIO.h"
#include "toolkit/TextCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

// This is a printf format, filled in by LayoutToolMain with the path of the default layout file as
// its one argument. A literal percent sign added to the text must be doubled, and a second
// conversion would need another argument.
constexpr const char* kUsage =
    "Usage: morvane-layout COMMAND [OPTION]... [FILE]...\n"
    "Shows Morvane's layout file (ComStyle.cs) as text and makes one from text,\n"
    "tells whether Load would apply a file and whether it fits a screen, compares\n"
    "two files and merges two changes of one.\n"
    "\n"
    "Commands:\n"
    "  dump [--json] [FILE]   print every record of FILE as text (or JSON)\n"
    "  build TEXT -o FILE     make the layout file FILE from the text of dump\n"
    "  check [FILE]           make Load's checks of FILE against the program's 35 controls\n"
    "  check --screen WxH [--scale S] [--font-size +N] [FILE]\n"
    "                         and list what would not fit that screen, scale and fonts\n"
    "  diff A [B]             print the entries that differ between two layout files\n"
    "  merge BASE OURS THEIRS -o OUT\n"
    "                         merge two changes of one layout file, entry by entry\n"
    "  defaults -o FILE       write the layout file that a Save right after start writes\n"
    "\n"
    "On the running Morvane, found on the session bus:\n"
    "  dump --live [--json]   print the records a Save would write now\n"
    "  diff --live [FILE]     print what differs from the layout file (or FILE)\n"
    "  apply --live TEXT      give the controls the records of TEXT, as one undo step\n"
    "  watch --live [--json]  print each change as it happens\n"
    "\n"
    "A FILE left out is the layout file of the morvane beside this tool:\n"
    "  %s\n"
    "'morvane-layout COMMAND --help' tells more of a command; diff, check and\n"
    "merge take --json.\n"
    "\n"
    "Exit status: 0 done; 1 the file does not decode, would not load or would not\n"
    "fit the screen, the files differ, a merge has conflicts, or the running\n"
    "program refused; 2 a usage error, a file that cannot be read or written, or\n"
    "no Morvane on the session bus.\n";

}  // namespace

std::string MorvaneBesideTool() {
    std::error_code error;
    // On Linux this link names the running executable itself, so the result depends neither on the
    // current folder nor on how the tool was called. A tool at /opt/bin/morvane-layout gives
    // /opt/bin/morvane; whether that file exists is not checked here.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw EToolError{"cannot find where this program is: " + error.message()};
    return (self.parent_path() / "morvane").string();
}

std::string DefaultLayoutFile() { return LayoutFileFor(MorvaneBesideTool()); }

// Reads a whole file or throws EToolError with a message that starts with the file's name. The
// checks before reading give a missing file and a folder their own wording, and the error argument
// keeps the filesystem calls from throwing their own exceptions.
std::vector<uint8_t> ReadToolFile(const std::string& fileName, size_t maxSize) {
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) throw EToolError{fileName + ": no such file"};
    if (std::filesystem::is_directory(fileName, error)) throw EToolError{fileName + ": is a folder, not a file"};
    try {
        return ReadWholeFile(fileName, maxSize);
    } catch (const EFileTooLarge&) {
        // Handlers are tried in order, so this one stands before the general Exception. The shift
        // turns bytes into whole MiB: 67108864 >> 20 is 64.
        throw EToolError{fileName + ": larger than " + std::to_string(maxSize >> 20) + " MiB, more than this tool reads"};
    } catch (const Exception& e) {
        throw EToolError{fileName + ": " + FromBig5(e.Message()).toStdString()};
    } catch (const std::bad_alloc&) {
        // Caught here so that the message can name the file; the handler in LayoutToolMain could
        // only say that memory ran out.
        throw EToolError{fileName + ": too large to read into memory"};
    }
}

// The name - means standard input. Both sources are held to kMaxLayoutText, and the bytes are
// returned as they were read, without conversion.
std::string ReadLayoutText(const std::string& name) {
    if (name != "-") {
        std::vector<uint8_t> bytes = ReadToolFile(name, kMaxLayoutText);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // The size is checked after every piece, so an endless input is stopped at most one
        // buffer, 65536 bytes, past the limit.
        text.append(buffer, n);
        if (text.size() > kMaxLayoutText)
            throw EToolError{"the text on standard input is larger than " + std::to_string(kMaxLayoutText >> 20) + " MiB"};
    }
    // fread returns 0 both at the end and on an error. Without this test a text cut short by a
    // read error would pass for a complete one.
    if (std::ferror(stdin)) throw EToolError{"cannot read the text from standard input"};
    return text;
}

void WriteOut(const std::string& text) {
    // Output is buffered, so a full disk or closed pipe may show only at the flush. Flushing here
    // lets the failure still change the exit status.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw EToolError{std::string("cannot write the output: ") + std::strerror(errno)};
}

int LayoutToolMain(int argc, char** argv) {
    TArguments args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw EToolError{"a command is missing; 'morvane-layout --help' lists them"};
        const std::string command = args[0];
        args.erase(args.begin());
        if (command == "--help" || command == "-h" || command == "help") {
            std::string path;
            try {
                path = DefaultLayoutFile();
            } catch (const EToolError& e) {
                // Help is still printed when the default path cannot be found; the reason then
                // stands in the path's place.
                path = "(" + e.Message + ")";
            }
            // Room for the format, the path and the closing zero. The two characters of %s are
            // counted though the path replaces them, so the buffer is two bytes larger than
            // needed.
            std::vector<char> text(std::strlen(kUsage) + path.size() + 1);
            std::snprintf(text.data(), text.size(), kUsage, path.c_str());
            WriteOut(text.data());
            return 0;
        }
        if (command == "--version") {
            WriteOut(std::string("morvane-layout ") + MorvaneVersion + "\n");
            return 0;
        }
        // Asked before the file commands because dump and diff exist in both kinds; placed later,
        // their live form would go to DumpCommand or DiffCommand.
        if (IsLiveCommand(command, args)) return LiveCommand(command, args, argc, argv);
        if (command == "dump") return DumpCommand(args);
        if (command == "build") return BuildCommand(args);
        if (command == "check") return CheckCommand(args, argc, argv);
        if (command == "diff") return DiffCommand(args, argc, argv);
        if (command == "merge") return MergeCommand(args, argc, argv);
        if (command == "defaults") return DefaultsCommand(args, argc, argv);
        throw EToolError{"unknown command '" + command + "'; 'morvane-layout --help' lists the commands"};
    } catch (const EToolError& e) {
        std::fprintf(stderr, "morvane-layout: %s\n", e.Message.c_str());
        return 2;
    } catch (const std::bad_alloc&) {
        // A fixed text, so that reporting the lack of memory does not have to build a string.
        std::fputs("morvane-layout: out of memory\n", stderr);
        return 2;
    }
}
