/*
 * Reads two layout files, decodes both, and hands them with the window name of each saved control
 * to LayoutDifference, whose text becomes the output and whose emptiness becomes the status.
 * Memory is bounded twice, for decoding and for comparing, both times by the summed size of the
 * files.
 */
#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/LayoutDifference.h"
#include "layouttool/MemoryBound.h"
#include "layouttool/ProgramWindows.h"
#include "layouttool/UndecodableFile.h"
#include "record/RecordReader.h"

#include <cstdio>

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout diff [--json] A [B]\n"
    "Compares two layout files record by record, as Load matches records to\n"
    "controls: by their place. Prints each entry that differs, as\n"
    "'Form3.Button1.Left: 240 -> 241', '(none)' for an entry that one file lacks,\n"
    "and the records that one file has and the other has not. Values are compared\n"
    "as the state they give: 5 written in 16 bits equals 5 written in 8.\n"
    "\n"
    "Status 0 when the files hold the same state, 1 when they differ or one of\n"
    "them does not decode.\n"
    "  --json   each difference as a JSON object on a line of its own\n"
    "B left out: the layout file of the morvane beside this tool.\n";

}  // namespace

int DiffCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "diff", {"--json"});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.empty() || line.Files.size() > 2) throw EToolError{"diff: give two layout files (or one, and the program's)"};
    const std::string fileA = line.Files[0];
    const std::string fileB = line.Files.size() == 2 ? line.Files[1] : DefaultLayoutFile();
    const std::vector<uint8_t> bytesA = ReadToolFile(fileA), bytesB = ReadToolFile(fileB);
    const size_t both = bytesA.size() + bytesB.size();
    const std::string files = fileA + " and " + fileB;
    TDecodedFile a, b;
    try {
        // Both decoded forms live together until the comparison, so one bound covers the two.
        TMemoryBound bounded(both);
        a = DecodedWhole(fileA, bytesA);
        b = DecodedWhole(fileB, bytesB);
    } catch (const EUndecodable& e) {
        return ToldUndecodable(e);
    } catch (const EMemoryBound&) {
        throw EToolError{TMemoryBound::Message(files, both)};
    }

    // Records are named by the window of the control in their place.
    std::vector<std::string> windows;
    {
        TProgramWindows program(MorvaneBesideTool(), argc, argv);
        // Place i of `windows` belongs to record i + 1, so a control without an owner still adds
        // an entry: skipping it would shift the names of those after it. The names are copies and
        // outlive the windows made in this block.
        ForEachSavedControl([&windows](TControl& c) { windows.push_back(c.Owner() ? c.Owner()->Name() : ""); });
    }
    std::string out;
    try {
        TMemoryBound bounded(both);
        // The differences are gathered whole before they are written, so running past the bound
        // prints none of them.
        out = LayoutDifference(a, b, windows, fileA, fileB, line.Flags.count("--json") > 0);
    } catch (const EMemoryBound&) {
        throw EToolError{TMemoryBound::Message(files, both)};
    }
    WriteOut(out);
    return out.empty() ? 0 : 1;
}
