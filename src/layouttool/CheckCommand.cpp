/*
 * Tells whether Load would accept a layout file and, when a screen is given, what would go wrong
 * on it. CheckCommand settles the arguments first, then makes the program's windows and gets one
 * verdict from LoadVerdictOf. The verdict is written as text or JSON, and the bytes after its End
 * are described by IgnoredTail. Only a file that applies goes on to ScreenProblems, which works on
 * the same windows. The status is 1 for a refusal or for any screen problem.
 */
#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LoadVerdict.h"
#include "layouttool/ScreenCheck.h"
#include "layouttool/ProgramWindows.h"
#include "record/RecordReader.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout check [--screen WxH [--scale S] [--font-size +N]] [--json] [FILE]\n"
    "Makes the checks that the tool window's Load makes of the layout file FILE,\n"
    "against the program's own 35 controls, made for it without a display:\n"
    "each record's class and name against the control in its place, decoding,\n"
    "and every entry fit for its control. Nothing is changed or written.\n"
    "\n"
    "Status 0 when Load would apply the file; records after the last control's\n"
    "are reported as ignored, as Load ignores them. Status 1 when Load would\n"
    "refuse it: the message Load would show, the record's number and its offset.\n"
    "\n"
    "With --screen, a file that Load applies is also laid out on the windows as\n"
    "Load lays it out, and every problem a user of that screen would meet is\n"
    "listed, one line each with the path and the numbers: a window that leaves\n"
    "the screen, a control that leaves its parent's client area, a control that\n"
    "covers a sibling it does not cover in the program's own layout, a caption\n"
    "that no longer fits its control, a font under 8 points as it shows.\n"
    "Status 1 when there is any.\n"
    "\n"
    "  --screen WxH       the screen's size in its pixels, such as 1600x1200\n"
    "  --scale S          its scale factor, screen pixels per pixel of the program (1)\n"
    "  --font-size +N     points added to every font (-N takes them away)\n"
    "  --json             the verdict and each problem as JSON, one object per line\n"
    "FILE left out: the layout file of the morvane beside this tool.\n";

// Both counts are 0 when the file ends right after the last control's record.
struct TIgnored {
    size_t Bytes = 0;
    size_t Records = 0;  // 0 when they are no whole records
};

// What stands after the record of the last control, which Load does not read.
TIgnored IgnoredTail(const std::vector<uint8_t>& file, size_t offset) {
    // The offset must not be past the end of the file, or the unsigned subtraction would wrap. A
    // file of 1040 bytes with offset 1000 gives 40 bytes.
    TIgnored ignored{file.size() - offset, 0};
    if (ignored.Bytes == 0) return ignored;
    TDecodedFile rest = DecodeRecords(file.data() + offset, ignored.Bytes);
    // One failure anywhere in the tail leaves Records at 0, even if some records before it
    // decoded, and the tail is then reported in bytes alone.
    if (!rest.Failure) ignored.Records = rest.Records.size();
    return ignored;
}

// Gives the end of the verdict's sentence, or nothing when there is no tail. Two records from
// offset 1000 read \"; 2 more records from offset 1000 would be ignored, as Load ignores them\",
// and 40 bytes that do not decode read \"40 more bytes\".
std::string IgnoredText(const TIgnored& ignored, size_t offset) {
    if (ignored.Bytes == 0) return "";
    std::string what = ignored.Records == 0 ? std::to_string(ignored.Bytes) + " more bytes"
                                            : std::to_string(ignored.Records) +
                                                  (ignored.Records == 1 ? " more record" : " more records");
    return "; " + what + " from offset " + std::to_string(offset) + " would be ignored, as Load ignores them";
}

// One object on one line, in two shapes that \"applies\" tells apart: a refusal has the record,
// offset and message, an accepted file the number of records and the ignored tail.
std::string VerdictJson(const std::string& file, const TLoadVerdict& v) {
    std::string out = "{\"file\":" + JsonText(file) + ",\"applies\":" + (v.Applies ? "true" : "false");
    if (!v.Applies)
        return out + ",\"record\":" + std::to_string(v.Record) + ",\"offset\":" + std::to_string(v.Offset) +
               ",\"message\":" + JsonText(v.Message) + "}\n";
    const TIgnored ignored = IgnoredTail(v.Bytes, v.End);
    return out + ",\"records\":" + std::to_string(v.Records) + ",\"ignored\":{\"offset\":" + std::to_string(v.End) +
           ",\"bytes\":" + std::to_string(ignored.Bytes) + ",\"records\":" + std::to_string(ignored.Records) + "}}\n";
}

// Null means the option was not given. The pointer leads into line.Values, so it is good only as
// long as line lives.
const std::string* Option(const TCommandLine& line, const char* name) {
    auto it = line.Values.find(name);
    return it == line.Values.end() ? nullptr : &it->second;
}

}  // namespace

int CheckCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "check", {"--json"},
                                         {{"--screen", "--screen"}, {"--scale", "--scale"}, {"--font-size", "--font-size"}});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.size() > 1) throw EToolError{"check: one file at a time"};
    const bool json = line.Flags.count("--json") > 0;
    const std::string* screen = Option(line, "--screen");
    // Refused rather than passed over, since without --screen no layout is checked and these two
    // would have no effect.
    if (!screen && (Option(line, "--scale") || Option(line, "--font-size")))
        throw EToolError{"check: --scale and --font-size go with --screen WxH"};
    TScreenSettings settings;
    if (screen) settings = ParseScreenSettings(*screen, Option(line, "--scale"), Option(line, "--font-size"));
    const std::string file = line.Files.empty() ? DefaultLayoutFile() : line.Files[0];
    // Tested before the windows are made, so a mistyped name ends as a tool error and not as a
    // verdict.
    if (!FileExists(file)) throw EToolError{file + ": no such file (Load would say \"File not exist !!!\")"};

    TProgramWindows windows(MorvaneBesideTool(), argc, argv);
    TLoadVerdict verdict = LoadVerdictOf(file, windows);
    if (json) WriteOut(VerdictJson(file, verdict));
    else if (!verdict.Applies) WriteOut(RefusalText(file, verdict) + "\n");
    else
        WriteOut(file + ": Load would apply it: " + std::to_string(verdict.Records) + " records, one for each control" +
                 IgnoredText(IgnoredTail(verdict.Bytes, verdict.End), verdict.End) + "\n");
    // A refused file ends here even with --screen, as there is no applied layout to measure.
    if (!verdict.Applies) return 1;
    if (!screen) return 0;

    // Each problem adds at least its line break, so an empty string means that none was found, and
    // the status can be read from it.
    std::string out;
    for (const auto& problem : ScreenProblems(windows, file, settings))
        out += (json ? ScreenProblemJson(problem, settings) : ScreenProblemText(problem, settings)) + "\n";
    WriteOut(out);
    return out.empty() ? 0 : 1;
}
