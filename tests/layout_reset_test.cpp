// Starting over: morvane-layout defaults against a real Save right after
// start, and morvane --reset-layout run as the program itself, with a layout
// file, without one, and where its folder cannot be written (as a user
// without root, since root may write every folder).

#include "fuzz/LoadCheck.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace hardening;

constexpr uid_t kNobody = 65534;

bool IsRoot() { return ::geteuid() == 0; }
bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

TProcessRun RunAs(const std::string& program, const QStringList& args, const QProcessEnvironment& env,
                bool asUser = false) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    if (asUser && IsRoot())
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(111);
        });
    return RunToEnd(process, QString::fromStdString(program), args, 120000);
}

class ResetTest : public ProgramTest {
protected:
    std::string Path(const std::string& name) const { return Folder() + "/" + name; }
    // The real program, copied beside the layout file of the run under test.
    std::string ProgramIn(const std::string& folder) const {
        const std::string copy = folder + "/morvane";
        EXPECT_TRUE(QFile::copy(MORVANE_PROGRAM, QString::fromStdString(copy)));
        QFile::setPermissions(QString::fromStdString(copy), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
        return copy;
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", QString::fromStdString(Path("state")));
        env.insert("HOME", QString::fromStdString(Folder()));
        return env;
    }
};

TEST_F(ResetTest, DefaultsWritesWhatASaveRightAfterStartWrites) {
    TProcessRun r = RunAs(MORVANE_LAYOUT_TOOL, {"defaults", "-o", QString::fromStdString(Path("defaults.cs"))},
                        Environment());
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    RunButton2Click();
    Click(*ComponentChangeForm->btnSave);
    const RecordBytes saved = ReadFile(LayoutFile());
    ASSERT_EQ(saved.size() > 10000, true);
    EXPECT_EQ(ReadFile(Path("defaults.cs")), saved);

    // A folder in the way: one line, status 2, the folder as it was.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("folder.cs/inside"))));
    r = RunAs(MORVANE_LAYOUT_TOOL, {"defaults", "-o", QString::fromStdString(Path("folder.cs"))}, Environment());
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Err, "morvane-layout: Cannot create file " + Path("folder.cs") + "\n");
    EXPECT_TRUE(Exists(Path("folder.cs/inside")));
}

TEST_F(ResetTest, ResetLayoutSetsTheFileAsideAndTheNextLoadFindsNone) {
    const std::string program = ProgramIn(Folder());
    WriteFile(LayoutFile(), {1, 2, 3});
    WriteFile(LayoutFile() + ".bak", {9});
    TProcessRun r = RunAs(program, {"--reset-layout"}, Environment());
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Out, "morvane: the layout file is set aside as " + LayoutFile() +
                         ".bak; the program starts from its own layout.\nTo get it back: mv '" + LayoutFile() +
                         ".bak' '" + LayoutFile() + "'\n");
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(Exists(LayoutFile()));
    EXPECT_EQ(ReadFile(LayoutFile() + ".bak"), (RecordBytes{1, 2, 3}));

    // This run's Load, at the same place.
    RunButton2Click();
    boxes_.Clear();
    PressLoad();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"File not exist !!!"});

    // Again, with no file: said so, the older one kept.
    r = RunAs(program, {"--reset-layout"}, Environment());
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "morvane: there is no layout file at " + LayoutFile() +
                         "; the program starts from its own layout\n");
    EXPECT_EQ(ReadFile(LayoutFile() + ".bak"), (RecordBytes{1, 2, 3}));

    // --help tells of it.
    r = RunAs(program, {"--help"}, Environment());
    EXPECT_NE(r.Out.find("\n      --reset-layout\n"), std::string::npos) << r.Out;
}

TEST_F(ResetTest, AFolderThatCannotBeWrittenLosesNothing) {
    // An installed program: its folder is not the user's, so its layout file
    // is in the user's state folder, which this user may not write.
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("bin"))));
    ASSERT_EQ(::chmod(Path("bin").c_str(), 0755), 0);
    const std::string program = ProgramIn(Path("bin"));
    const std::string state = Path("state/morvane");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(state)));
    WriteFile(state + "/ComStyle.cs", {1, 2, 3});
    for (const std::string& path : {Path("state"), state, state + "/ComStyle.cs"})
        if (IsRoot()) {
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        }
    ASSERT_EQ(::chmod(Path("bin").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0555), 0);

    TProcessRun r = RunAs(program, {"--reset-layout"}, Environment(), true);
    EXPECT_EQ(r.Exit, 2) << r.Out << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "morvane: cannot set the layout file " + state + "/ComStyle.cs aside as " + state +
                         "/ComStyle.cs.bak: Permission denied; nothing was changed\n");
    EXPECT_EQ(ReadFile(state + "/ComStyle.cs"), (RecordBytes{1, 2, 3}));
    EXPECT_FALSE(Exists(state + "/ComStyle.cs.bak"));
    ::chmod(state.c_str(), 0755);
    ::chmod(Path("bin").c_str(), 0755);
}

}  // namespace
