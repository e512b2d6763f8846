/*
 * Decodes one layout file and prints it as text or JSON. Decoding runs under a memory bound set
 * from the file's size; the output is made afterwards, outside the bound, and goes to WriteOut in
 * pieces. A file that fails to decode partway is no exception here: the failure travels in the
 * decoded result, along with the records before it, and decides the exit status.
 */
#include "layouttool/CommandLine.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LayoutTextWriter.h"
#include "layouttool/MemoryBound.h"
#include "record/RecordReader.h"

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout dump [--json] [FILE]\n"
    "Prints every record of the layout file FILE as text: per record a line\n"
    "'record NUMBER at OFFSET: CLASS NAME', one line 'Path = value' per entry,\n"
    "and 'end'. 'morvane-layout build' makes the same file again from that text.\n"
    "\n"
    "Values: 240 (an integer; i8:, i16:, i32:, i64: give a width other than the\n"
    "smallest), \"text\" (Big5 shown as UTF-8; \\xHH a byte that is not, \\\" \\\\ \\n\n"
    "\\r \\t), clWindowText (an identifier; ident:\"...\" when it is no plain word),\n"
    "true, false, nil, null, [fsBold, fsItalic] (a set), (\"a\", \"b\") (a list),\n"
    "{424D...} (binary data in hex), <(Width = 50), 1 (Text = \"x\")> (a collection),\n"
    "long:\"...\", wide:\"...\", ext:{...}, single:{...}, date:{...}, currency:N.\n"
    "A # starts a comment that runs to the end of its line.\n"
    "\n"
    "A file that does not decode is printed up to the failure, then a line with\n"
    "the reader's message and the offset where it failed; the status is then 1.\n"
    "\n"
    "  --json   the same as JSON, for other programs\n"
    "FILE left out: the layout file of the morvane beside this tool.\n";

}  // namespace

int DumpCommand(const TArguments& args) {
    TCommandLine line = ParseCommandLine(args, "dump", {"--json"});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.size() > 1) throw EToolError{"dump: one file at a time"};
    const std::string file = line.Files.empty() ? DefaultLayoutFile() : line.Files[0];
    std::vector<uint8_t> bytes = ReadToolFile(file);
    TDecodedFile decoded;
    try {
        // The bound holds only inside this try. It ends before the writing starts, and running
        // past it is reported as a tool error made from the file's name and size.
        TMemoryBound bounded(bytes.size());
        decoded = DecodeRecords(bytes.data(), bytes.size());
    } catch (const EMemoryBound&) {
        throw EToolError{TMemoryBound::Message(file, bytes.size())};
    }
    // Written a record at a time, so that the whole text is never held: a
    // record's text takes no more than its decoded values.
    auto write = [](const std::string& part) { WriteOut(part); };
    if (line.Flags.count("--json")) WriteLayoutJson(decoded, write);
    else WriteLayoutText(decoded, write);
    // The status comes after the output, so a damaged file still prints the records read before
    // its failure.
    return decoded.Failure ? 1 : 0;
}
