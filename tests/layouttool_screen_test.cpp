// morvane-layout check --screen: a real Save, and copies of it changed
// through their text, laid out by the tool in a process of its own at a
// screen, a scale and a change of the fonts; every problem a line, or a JSON
// object, with its numbers.

#include "fuzz/LoadCheck.h"
#include "layouttool/LayoutTextParser.h"
#include "layouttool/LayoutTextWriter.h"
#include "record/Encoder.h"
#include "record/RecordReader.h"
#include "support/ProcessRun.h"
#include "support/LayoutToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using namespace hardening;

// The newline that ends the text makes no empty last line, so the size of the result is the number
// of lines printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Keeps the text of one real Save and the line the tool prints for a file that Load would apply.
// The tests run the tool on that file or on a copy with Button1 moved, and expect this verdict
// first and the problems of the screen after it.
class ScreenCheckTest : public ProgramTest {
protected:
    // The verdict names LayoutFile(), so it fits the untouched Save only; tests of a copy spell
    // the line out with the path of the copy.
    void SetUp() override {
        ProgramTest::SetUp();
        RunButton2Click();
        Click(*ComponentChangeForm->btnSave);
        const RecordBytes saved = ReadFile(LayoutFile());
        TDecodedFile decoded = DecodeRecords(saved.data(), saved.size());
        ASSERT_FALSE(decoded.Failure);
        text = LayoutText(decoded);
        verdict = LayoutFile() + ": Load would apply it: 35 records, one for each control\n";
    }
    // The saved file with Form3's Button1 (its 34th record) given another Left.
    std::string ButtonAt(int left) {
        // The value is part of the name, so copies with different values do not overwrite each
        // other or the Save.
        const std::string path = Folder() + "/left" + std::to_string(left) + ".cs";
        std::string moved = text;
        // The search starts at the header of record 34, which skips the Left entries of earlier
        // records. 10 is the length of "Left = 240", and the new value may have any number of
        // digits.
        const size_t at = moved.find("Left = 240", moved.find("record 34 at "));
        moved.replace(at, 10, "Left = " + std::to_string(left));
        WriteFile(path, Built(moved));
        return path;
    }
    std::string text, verdict;
};

// A window leaves the screen by left + width - screen width, and likewise downwards; a side that
// stays inside is not mentioned.
TEST_F(ScreenCheckTest, TheProgramsOwnSaveFitsALargeScreenAndNotASmallOne) {
    TProcessRun large = Tool({"check", "--screen", "1600x1200", LayoutFile()});
    EXPECT_EQ(large.Exit, 0) << large.Err;
    EXPECT_EQ(large.Out, verdict);

    TProcessRun small = Tool({"check", "--screen", "640x480", LayoutFile()});
    EXPECT_EQ(small.Exit, 1) << small.Err;
    // Form1 ends at 310 + 347 = 657, which is 17 past 640, and at 219 + 217 = 436 it is still
    // above 480. Form3 ends at 1002 and 709, so it is over by 362 and by 229.
    EXPECT_EQ(small.Out, verdict +
                             "Form1: window 310,219 347x217 leaves the 640x480 screen by 17 to the right\n"
                             "ComponentChangeForm: window 739,59 277x406 leaves the 640x480 screen by 376 to the right\n"
                             "Form3: window 621,349 381x360 leaves the 640x480 screen by 362 to the right and 229 at "
                             "the bottom\n");

    // Twice as dense, the same screen holds half as much of the program.
    TProcessRun dense = Tool({"check", "--screen", "1600x1200", "--scale", "2", LayoutFile()});
    EXPECT_EQ(dense.Exit, 1);
    // Places and sizes are doubled before they are compared: Form3 ends at 1242 + 762 = 2004, 404
    // past 1600. Form1 has no line, as it ends at 620 + 694 = 1314 and 438 + 434 = 872.
    EXPECT_EQ(dense.Out, verdict +
                             "ComponentChangeForm: window 739,59 277x406 (1478,118 554x812 at scale 2) leaves the "
                             "1600x1200 screen by 432 to the right\n"
                             "Form3: window 621,349 381x360 (1242,698 762x720 at scale 2) leaves the 1600x1200 screen "
                             "by 404 to the right and 218 at the bottom\n");
    // Without --screen, as before.
    TProcessRun plain = Tool({"check", LayoutFile()});
    EXPECT_EQ(plain.Exit, 0);
    EXPECT_EQ(plain.Out, verdict);
}

// The control is measured against its window, not the screen, so neither a larger screen nor a
// scale changes the line, whose numbers are unscaled.
TEST_F(ScreenCheckTest, AControlMovedOutOfItsWindowIsReportedAtAnySize) {
    // The button now ends at 500 + 129 = 629, which is 256 past the client width of 373. Downwards
    // it ends at 224 + 105 = 329, within 333.
    const std::string file = ButtonAt(500);
    const std::string line =
        "Form3.Button1: 500,224 129x105 leaves the client area of Form3, 373x333, by 256 to the right\n";
    for (const auto& screen : std::vector<std::vector<std::string>>{
             {"--screen", "1600x1200"}, {"--screen", "7680x4320"}, {"--screen", "7680x4320", "--scale", "1.5"}}) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), screen.begin(), screen.end());
        args.push_back(file);
        TProcessRun r = Tool(args);
        EXPECT_EQ(r.Exit, 1) << screen[1];
        EXPECT_EQ(r.Out, file + ": Load would apply it: 35 records, one for each control\n" + line) << screen[1];
    }
}

TEST_F(ScreenCheckTest, AControlThatComesToCoverItsSiblingsIsReported) {
    // Button1 now spans 100 to 229 across and 224 to 329 down. Memo1 reaches 225 across and 233
    // down, and ListBox1 starts at 240 down, so both overlap it. At its own Left of 240 the button
    // begins to the right of both.
    const std::string file = ButtonAt(100);
    TProcessRun r = Tool({"check", "--screen", "1600x1200", file});
    EXPECT_EQ(r.Exit, 1);
    // Made later, a control lies above those made before it.
    EXPECT_EQ(r.Out, file + ": Load would apply it: 35 records, one for each control\n"
                            "Form3.Button1: 100,224 129x105 covers Form3.Memo1, 16,16 209x217, which it does not "
                            "cover in the program's own layout\n"
                            "Form3.ListBox1: 16,240 209x89 covers Form3.Button1, 100,224 129x105, which it does not "
                            "cover in the program's own layout\n");
}

TEST_F(ScreenCheckTest, LargerFontsClipCaptionsAndSmallerScalesMakeThemUnreadable) {
    TProcessRun r = Tool({"check", "--screen", "1600x1200", "--font-size", "+20", LayoutFile()});
    EXPECT_EQ(r.Exit, 1);
    const std::vector<std::string> lines = Lines(r.Out);
    std::vector<std::string> clipped;
    for (const auto& line : lines) {
        std::smatch m;
        // The groups are the path, the width and height the control has, and those its caption
        // takes. regex_match needs the whole line to fit, so the verdict and other kinds of
        // problems are passed over.
        if (std::regex_match(line, m, std::regex(R"(([\w.]+): \d+,\d+ (\d+)x(\d+): the caption ".*" no longer fits: it takes (\d+)x(\d+))"))) {
            clipped.push_back(m[1]);
            // One direction is enough for a caption not to fit, so either size may be the larger
            // one.
            EXPECT_TRUE(std::stoi(m[4]) > std::stoi(m[2]) || std::stoi(m[5]) > std::stoi(m[3])) << line;
        }
    }
    for (const char* path : {"Form3.Button1", "Form1.Button1", "ComponentChangeForm.btnSave", "ComponentChangeForm.RBBlod",
                             "ComponentChangeForm.GBFontStyle"})
        EXPECT_NE(std::find(clipped.begin(), clipped.end(), path), clipped.end()) << path << "\n" << r.Out;
    // A label that sizes itself to its caption always holds it.
    EXPECT_EQ(std::find(clipped.begin(), clipped.end(), "Form3.Label1"), clipped.end());

    // Fonts of 8 points shown at three quarters are 6 points: every control says so.
    r = Tool({"check", "--screen", "3200x2400", "--scale", "0.75", LayoutFile()});
    EXPECT_EQ(r.Exit, 1);
    // The newline at the front ties the match to the start of a line, and the two lines have to
    // follow each other directly: the window first, then its label.
    EXPECT_NE(r.Out.find("\nForm3: a font of 8 points, 6 at scale 0.75, is under 8\n"
                         "Form3.Label1: a font of 8 points, 6 at scale 0.75, is under 8\n"),
              std::string::npos)
        << r.Out;
    // Two points more are enough at that scale.
    r = Tool({"check", "--screen", "3200x2400", "--scale", "0.75", "--font-size", "+3", LayoutFile()});
    // 8 + 3 = 11 points come to 8.25 at scale 0.75, which is no longer under 8.
    EXPECT_EQ(r.Out.find("is under 8"), std::string::npos) << r.Out;
}

TEST_F(ScreenCheckTest, JsonGivesTheVerdictAndEachProblemAsAnObjectALine) {
    const std::string file = ButtonAt(500);
    TProcessRun r = Tool({"check", "--screen", "640x480", "--json", file});
    EXPECT_EQ(r.Exit, 1);
    const std::vector<std::string> lines = Lines(r.Out);
    // The verdict, one line for each of the three windows that leave the 640x480 screen, and one
    // for the button outside its window.
    ASSERT_EQ(lines.size(), 5u) << r.Out;
    // The offset under "ignored" is where the records end. Here it equals the size of the file, so
    // no bytes are left over.
    EXPECT_EQ(lines[0], "{\"file\":\"" + file + "\",\"applies\":true,\"records\":35,\"ignored\":{\"offset\":" +
                            std::to_string(ReadFile(file).size()) + ",\"bytes\":0,\"records\":0}}");
    // Parses each line by itself, since the output as a whole is a row of objects and not one JSON
    // document.
    for (const auto& line : lines) {
        QJsonParseError error;
        QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    }
    // "place" is what the file says and "shown" is that place at the scale; at scale 1 they are
    // equal.
    EXPECT_EQ(lines[3], "{\"problem\":\"off-screen\",\"path\":\"Form3\",\"place\":{\"left\":621,\"top\":349,"
                        "\"width\":381,\"height\":360},\"shown\":{\"left\":621,\"top\":349,\"width\":381,\"height\":360},"
                        "\"screen\":{\"width\":640,\"height\":480},\"scale\":1}");
    EXPECT_EQ(lines[4], "{\"problem\":\"outside-client-area\",\"path\":\"Form3.Button1\",\"place\":{\"left\":500,"
                        "\"top\":224,\"width\":129,\"height\":105},\"parent\":\"Form3\",\"client\":{\"width\":373,"
                        "\"height\":333}}");

    // A file that Load refuses: the one object of the verdict.
    RecordBytes cut = ReadFile(LayoutFile());
    // Cut to 100 bytes, the file cannot be applied, so there is no layout to measure and the
    // verdict stands alone, without any screen problem.
    cut.resize(100);
    WriteFile(Folder() + "/cut.cs", cut);
    r = Tool({"check", "--screen", "640x480", "--json", Folder() + "/cut.cs"});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_EQ(Lines(r.Out).size(), 1u) << r.Out;
    EXPECT_EQ(r.Out.rfind("{\"file\":\"" + Folder() + "/cut.cs\",\"applies\":false,\"record\":", 0), 0u) << r.Out;
}

// The first two rows give --scale and --font-size without the --screen they depend on. The others
// have sizes, scales and font changes that are incomplete, out of range or no number, down to a
// stray character after a good one, as in "+2x".
TEST_F(ScreenCheckTest, UnfitSettingsAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"check", "--scale", "2", LayoutFile()},
             {"check", "--font-size", "+2", LayoutFile()},
             {"check", "--screen", "1600", LayoutFile()},
             {"check", "--screen", "0x480", LayoutFile()},
             {"check", "--screen", "-640x480", LayoutFile()},
             {"check", "--screen", "640x480", "--scale", "nan", LayoutFile()},
             {"check", "--screen", "640x480", "--scale", "0", LayoutFile()},
             {"check", "--screen", "640x480", "--font-size", "+2x", LayoutFile()},
             {"check", "--screen", "640x480", "--font-size", "+1000", LayoutFile()},
         }) {
        TProcessRun r = Tool(args);
        // Each row has at least four arguments, so args[3] exists; a shorter row would read past
        // the end here.
        EXPECT_EQ(r.Exit, 2) << args[2] << " " << args[3];
        EXPECT_EQ(r.Out, "");
        // Only the start of the message is compared, which shows that the check command turned the
        // settings down and leaves the rest of the wording free.
        EXPECT_EQ(r.Err.rfind("morvane-layout: check: ", 0), 0u) << r.Err;
    }
}

}  // namespace
