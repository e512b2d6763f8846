// The options that the program answers itself: run as a user runs it, from a
// terminal with no display.

#include "app/Version.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

struct TRun {
    int Exit = -1;
    std::string Out, Err;
};

TRun RunProgramWith(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    program.setProcessEnvironment(env);
    program.start(MORVANE_PROGRAM, arguments);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
    TRun run;
    run.Out = program.readAllStandardOutput().toStdString();
    run.Err = program.readAllStandardError().toStdString();
    if (program.exitStatus() == QProcess::NormalExit) run.Exit = program.exitCode();
    return run;
}

TEST(CommandLineTest, VersionPrintsTheVersionWithoutADisplay) {
    TRun run = RunProgramWith({"--version"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, std::string("morvane ") + MorvaneVersion + "\n");
    EXPECT_TRUE(std::regex_match(run.Out, std::regex("morvane [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST(CommandLineTest, HelpSaysWhatTheProgramDoesAndWhereItsLayoutFileIs) {
    const std::string layout = QFileInfo(MORVANE_PROGRAM).canonicalPath().toStdString() + "/ComStyle.cs";
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"-style", "fusion", "--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        TRun run = RunProgramWith(arguments);
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Out.rfind("Usage: morvane [Qt options]\n", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find("controls on its own\nwindows"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("Layout file of this run:\n  " + layout + "\n"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("--version"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Err, "");
    }
}

// Any other argument is Qt's: the program starts, and without a display says so.
TEST(CommandLineTest, OtherArgumentsStartTheProgram) {
    TRun run = RunProgramWith({"--versions", "-reverse"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("needs a graphical display"), std::string::npos) << run.Err;
}

}  // namespace
