#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/ProgramWindows.h"
#include "record/RecordReader.h"
#include "toolkit/Application.h"
#include "record/MemoryStream.h"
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

std::string Utf8(const std::string& big5) { return FromBig5(big5).toStdString(); }

// What stands after the record of the last control, which Load does not read.
std::string IgnoredTail(const TMemoryStream& stream, size_t offset) {
    const size_t tail = stream.Remaining();
    if (tail == 0) return "";
    TDecodedFile rest = DecodeRecords(stream.Current(), tail);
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
    TMemoryStream stream;
    try {
        stream.LoadFromFile(file);
    } catch (const EFOpenError& e) {
        throw EToolError{Utf8(ExceptionText(e))};
    } catch (const Exception& e) {
        // A file larger than Load takes is refused before any record is read.
        WriteOut(file + ": Load would refuse it: " + Utf8(ExceptionText(e)) + "\n");
        return 1;
    }
    TLayoutPlace place;
    int records = 0;
    try {
        records = CheckLayoutRecords(stream, place).Count;
    } catch (...) {
        // Shown as the Load button's failure is shown, by the application's exception display.
        Application->HandleException();
        std::string message = windows.Messages().empty() ? "(no message)" : Utf8(windows.Messages().back());
        WriteOut(file + ": Load would refuse it: record " + std::to_string(place.Record) + " at offset " +
                 std::to_string(place.Offset) + ": " + message + "\n");
        return 1;
    }
    const size_t end = stream.Bytes().size() - stream.Remaining();
    WriteOut(file + ": Load would apply it: " + std::to_string(records) + " records, one for each control" +
             IgnoredTail(stream, end) + "\n");
    return 0;
}
