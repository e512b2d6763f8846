#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/LoadVerdict.h"
#include "layouttool/ProgramWindows.h"
#include "record/RecordReader.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout check [FILE]\n"
    "Makes the checks that the tool window's Load makes of the layout file FILE,\n"
    "against the program's own 35 controls, made for it without a display:\n"
    "each record's class and name against the control in its place, decoding,\n"
    "and every entry fit for its control. Nothing is changed or written.\n"
    "\n"
    "Status 0 when Load would apply the file; records after the last control's\n"
    "are reported as ignored, as Load ignores them. Status 1 when Load would\n"
    "refuse it: the message Load would show, the record's number and its offset.\n"
    "FILE left out: the layout file of the morvane beside this tool.\n";

// What stands after the record of the last control, which Load does not read.
std::string IgnoredTail(const std::vector<uint8_t>& file, size_t offset) {
    const size_t tail = file.size() - offset;
    if (tail == 0) return "";
    TDecodedFile rest = DecodeRecords(file.data() + offset, tail);
    std::string what = rest.Failure || rest.Records.empty()
                           ? std::to_string(tail) + " more bytes"
                           : std::to_string(rest.Records.size()) + (rest.Records.size() == 1 ? " more record" : " more records");
    return "; " + what + " from offset " + std::to_string(offset) + " would be ignored, as Load ignores them";
}

}  // namespace

int CheckCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "check", {});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.size() > 1) throw EToolError{"check: one file at a time"};
    const std::string file = line.Files.empty() ? DefaultLayoutFile() : line.Files[0];
    if (!FileExists(file)) throw EToolError{file + ": no such file (Load would say \"File not exist !!!\")"};

    TProgramWindows windows(MorvaneBesideTool(), argc, argv);
    TLoadVerdict verdict = LoadVerdictOf(file, windows);
    if (!verdict.Applies) {
        WriteOut(RefusalText(file, verdict) + "\n");
        return 1;
    }
    WriteOut(file + ": Load would apply it: " + std::to_string(verdict.Records) + " records, one for each control" +
             IgnoredTail(verdict.Bytes, verdict.End) + "\n");
    return 0;
}
