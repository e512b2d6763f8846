// morvane-layout: the dump of real records as text, the text built back into
// the same bytes, the faults of a text with their places, check's verdicts
// beside the Load button's, and diff. The commands run as the real program,
// in a process of their own, on real files in a temporary folder.

#include "support/BuildKind.h"
#include "support/RecordBytes.h"
#include "fuzz/LoadCheck.h"
#include "layouttool/LayoutTextParser.h"
#include "layouttool/LayoutTextWriter.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/TextCodec.h"
#include "support/LayoutToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>


#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using namespace hardening;

// What a finished run of the tool left behind. Status holds the exit code, by which the tests tell
// the tool's answers apart: 0 for done or no difference, 1 for a file or text refused or two files
// that differ, 2 for wrong usage, an unreadable file or one past the memory bound. It stays -1 for
// a run that crashed, so no expected status can match it.
struct ToolResult {
    int Status = -1;
    std::string Out, Err;
};

// Runs morvane-layout (or a copy of it) with the arguments, and the text on its standard input.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& input = "",
                   const std::string& program = MORVANE_LAYOUT_TOOL) {
    QProcess process;
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString::fromStdString(program), list);
    // EXPECT and not ASSERT here: gtest's ASSERT macros return without a value, which a function
    // that returns ToolResult cannot do. A failed start is therefore recorded and the run goes on
    // to a Status the caller's own check rejects.
    EXPECT_TRUE(process.waitForStarted());
    process.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the channel gives the tool its end of input. Without it, a command that reads '-'
    // would wait for more text until the two minutes below run out.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolResult r;
    // A crashed process has no meaningful exit code, so exitCode() is read only after a normal
    // exit.
    r.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The conversion keeps the full length, zero bytes included, so a layout file that build
    // writes to standard output arrives whole here.
    r.Out = process.readAllStandardOutput().toStdString();
    r.Err = process.readAllStandardError().toStdString();
    return r;
}

// Decodes the bytes inside the test process and gives the text that the dump command is expected
// to print. The bytes must decode in full; a failure is recorded against the calling test, and the
// text of what did decode is still returned.
std::string Dumped(const RecordBytes& bytes) {
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    EXPECT_FALSE(decoded.Failure) << decoded.Failure->Message;
    return LayoutText(decoded);
}

// Upper-case hex with two digits a byte and nothing between them, as the dump writes binary data:
// the bytes DE and AD become DEAD.
std::string Hex(const RecordBytes& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        out += "0123456789ABCDEF"[b >> 4];
        out += "0123456789ABCDEF"[b & 15];
    }
    return out;
}

// The block of one record in a dump, from its "record" line to its "end".
std::string Block(const std::string& dump, int number) {
    // The " at " after the number keeps record 3 from matching record 34. Numbers count from 1, so
    // record 34 is index 33 in a Records.
    size_t at = dump.find("record " + std::to_string(number) + " at ");
    if (at == std::string::npos) return "";
    // The search takes the line breaks on both sides of "end", so a property whose path is "end"
    // does not stop it: that one is indented and quoted. The 5 added below is the length of this
    // closing mark, which stays in the block.
    size_t end = dump.find("\nend\n", at);
    return dump.substr(at, end + 5 - at);
}

// A record that holds every value code, each in a form that is not the writer's first choice where it has one.
RecordBytes EveryValueCode() {
    // The flags byte F2 says that a child position follows, here the 16-bit integer 5. Numbers
    // stand lowest byte first: the fifth byte of Big is 1, which makes 4294967296, and 10 27 in
    // Cur is 10000. The last two zero bytes close the property list and then the list of children;
    // the "end" with 08 before them is an ordinary property with that name, set to false.
    return Rec({kSignature, {0xF2, 0x03, 0x05, 0x00}, "TThing", "Thing1",
                "Small", {0x03, 0x05, 0x00},
                "Minus", {0x04, 0xFF, 0xFF, 0xFF, 0xFF},
                "Wide64", {0x13, 7, 0, 0, 0, 0, 0, 0, 0},
                "Big", {0x13, 0, 0, 0, 0, 1, 0, 0, 0},
                "Ext", {0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F},
                "Sgl", {0x0F, 0x00, 0x00, 0xC0, 0x7F},
                "Cur", {0x10, 0x10, 0x27, 0, 0, 0, 0, 0, 0},
                "Dat", {0x11, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                "WStr", {0x12, 4, 0, 0, 0, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8},
                "LStr", {0x0C, 2, 0, 0, 0, 'h', 'i'},
                "Raw", {0x06, 7, 0xA4, 0x40, 0xFF, 0x01, '"', '\\', 0xA4},
                "Id", {0x07}, "true",
                "Nul", {0x00},
                "Nl", {0x0D},
                "Bools", {0x01, 0x08, 0x09, 0x00},
                "Set", {0x0B}, "fsBold", "end", {0x00},
                "Lst", {0x01, 0x01, 0x02, 0x01, 0x00, 0x07}, "clRed", {0x00},
                "Bin", {0x0A, 2, 0, 0, 0, 0xDE, 0xAD},
                "Col", {0x0E, 0x03, 0x03, 0x00, 0x01}, "W", {0x02, 0x05, 0x00, 0x01, 0x00, 0x00},
                "end", {0x08},
                {0x00}, {0x00}});
}

// Fixture for the tests of the tool. It makes a real layout file through the program's own Save
// and puts changed copies under other names in the test's folder, so that a command can be run on
// each.
class LayoutToolTest : public ProgramTest {
protected:
    // A real Save of the program as it starts, with the tool window shown;
    // saved holds the record of each control, as it was written.
    RecordBytes SavedFile() {
        RunButton2Click();
        // The records are taken before the click on Save, so they come from the controls and not
        // from the file. That lets a test compare the two as separate sources.
        saved = RecordsOfSavedControls();
        Click(*ComponentChangeForm->btnSave);
        return ReadFile(LayoutFile());
    }
    // Empty until SavedFile has run, so a test calls that first and only then indexes this. Joined
    // in order, the records make up the saved file; the index is one less than the number the tool
    // prints.
    Records saved;
    std::string Path(const std::string& name) const { return Folder() + "/" + name; }
    // Writes the bytes to a file in the test's folder and returns its full path, so that a call
    // can stand straight in the argument list of RunTool. A second call with the same name writes
    // to the same path.
    std::string Put(const std::string& name, const RecordBytes& bytes) const {
        WriteFile(Path(name), bytes);
        return Path(name);
    }
    // The characters go to the file byte for byte, with no conversion, so a string may also carry
    // binary data, as the files of tiny parts further down do.
    std::string PutText(const std::string& name, const std::string& text) const {
        return Put(name, RecordBytes(text.begin(), text.end()));
    }
};

TEST_F(LayoutToolTest, DumpShowsTheRecordsOfARealSave) {
    RecordBytes file = SavedFile();
    const Records& records = saved;
    // An ASSERT, since the fixed indexes below would read past the end of a shorter list.
    ASSERT_EQ(records.size(), 35u);
    std::vector<size_t> offsets{0};
    // A running sum: offsets[i] is where record i + 1 begins, and the last entry is the length of
    // them all. That this equals the file's size shows that nothing stands between the records or
    // after them.
    for (const auto& r : records) offsets.push_back(offsets.back() + r.size());
    ASSERT_EQ(offsets.back(), file.size());

    ToolResult r = RunTool({"dump", LayoutFile()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(Block(r.Out, 34), "record 34 at " + std::to_string(offsets[33]) +
                                    ": TButton Button1\n"
                                    "  Left = 240\n  Top = 224\n  Width = 129\n  Height = 105\n"
                                    "  Caption = \"Button1\"\n  TabOrder = 1\nend\n");
    // The program holds its texts in Big5, while the dump is UTF-8; this caption shows the
    // conversion on real data.
    EXPECT_NE(Block(r.Out, 4).find("\n  Caption = \"修改畫面的資料\"\n"), std::string::npos) << Block(r.Out, 4);
    // A control without a name is shown as a quoted empty text, so the header line still has
    // something in the name's place.
    EXPECT_EQ(Block(r.Out, 30), "record 30 at " + std::to_string(offsets[29]) +
                                    ": TListBox \"\"\n"
                                    "  Left = 0\n  Top = 0\n  Width = 121\n  Height = 97\n  ItemHeight = 13\n"
                                    "  TabOrder = 8\n  Visible = false\nend\n");

    const RecordBytes& up = records[19];  // btnComponentUp
    // The index is that of the length byte before the name. One byte of length and ten letters put
    // the value code at +11, four bytes of data length follow from +12, and the data begins at
    // +16. The last two bytes of the record close its lists and are left out of the slice, which
    // holds because Glyph.Data is the record's last property.
    size_t glyph = FindShortText(up, "Glyph.Data");
    ASSERT_NE(glyph, std::string::npos);
    ASSERT_EQ(up[glyph + 11], 0x0A);  // then the length of the data, then the data
    std::string line = "\n  Glyph.Data = {" + Hex(Slice(up, glyph + 16, up.size() - 2)) + "}\nend\n";
    EXPECT_NE(Block(r.Out, 20).find(line), std::string::npos) << Block(r.Out, 20).substr(0, 300);
}

TEST_F(LayoutToolTest, EveryValueCodeIsShownInAFormThatSaysItsKindAndBuildsTheSameBytes) {
    RecordBytes record = EveryValueCode();
    std::string text = Dumped(record);
    EXPECT_EQ(text,
              "record 1 at 0: TThing Thing1 flags 2 position i16:5\n"
              "  Small = i16:5\n"
              "  Minus = i32:-1\n"
              "  Wide64 = i64:7\n"
              "  Big = 4294967296\n"
              "  Ext = ext:{00000000000000C0FF3F}\n"
              "  Sgl = single:{0000C07F}\n"
              "  Cur = currency:10000\n"
              "  Dat = date:{000000000000F03F}\n"
              "  WStr = wide:\"A😀\\u{D800}\"\n"
              "  LStr = long:\"hi\"\n"
              "  Raw = \"一\\xFF\\x01\\\"\\\\\\xA4\"\n"
              "  Id = ident:\"true\"\n"
              "  Nul = null\n"
              "  Nl = nil\n"
              "  Bools = (false, true)\n"
              "  Set = [fsBold, \"end\"]\n"
              "  Lst = ((1), clRed)\n"
              "  Bin = {DEAD}\n"
              "  Col = <i16:3 (W = 5), ()>\n"
              "  \"end\" = false\n"
              "end\n");
    // The prefixes and escapes are what makes this possible: a text that dropped them would build
    // shorter or different bytes for the same values.
    EXPECT_EQ(Built(text), record);
}

TEST_F(LayoutToolTest, BuildOfEachDumpGivesTheSameFileByteForByte) {
    // The saved file must stay first, since files[0] is the one sent through the program at the
    // end of the test.
    std::vector<std::pair<std::string, RecordBytes>> files{{"saved", SavedFile()}, {"every code", EveryValueCode()}};
    for (const auto& entry : std::filesystem::directory_iterator(MORVANE_FUZZ_CORPUS))
        files.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    int decoded = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TDecodedFile d = DecodeRecords(bytes.data(), bytes.size());
        // The corpus also holds files that do not decode. Those have no full dump to build from
        // and are passed over.
        if (d.Failure) continue;
        ++decoded;
        EXPECT_EQ(Built(LayoutText(d)), bytes);
    }
    // Guards against a test that passes because nearly everything was skipped. The two files made
    // here count towards the ten.
    EXPECT_GE(decoded, 10);

    // The same through the program, with the text on its standard input.
    std::string dumped = RunTool({"dump", Put("a.cs", files[0].second)}).Out;
    ToolResult built = RunTool({"build", "-", "-o", Path("b.cs")}, dumped);
    ASSERT_EQ(built.Status, 0) << built.Err;
    EXPECT_EQ(ReadFile(Path("b.cs")), files[0].second);
}

TEST_F(LayoutToolTest, AFileThatDoesNotDecodeIsDumpedUpToTheFailure) {
    RecordBytes file = SavedFile();
    const Records& records = saved;
    // The length of the first nine records is the offset at which the tenth begins.
    const size_t ninth = Concatenated(Records(records.begin(), records.begin() + 9)).size();
    // Cut inside the Caption of the tenth record, GBFontStyle.
    size_t caption = FindShortText(records[9], "Caption");
    // The name takes eight bytes, its length and seven letters, so a cut ten bytes on leaves two
    // bytes of the value and none after them. The offset in the error below is thus the end of the
    // cut file.
    RecordBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(ninth + caption + 10));
    ToolResult r = RunTool({"dump", Put("cut.cs", cut)});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("record 9 at "), std::string::npos);
    // The properties read before the failure are still shown, but no "end" line follows them,
    // since the record was never finished. The error line stands in its place.
    std::string tail = r.Out.substr(r.Out.find("record 10 at "));
    EXPECT_EQ(tail, "record 10 at " + std::to_string(ninth) + ": TGroupBox GBFontStyle\n"
                    "  Left = 7\n  Top = 189\n  Width = 143\n  Height = 130\n"
                    "error at offset " + std::to_string(ninth + caption + 10) +
                    " in record 10: Error reading GBFontStyle.Caption: Stream read error\n")
        << r.Out.substr(r.Out.size() - 400);

    r = RunTool({"dump", "--json", Path("cut.cs")});
    EXPECT_EQ(r.Status, 1);
    // In JSON the same failure is an object with the record, the offset and the message, so a
    // caller need not take the sentence apart.
    EXPECT_NE(r.Out.find("\"error\":{\"record\":10,\"offset\":" + std::to_string(ninth + caption + 10) +
                         ",\"message\":\"Error reading GBFontStyle.Caption: Stream read error\""),
              std::string::npos);
    EXPECT_NE(r.Out.find("{\"path\":\"Left\",\"value\":{\"kind\":\"integer\",\"code\":2,\"value\":7}}"),
              std::string::npos);
}

// One broken text and the fault it must give. Line and Column count from 1, and Message is only a
// part of the expected message, so a row may quote as much of it as matters.
struct TextFault {
    const char* Name;
    const char* Text;
    int Line, Column;
    const char* Message;
};

// The place is that of the token or character where the parser had to stop: for a missing value
// that is the "end" on the next line, and for i8:300 it is the 3 after the prefix, at column 13.
// Keep "no equals sign" second, because the run through the program below takes it by index and
// expects its exact message.
const TextFault kTextFaults[] = {
    {"not a record", "recrd 1 at 0: T N\nend\n", 1, 1, "expected 'record', found 'recrd'"},
    {"no equals sign", "record 1 at 0: TButton Button1\n  Left 240\nend\n", 2, 8, "expected '=', found the number 240"},
    {"no value", "record 1 at 0: TButton Button1\n  Left =\nend\n", 3, 1, "expected a value, found 'end'"},
    {"no end", "record 1 at 0: TButton Button1\n  Left = 1\n", 3, 1, "expected 'end' or a property path, found the end of the text"},
    {"text not closed", "record 1 at 0: B C\n  Caption = \"abc\nend\n", 2, 13, "a text lacks its closing '\"' on its line"},
    {"unknown escape", "record 1 at 0: B C\n  Caption = \"a\\q\"\nend\n", 2, 15, "unknown escape"},
    {"no Big5 code", "record 1 at 0: B C\n  Caption = \"a😀\"\nend\n", 2, 15, "U+1F600 has no Big5 code"},
    {"not UTF-8", "record 1 at 0: B C\n  Caption = \"\xC3\x28\"\nend\n", 2, 14, "the text is not UTF-8 here"},
    {"control character", "record 1 at 0: B C\n  Caption = \"a\tb\"\nend\n", 2, 15, "stands raw in a text"},
    {"integer too wide", "record 1 at 0: B C\n  Left = i8:300\nend\n", 2, 13, "an integer of i8 is -128 to 127"},
    {"beyond 64 bits", "record 1 at 0: B C\n  Left = 9223372036854775808\nend\n", 2, 10, "an integer is"},
    {"odd hex digit", "record 1 at 0: B C\n  Glyph.Data = {ABC}\nend\n", 2, 19, "hex digits come in pairs"},
    {"not a hex digit", "record 1 at 0: B C\n  Glyph.Data = {AZ}\nend\n", 2, 18, "binary data holds hex digits only, not 'Z'"},
    {"empty set member", "record 1 at 0: B C\n  Font.Style = [fsBold, \"\"]\nend\n", 2, 25, "a set member cannot be empty"},
    {"null in a list", "record 1 at 0: B C\n  Items.Strings = (\"a\", null)\nend\n", 2, 25, "null cannot stand in a list"},
    {"empty path", "record 1 at 0: B C\n  \"\" = 1\nend\n", 2, 3, "a property path cannot be empty"},
    {"nested too deep", "record 1 at 0: B C\n  L = (((((((((((((((((1)))))))))))))))))\nend\n", 2, 24, "values nest at most 16 deep"},
    {"flag 2 without its position", "record 1 at 0: B C flags 2\nend\n", 2, 1, "expected 'position'"},
    {"position without flag 2", "record 1 at 0: B C flags 1 position 3\nend\n", 1, 28, "a child position stands only with flag 2"},
    {"flags beyond 4 bits", "record 1 at 0: B C flags 16\nend\n", 1, 26, "the flags is 0 to 15"},
    {"wrong size of a number", "record 1 at 0: B C\n  X = single:{0000}\nend\n", 2, 14, "this number is 4 bytes, not 2"},
    {"stray character", "record 1 at 0: B C\n  X = 1;\nend\n", 2, 8, "unexpected ';'"},
    {"seven hex digits in a wide escape", "record 1 at 0: B C\n  W = wide:\"\\u{0000041}\"\nend\n", 2, 13, "unknown escape"},
};

TEST_F(LayoutToolTest, FaultsOfATextAreToldByLineAndColumn) {
    for (const auto& fault : kTextFaults) {
        SCOPED_TRACE(fault.Name);
        try {
            ParseLayoutText(fault.Text);
            // Reached only when the parser took the text without complaint, which would otherwise
            // pass in silence.
            ADD_FAILURE() << "accepted";
        } catch (const ELayoutTextError& e) {
            EXPECT_EQ(e.Line, fault.Line);
            EXPECT_EQ(e.Column, fault.Column);
            EXPECT_NE(e.Message.find(fault.Message), std::string::npos) << e.Message;
        }
    }
    // A name's length is kept in one byte, so 255 is the longest that can be written and 256 must
    // be refused.
    std::string longName(256, 'a');
    EXPECT_THROW(ParseLayoutText("record 1 at 0: B " + longName + "\nend\n"), ELayoutTextError);
    // A class name's length byte of 0xF0 or more reads back as a flags byte, unless flags stand before it.
    const std::string longClass(240, 'T');
    EXPECT_THROW(ParseLayoutText("record 1 at 0: " + longClass + " N\nend\n"), ELayoutTextError);
    // 240 letters give the length byte F0, the lowest that could be taken for flags. A flags byte
    // written first, even with no flag set, removes the doubt, and the dump must keep "flags 0"
    // for the text to build again.
    std::string withFlags = "record 1 at 0: " + longClass + " N flags 0\nend\n";
    EXPECT_EQ(Dumped(Built(withFlags)), withFlags);

    // Through the program: one line on standard error, and no file is made or changed.
    std::string text = PutText("bad.txt", kTextFaults[1].Text);
    ToolResult r = RunTool({"build", text, "-o", Path("new.cs")});
    EXPECT_EQ(r.Status, 1);
    // The usual path:line:column form, with the path as it was given on the command line.
    EXPECT_EQ(r.Err, text + ":2:8: expected '=', found the number 240\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("new.cs"))));
    // Three bytes that no build would produce, so any write to the output file would show.
    Put("old.cs", {1, 2, 3});
    EXPECT_EQ(RunTool({"build", text, "-o", Path("old.cs")}).Status, 1);
    EXPECT_EQ(ReadFile(Path("old.cs")), (RecordBytes{1, 2, 3}));
    // No temporary file is left beside them either.
    EXPECT_EQ(QDir(QString::fromStdString(Folder())).entryList({"*.cs*"}, QDir::Files), QStringList{"old.cs"});
}

// Texts at the edges of what the writer and the parser meet: each is dumped
// back as it was written, and so builds the same bytes again.
TEST_F(LayoutToolTest, TextsAtTheEdgesAreDumpedBackAsTheyWereWritten) {
    // 255 is the most that a one-byte length holds. The same text is used in the long and in the
    // short form: as a short one it just fits, and as a long one it must keep its long: prefix,
    // because the short form would have been the writer's choice.
    const std::string b255(255, 'b');
    struct {
        const char* What;
        std::string Text;
    } rows[] = {
        {"a name of 255 bytes", "record 1 at 0: B " + std::string(255, 'n') + "\nend\n"},
        {"a class name of 239 bytes", "record 1 at 0: " + std::string(239, 'T') + " N\nend\n"},
        {"a path of 255 bytes", "record 1 at 0: B N\n  " + std::string(255, 'p') + " = 1\nend\n"},
        {"a long text of 255 bytes", "record 1 at 0: B N\n  X = long:\"" + b255 + "\"\nend\n"},
        {"a short text of 255 bytes", "record 1 at 0: B N\n  X = \"" + b255 + "\"\nend\n"},
        {"a text after an integer in a list", "record 1 at 0: B N\n  L = (1, \"a\", \"b\")\nend\n"},
        {"a text between lists", "record 1 at 0: B N\n  L = (\"a\", (1), \"b\")\nend\n"},
        {"a long text in a list of texts", "record 1 at 0: B N\n  L = (\"a\", long:\"b\", \"c\")\nend\n"},
        {"a long text first in a list", "record 1 at 0: B N\n  L = (long:\"a\", \"b\")\nend\n"},
        {"a long text after an integer in a list", "record 1 at 0: B N\n  L = (1, long:\"a\")\nend\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        RecordBytes bytes;
        // Caught inside the loop, so that one refused row is reported with its place and the rows
        // after it are still tried.
        try {
            bytes = Built(row.Text);
        } catch (const ELayoutTextError& e) {
            ADD_FAILURE() << e.Line << ":" << e.Column << ": " << e.Message;
            continue;
        }
        // Text to bytes to text must change nothing. The next line goes once more to bytes, which
        // also covers a dump that differs from the row.
        EXPECT_EQ(Dumped(bytes), row.Text);
        EXPECT_EQ(Built(Dumped(bytes)), bytes);
    }
    // Through the program too: a name of 255 bytes builds.
    ToolResult r = RunTool({"build", PutText("n.txt", rows[0].Text), "-o", Path("n.cs")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadFile(Path("n.cs")), Built(rows[0].Text));
}

TEST_F(LayoutToolTest, CheckGivesLoadsVerdictWithTheRecordAndItsOffset) {
    RecordBytes file = SavedFile();
    const Records& records = saved;
    const size_t ninth = Concatenated(Records(records.begin(), records.begin() + 9)).size();

    ToolResult good = RunTool({"check", LayoutFile()});
    EXPECT_EQ(good.Status, 0) << good.Err;
    // Load needs one record for each of the 35 controls, so the count in the verdict is that of
    // the controls, not just of what the file holds.
    EXPECT_EQ(good.Out, LayoutFile() + ": Load would apply it: 35 records, one for each control\n");

    RecordBytes longer = Concatenated(records);
    // A copy of the first record becomes the 36th and begins where the saved file ended. It
    // decodes well, so the tool can count the rest in records.
    longer.insert(longer.end(), records[0].begin(), records[0].end());
    ToolResult more = RunTool({"check", Put("more.cs", longer)});
    EXPECT_EQ(more.Status, 0);
    EXPECT_NE(more.Out.find("; 1 more record from offset " + std::to_string(file.size()) +
                            " would be ignored, as Load ignores them\n"),
              std::string::npos)
        << more.Out;

    // A whole record and then part of one: a damaged tail, told in bytes.
    RecordBytes damaged = longer;
    // Five bytes of a second record do not decode, so the surplus can no longer be counted in
    // records. The number told is the whole first record plus these five.
    damaged.insert(damaged.end(), records[1].begin(), records[1].begin() + 5);
    ToolResult tail = RunTool({"check", Put("tail.cs", damaged)});
    EXPECT_EQ(tail.Status, 0);
    EXPECT_EQ(tail.Out, Path("tail.cs") + ": Load would apply it: 35 records, one for each control; " +
                            std::to_string(records[0].size() + 5) + " more bytes from offset " +
                            std::to_string(file.size()) + " would be ignored, as Load ignores them\n");

    // Cut inside the value of the tenth record's Top.
    RecordBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(ninth + FindShortText(records[9], "Top") + 5));
    ToolResult c = RunTool({"check", Put("cut.cs", cut)});
    EXPECT_EQ(c.Status, 1);
    EXPECT_EQ(c.Out, Path("cut.cs") + ": Load would refuse it: record 10 at offset " + std::to_string(ninth) +
                         ": Error reading GBFontStyle.Top: Stream read error.\n");

    Records swapped = records;
    // The tenth place now holds the eleventh record, which is whole but belongs to another
    // control. The records before it are untouched, so the offset is still that of the tenth.
    swapped[9] = records[10];
    ToolResult other = RunTool({"check", Put("other.cs", Concatenated(swapped))});
    EXPECT_EQ(other.Status, 1);
    EXPECT_EQ(other.Out, Path("other.cs") + ": Load would refuse it: record 10 at offset " + std::to_string(ninth) +
                             ": Record 10 of the layout file is TLabel Label1, but the control in its place is "
                             "TGroupBox GBFontStyle.\n");

    // Plain text has no record signature at its start, so it fails on the very first record.
    ToolResult foreign = RunTool({"check", PutText("foreign.cs", "<?xml version=\"1.0\"?>\n<layout/>\n")});
    EXPECT_EQ(foreign.Status, 1);
    EXPECT_EQ(foreign.Out, Path("foreign.cs") + ": Load would refuse it: record 1 at offset 0: Invalid stream format.\n");
    // Larger than Load reads: refused before any record.
    {
        // The inner block closes the file before the tool opens it. The size alone has to bring
        // the refusal: the file holds no record, yet the message is the one about memory and not
        // the one about the format.
        QFile huge(QString::fromStdString(Path("huge.cs")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.resize(33 << 20);
    }
    ToolResult large = RunTool({"check", Path("huge.cs")});
    EXPECT_EQ(large.Status, 1);
    EXPECT_EQ(large.Out, Path("huge.cs") + ": Load would refuse it: Out of memory while expanding memory stream.\n");
    // Nothing was written beside the files.
    EXPECT_EQ(ReadFile(LayoutFile()), file);
}

// Damaged copies of a saved file, as the sweep makes them, but a sample: cut
// at a spread of lengths, and a byte at a spread of places replaced by 0xFF
// or by a value code.
std::vector<std::pair<std::string, RecordBytes>> DamagedSample(const RecordBytes& file, int count) {
    std::vector<std::pair<std::string, RecordBytes>> out;
    for (int i = 0; i < count; ++i) {
        // Spreads count places evenly from the first byte to the last: with 1000 bytes and 40
        // places they are 0, 25, 51 and so on up to 999. The product comes before the division, or
        // the fraction would be lost. count must be at least 2, since it is divided by count - 1.
        size_t at = (file.size() - 1) * static_cast<size_t>(i) / static_cast<size_t>(count - 1);
        out.emplace_back("cut at " + std::to_string(at), RecordBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at)));
        // With the cut above, each place gives three copies. Where the byte already had the value,
        // the copy equals the file and simply loads.
        for (uint8_t b : {uint8_t{0xFF}, uint8_t{0x06}}) {
            RecordBytes damaged = file;
            damaged[at] = b;
            out.emplace_back("byte " + std::to_string(at) + " = " + std::to_string(b), damaged);
        }
    }
    return out;
}

TEST_F(LayoutToolTest, CheckAgreesWithTheLoadButtonOverDamagedFiles) {
    RecordBytes file = SavedFile();
    MessageBoxes& boxes = boxes_;
    int applied = 0, refused = 0;
    for (const auto& [name, damaged] : DamagedSample(file, 40)) {
        SCOPED_TRACE(name);
        WriteFile(LayoutFile(), damaged);
        // The verdict is taken before Load runs, on the same bytes at the same path, so both judge
        // the same file.
        ToolResult verdict = RunTool({"check", LayoutFile()});
        RunButton2Click();
        LoadOutcome outcome;
        // The records of the controls as they stand before Load go in as the state to compare
        // with. A text in problem means that Load itself misbehaved; the test then stops, because
        // the tool's verdict would have nothing sound to be held against.
        std::string problem = JudgedLoad(boxes, RecordsOfSavedControls(), outcome);
        ASSERT_EQ(problem, "");
        if (outcome == LoadOutcome::Applied) {
            ++applied;
            EXPECT_EQ(verdict.Status, 0) << verdict.Out;
            // An applied file may have changed the controls, and the next copy must meet the
            // program as it starts. A refused one needs no restart.
            Restart();
        } else {
            ++refused;
            EXPECT_EQ(verdict.Status, 1);
            // The message box text is Big5 and the tool prints UTF-8, so it is converted first.
            // The verdict must end with the same sentence, after the path and the record's place,
            // which the box does not show.
            const std::string shown = ": " + FromBig5(boxes.Shown()[0].Text).toStdString() + "\n";
            EXPECT_TRUE(verdict.Out.size() > shown.size() &&
                        verdict.Out.compare(verdict.Out.size() - shown.size(), shown.size(), shown) == 0)
                << verdict.Out << " but Load showed" << shown;
        }
    }
    // With 40 places there are 120 copies. Both bounds make sure that the sample reached each
    // outcome often enough for the agreement to mean something.
    EXPECT_GT(applied, 5);
    EXPECT_GT(refused, 40);
}

TEST_F(LayoutToolTest, DiffTellsAMoveAStyleAndARecordMore) {
    RecordBytes file = SavedFile();
    std::string text = Dumped(file);
    std::string moved = text;
    // The change is made inside this one block and put back, so another control that also stands
    // at 240 keeps its place and the diff has a single line.
    const std::string button = Block(text, 34);
    std::string movedButton = std::regex_replace(button, std::regex("Left = 240"), "Left = 241");
    moved.replace(moved.find(button), button.size(), movedButton);
    std::string a = Put("a.cs", file), b = Put("b.cs", Built(moved));
    ToolResult r = RunTool({"diff", a, b});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "Form3.Button1.Left: 240 -> 241\n");

    // Built on the moved text and compared with b, so the move is on both sides and only the style
    // is left to tell. A property that one file lacks is shown as (none).
    std::string styled = moved;
    styled.replace(styled.find(movedButton), movedButton.size(),
                   std::regex_replace(movedButton, std::regex("  TabOrder = 1\n"),
                                      "  Font.Style = [fsItalic]\n  TabOrder = 1\n"));
    r = RunTool({"diff", b, Put("c.cs", Built(styled))});
    EXPECT_EQ(r.Out, "Form3.Button1.Font.Style: (none) -> [fsItalic]\n");

    RecordBytes longer = file;
    // A second Button1 after the last record. It is told as a record that only one file has and is
    // not matched by name with the first.
    longer.insert(longer.end(), saved[33].begin(), saved[33].end());
    r = RunTool({"diff", a, Put("d.cs", longer)});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "record 36 (TButton Button1, at offset " + std::to_string(file.size()) + "): only in " +
                         Path("d.cs") + "\n");

    // Written in another form, the same state.
    std::string wider = std::regex_replace(text, std::regex("Left = 240"), "Left = i32:240");
    r = RunTool({"diff", a, Put("e.cs", Built(wider))});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    std::string in64 = std::regex_replace(text, std::regex("Left = 240"), "Left = i64:240");
    r = RunTool({"diff", a, Put("f.cs", Built(in64))});
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_EQ(r.Out, "");
}

TEST_F(LayoutToolTest, DiffJsonGivesEachDifferenceAsAnObjectALine) {
    RecordBytes file = SavedFile();
    std::string text = Dumped(file);
    const std::string button = Block(text, 34);
    std::string changed = text;
    // Two changes to one record: a flags byte where there was none, and Left both moved and
    // widened. The flags are told in a line of their own, and the codes 3 and 4 show the width,
    // which the plain diff leaves out.
    changed.replace(changed.find(button), button.size(),
                    std::regex_replace(std::regex_replace(button, std::regex("Left = 240"), "Left = i32:241"),
                                       std::regex(": TButton Button1\n"), ": TButton Button1 flags 1\n"));
    RecordBytes longer = Built(changed);
    longer.insert(longer.end(), saved[0].begin(), saved[0].end());
    const std::string a = Put("a.cs", file), b = Put("b.cs", longer);
    ToolResult r = RunTool({"diff", "--json", a, b});
    EXPECT_EQ(r.Status, 1) << r.Err;
    // A flags byte, and Left in 32 bits rather than 16: three bytes more before record 36.
    EXPECT_EQ(r.Out, "{\"path\":\"Form3.Button1\",\"flags\":{\"a\":\"none\",\"b\":\"1\"}}\n"
                     "{\"path\":\"Form3.Button1.Left\",\"a\":{\"kind\":\"integer\",\"code\":3,\"value\":240},"
                     "\"b\":{\"kind\":\"integer\",\"code\":4,\"value\":241}}\n"
                     "{\"record\":36,\"offset\":" + std::to_string(file.size() + 3) + ",\"only_in\":\"" + b +
                         "\",\"class\":\"TLabel\",\"name\":\"Label1\"}\n");
    // A file against itself gives no line at all, not an empty list, so the output stays one
    // object a line.
    r = RunTool({"diff", "--json", a, a});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
}

// A file that does not decode is no usage error: diff says so and gives status
// 1, as its manual page has it, whichever of the two it is.
TEST_F(LayoutToolTest, DiffOfAFileThatDoesNotDecodeGivesStatus1) {
    RecordBytes file = SavedFile();
    const std::string whole = Put("whole.cs", file);
    // The 100 bytes must end inside a record. A cut exactly between two records would leave a
    // shorter file that decodes, and diff would then list the missing records.
    const std::string cut = Put("cut.cs", RecordBytes(file.begin(), file.begin() + 100));
    for (const auto& pair : {std::vector<std::string>{whole, cut}, std::vector<std::string>{cut, whole}}) {
        SCOPED_TRACE(pair[0] + " " + pair[1]);
        ToolResult r = RunTool({"diff", pair[0], pair[1]});
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Out, "");
        // Searching backwards from position 0 tests that the line begins with this text. The
        // damaged file is named in both orders, so the message does not depend on which argument
        // it was.
        EXPECT_EQ(r.Err.rfind("morvane-layout: " + cut + " does not decode: record ", 0), 0u) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
}

// '-' as the file to build is standard output, as '-' as the text is standard input.
TEST_F(LayoutToolTest, BuildToDashWritesTheLayoutFileToStandardOutput) {
    RecordBytes file = SavedFile();
    ToolResult r = RunTool({"build", "-", "-o", "-"}, Dumped(file));
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Compared as bytes, so anything else printed to standard output, such as a closing remark,
    // would fail the test.
    EXPECT_TRUE(RecordBytes(r.Out.begin(), r.Out.end()) == file) << r.Out.size() << " bytes out";
    EXPECT_FALSE(QFileInfo::exists("-")) << "no file named -";
}

// One run of the tool with its standard output thrown away: its status, what
// it said on standard error, and the most memory it held at once (KiB).
struct PeakRun {
    int Status = -1;
    std::string Err;
    long PeakKiB = 0;
};

// The tool runs from a small Python process, so that the peak is the tool's
// own and not that of this test program, which a child starts as a copy of.
PeakRun RunToolForPeak(const std::vector<std::string>& args, const std::string& errFile) {
    // The script prints the tool's exit code and ru_maxrss of its finished children, which Linux
    // gives in KiB. The tool's errors go to a file, and its output is dropped, so neither mixes
    // with these two numbers. The limit of 3 GiB is set in the child just before the tool starts
    // and does not bind Python itself.
    static const char* kRun =
        "import resource, subprocess, sys\n"
        "def limit():\n"
        "    # a run past every bound is stopped well before it takes the machine;\n"
        "    # the address sanitizer cannot start under such a limit\n"
        "    if sys.argv[2] == 'limit':\n"
        "        resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))\n"
        "with open(sys.argv[1], 'wb') as err:\n"
        "    run = subprocess.run(sys.argv[3:], stdout=subprocess.DEVNULL, stderr=err, preexec_fn=limit, timeout=120)\n"
        "print(run.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n";
    // After -c and the script, Python numbers the arguments from 1: the error file, the word for
    // the limit, then the tool and what it is given.
    QStringList list{"-c", kRun, QString::fromStdString(errFile), kAddressSanitizer ? "no-limit" : "limit",
                     MORVANE_LAYOUT_TOOL};
    for (const auto& a : args) list << QString::fromStdString(a);
    QProcess process;
    process.start("/usr/bin/python3", list);
    PeakRun run;
    // Longer than the script's own 120 seconds, so the script gives up first and stops the tool.
    // It then prints no numbers, and Status keeps its -1.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    std::istringstream out(process.readAllStandardOutput().toStdString());
    // In the order the script prints them.
    out >> run.Status >> run.PeakKiB;
    QFile err(QString::fromStdString(errFile));
    if (err.open(QIODevice::ReadOnly)) run.Err = err.readAll().toStdString();
    return run;
}

// A record of tiny parts takes a couple of hundred bytes a part once decoded:
// one of 30 MiB of True took dump 6.3 GB, dump --json 8.8 GB and diff 17.8 GB.
// Dump, dump --json and diff hold at most eight times the bytes they read
// (and what a small file takes); past that they say so, with status 2. A
// layout of a million texts is far within the bound and dumps whole.
TEST_F(LayoutToolTest, DumpJsonAndDiffOfAFileOfTinyPartsStayWithinEightTimesItsSize) {
    auto record = [](const std::string& value) {
        // A button with one property, Items, and the two closing zero bytes. The literals are
        // split because a hex escape takes every hex digit after it: \x07 followed directly by the
        // B of Button1 would be read as one number.
        return std::string("TPF0\x07" "TButton\x07" "Button1\x05" "Items") + value + std::string(2, '\0');
    };
    // Code 01 opens the list, each 09 is one True, and the zero closes it, so one byte of the file
    // makes one decoded value.
    const std::string trues = record("\x01" + std::string(size_t{30} << 20, '\x09') + std::string(1, '\0'));
    std::string items;
    // An item is 01 to open it and 00 to end its empty property list. The length 2 is given
    // because the literal would otherwise stop at its zero byte.
    for (int i = 0; i < 15000000; ++i) items += std::string("\x01\x00", 2);
    const std::string collection = record("\x0E" + items + std::string(1, '\0'));
    RecordBytes file = SavedFile();
    std::string text = Dumped(file);
    std::string lines = "(\"0\"";
    for (int i = 1; i < 1000000; ++i) lines += ", \"" + std::to_string(i % 1000) + "\"";
    // 25 is the length of the text searched for, from Lines to the closing bracket. The rest of
    // the layout stays as saved, so this is a real file with one very long list.
    text.replace(text.find("Lines.Strings = (\"Memo1\")"), 25, "Lines.Strings = " + lines + ")");
    const RecordBytes texts = Built(text);
    // Each short text costs two bytes besides its digits, about 4.9 million bytes in all. The
    // bound makes sure the row is large enough to put the memory limit to the test.
    ASSERT_GT(texts.size(), size_t{4} << 20);

    const std::string small = Put("small.cs", file);
    struct {
        const char* What;
        std::string File;
        bool Refused;
    } rows[] = {
        {"30 MiB of True in one list", PutText("trues.cs", trues), true},
        {"15 million empty collection items", PutText("items.cs", collection), true},
        {"a real layout with a memo of a million lines", Put("texts.cs", texts), false},
    };
    const std::string err = Path("err.txt");
    for (const auto& row : rows) {
        const auto size = static_cast<long>(QFileInfo(QString::fromStdString(row.File)).size());
        for (const std::vector<std::string>& command : {std::vector<std::string>{"dump"},
                                                       std::vector<std::string>{"dump", "--json"},
                                                       std::vector<std::string>{"diff", row.File}}) {
            SCOPED_TRACE(std::string(row.What) + ": " + command[0] + " " + (command.size() > 1 ? command[1] : ""));
            std::vector<std::string> args = command;
            args.push_back(row.File);
            std::vector<std::string> smallArgs = command;
            if (command[0] == "diff") smallArgs[1] = small;
            smallArgs.push_back(small);
            // The same command on the small file gives what the tool needs in any case, and that
            // is taken off the peak below.
            const PeakRun base = RunToolForPeak(smallArgs, err);
            ASSERT_EQ(base.Status, 0) << base.Err;
            const PeakRun run = RunToolForPeak(args, err);
            // Diff reads two files, so its bound counts both sizes.
            const long read = command[0] == "diff" ? 2 * size : size;
            if (row.Refused) {
                // The address sanitizer's own redzones and quarantine hold more than the program does.
                if (!kAddressSanitizer) {
                    // PeakKiB is in KiB and read in bytes, hence the division. For 30 MiB the
                    // bound is about 240 MiB, and for diff twice that.
                    EXPECT_LE(run.PeakKiB - base.PeakKiB, 8 * read / 1024) << run.PeakKiB << " KiB at the peak, "
                                                                            << base.PeakKiB << " for a small file, "
                                                                            << read << " bytes read";
                }
                // Status 2 sets this apart from a file that does not decode, which gives 1. A tool
                // killed for its memory would show another status and no message.
                EXPECT_EQ(run.Status, 2) << run.Err;
                EXPECT_NE(run.Err.find("more than this tool takes: a damaged or hostile file of tiny parts\n"),
                          std::string::npos)
                    << run.Err;
                EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            } else {
                EXPECT_EQ(run.Status, 0) << run.Err;
                EXPECT_EQ(run.Err, "");
                std::printf("%s: %ld KiB at the peak for %ld bytes read, %ld for a small file\n", run.Err.c_str(),
                            run.PeakKiB, read, base.PeakKiB);
            }
        }
    }
}

TEST_F(LayoutToolTest, AFileLeftOutIsTheLayoutFileOfTheProgramBesideTheTool) {
    RecordBytes file = SavedFile();
    const std::string copy = Folder() + "/morvane-layout";
    // The copy goes into the folder where the saved layout lies, since the tool looks for the
    // default file from its own place. Run from the build folder, it would not find this one.
    ASSERT_TRUE(QFile::copy(MORVANE_LAYOUT_TOOL, QString::fromStdString(copy)));
    QFile(QString::fromStdString(copy)).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ToolResult r = RunTool({"dump"}, "", copy);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, Dumped(file));
    r = RunTool({"check"}, "", copy);
    EXPECT_EQ(r.Out, LayoutFile() + ": Load would apply it: 35 records, one for each control\n");
    // The help names the default file by its full path, so a user can see which file a bare
    // command would read.
    r = RunTool({"--help"}, "", copy);
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("\n  " + LayoutFile() + "\n"), std::string::npos) << r.Out;
}

TEST_F(LayoutToolTest, UsageErrorsAndUnreadableFilesGiveOneLineAndStatus2) {
    // Wrong usage and files that cannot be read stand together, since both give 2, which leaves 1
    // for a verdict on the content. The rows include no command, an unknown one, an unknown
    // option, a file too many, a folder in place of a file, and -o left out or without its value.
    const std::vector<std::vector<std::string>> rows{
        {},
        {"frob"},
        {"dump", "--bogus"},
        {"dump", "a", "b"},
        {"dump", Folder() + "/missing.cs"},
        {"dump", Folder()},
        {"build", "x.txt"},
        {"build", Folder() + "/missing.txt", "-o", Folder() + "/out.cs"},
        {"build", "-", "-o"},
        {"check", Folder() + "/missing.cs"},
        {"diff"},
    };
    for (const auto& args : rows) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        ToolResult r = RunTool(args);
        EXPECT_EQ(r.Status, 2);
        // Nothing may reach standard output, so a script that pipes it on does not take an error
        // for data.
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        EXPECT_EQ(r.Err.rfind("morvane-layout: ", 0), 0u) << r.Err;
    }
    // Asked for, the usage is a result and not an error: it goes to standard output with status 0,
    // and each command gives its own.
    for (const char* command : {"dump", "build", "check", "diff", "merge", "defaults"}) {
        ToolResult r = RunTool({command, "--help"});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out.rfind(std::string("Usage: morvane-layout ") + command, 0), 0u) << r.Out;
    }
}

}  // namespace
