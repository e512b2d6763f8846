// The options that the program answers itself: run as a user runs it, from a
// terminal with no display.

#include "app/Version.h"
#include "support/ProcessRun.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The child gets a copy of the environment without the two display variables and without a
// platform named by the test run, so Qt finds no screen to open. The test's own environment stays
// as it is.
TProcessRun RunProgramWith(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    program.setProcessEnvironment(env);
    return RunToEnd(program, MORVANE_PROGRAM, arguments);
}

TEST(CommandLineTest, VersionPrintsTheVersionWithoutADisplay) {
    TProcessRun run = RunProgramWith({"--version"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, std::string("morvane ") + MorvaneVersion + "\n");
    // The constant's own form is checked too: regex_match must cover the whole output, so three
    // dotted numbers and one newline are all that may stand there.
    EXPECT_TRUE(std::regex_match(run.Out, std::regex("morvane [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST(CommandLineTest, HelpSaysWhatTheProgramDoesAndWhereItsLayoutFileIs) {
    // The expected path comes from the program file with symbolic links resolved, so the test
    // holds wherever the build puts it.
    const std::string layout = QFileInfo(MORVANE_PROGRAM).canonicalPath().toStdString() + "/ComStyle.cs";
    // The last row puts a Qt option and its value first: --help has to be found further along, not
    // just as the first argument.
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TProcessRun run = RunProgramWith(arguments);
        EXPECT_EQ(run.Exit, 0) << run.Err;
        // A search backwards from position 0 can match at the very start only, so this is a test
        // for a prefix.
        EXPECT_EQ(run.Out.rfind("Usage: morvane [Qt options]\n", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find("controls on its own\nwindows"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("Layout file of this run:\n  " + layout + "\n"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("--version"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Err, "");
    }
}

// Text that does not reach its reader is a failure: a full disk, a closed pipe.
TEST(CommandLineTest, VersionOrHelpThatCannotBeWrittenExitsWithStatus1) {
    for (const char* option : {"--version", "--help"}) {
        SCOPED_TRACE(option);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        program.setProcessEnvironment(env);
        // /dev/full opens normally and refuses each write as a full disk does. Output goes there
        // and not to the test, which leaves the exit status to check.
        program.setStandardOutputFile("/dev/full");
        TProcessRun run = RunToEnd(program, MORVANE_PROGRAM, {option});
        EXPECT_EQ(run.Exit, 1) << run.Err;
    }
}

// Any other argument is Qt's: the program starts, and without a display says so.
TEST(CommandLineTest, OtherArgumentsStartTheProgram) {
    // One letter longer than --version, the first argument would be caught by a match on the
    // beginning alone. Status 2 also keeps this failure apart from the 1 of text that could not be
    // written.
    TProcessRun run = RunProgramWith({"--versions", "-reverse"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("needs a graphical display"), std::string::npos) << run.Err;
}

}  // namespace
