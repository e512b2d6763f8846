/*
 * Turns a layout text into a layout file in one pass: the text is read whole, parsed into records,
 * each record is encoded, and the bytes are joined in order. Output starts only after the last
 * record is encoded. Wrong arguments and failed writes leave as EToolError, while an error in the
 * text is printed here and gives status 1.
 */
#include "layouttool/CommandLine.h"
#include "layouttool/LayoutTextParser.h"
#include "record/Encoder.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileIO.h"
#include "toolkit/TextCodec.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout build TEXT -o FILE\n"
    "Makes the layout file FILE from TEXT, in the form that 'morvane-layout dump'\n"
    "prints ('-' reads the text from standard input). The dump of any file that\n"
    "decodes builds that very file again, byte for byte. Records are written in\n"
    "the order of the text; the number and offset of each are not read.\n"
    "\n"
    "An error in the text is told with its line and column, and then nothing is\n"
    "written (status 1). FILE is replaced whole or not at all, as Save does.\n"
    "\n"
    "  -o, --output FILE   the layout file to write ('-' writes it to standard\n"
    "                      output)\n";

}  // namespace

int BuildCommand(const TArguments& args) {
    TCommandLine line = ParseCommandLine(args, "build", {}, {{"-o", "--output"}});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.size() != 1) throw EToolError{"build: give one text file, and the layout file with -o"};
    auto output = line.Values.find("--output");
    // An empty name, as from -o \"\", counts as missing.
    if (output == line.Values.end() || output->second.empty()) throw EToolError{"build: the layout file to write is missing (-o FILE)"};
    const std::string& textName = line.Files[0];
    std::string text = ReadLayoutText(textName);
    // Gathers the whole file in memory, so an error in a late record leaves an existing output
    // file untouched.
    std::vector<uint8_t> bytes;
    try {
        for (const TComponentRecord& record : ParseLayoutText(text)) {
            std::vector<uint8_t> one = EncodeRecordTree(record);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
    } catch (const ELayoutTextError& e) {
        // Printed as name:line:column: message, for example layout.txt:12:5: and then the parser's
        // message.
        std::fprintf(stderr, "%s:%d:%d: %s\n", textName == "-" ? "<stdin>" : textName.c_str(), e.Line, e.Column,
                     e.Message.c_str());
        return 1;
    }
    if (output->second == "-") {
        WriteOut(std::string(bytes.begin(), bytes.end()));
        return 0;
    }
    try {
        WriteFileAtomically(output->second, bytes);
    } catch (const Exception& e) {
        // The toolkit's message is in Big5, so it is converted to UTF-8 before it is passed on as
        // a tool error.
        throw EToolError{FromBig5(e.Message()).toStdString()};
    }
    return 0;
}
