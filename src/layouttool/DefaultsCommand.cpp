/*
 * Builds the program's windows, writes each saved control as a component record into memory, and
 * puts those bytes into the file named by -o. The file is touched last, so an error in the
 * arguments or the windows leaves it as it was.
 */
#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/ProgramWindows.h"
#include "record/MemoryStream.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileIO.h"
#include "toolkit/TextCodec.h"

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout defaults -o FILE\n"
    "Writes to FILE the layout file that the tool window's Save writes right\n"
    "after the program starts, byte for byte: every control in the program's\n"
    "own layout. Loading it puts every control back where the program first\n"
    "put it. FILE is replaced whole or not at all, as Save replaces it.\n"
    "\n"
    "  -o, --output FILE   the layout file to write\n";

}  // namespace

int DefaultsCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "defaults", {}, {{"-o", "--output"}});
    if (line.Help) return ShowHelp(kHelp);
    if (!line.Files.empty()) throw EToolError{"defaults: no file but the one of -o"};
    auto output = line.Values.find("--output");
    // "--output=" parses to an empty value, which counts as missing too.
    if (output == line.Values.end() || output->second.empty())
        throw EToolError{"defaults: the layout file to write is missing (-o FILE)"};

    // The records that Save writes, from the windows as a run makes them with the tool window shown.
    TProgramWindows windows(MorvaneBesideTool(), argc, argv);
    TMemoryStream stream;
    // The walk takes no windows as an argument, so it has to run while `windows` is alive.
    ForEachSavedControl([&stream](TControl& control) { stream.WriteComponent(control); });
    try {
        WriteFileAtomically(output->second, stream.Bytes());
    } catch (const Exception& e) {
        // The exception's message is Big5; the tool's error is given it as UTF-8.
        throw EToolError{FromBig5(e.Message()).toStdString()};
    }
    return 0;
}
