// Where the layout file lives: beside the program when this user may write the
// program's folder, else in the user's state folder. Each run is a child
// process that runs as a user without root (nobody, when the tests run as root,
// since root may write every folder), so that a read-only folder is one.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kChildFolder = "MORVANE_PLACE_CHILD_FOLDER";    // the program's folder
constexpr const char* kChildCommand = "MORVANE_PLACE_CHILD_COMMAND";  // what the run does, below
constexpr const char* kChildReport = "place-child: ";
constexpr uid_t kNobody = 65534;
// A second user without root, with no name on the system: the user whose file
// another user's link points at.
constexpr uid_t kOtherUser = 4242;

using TReport = std::map<std::string, std::string>;

bool IsRoot() { return ::geteuid() == 0; }

// A folder the child's user owns (or the one given), with the given mode.
void MakeFolder(const std::string& path, mode_t mode, uid_t owner = kNobody, gid_t group = kNobody) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    if (IsRoot()) {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A program run as a user without root, with the environment given; its
// output and its errors in one.
TProcessRun RunAsUser(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                      uid_t user = kNobody) {
    QProcess child;
    child.setProcessEnvironment(env);
    if (IsRoot())
        child.setChildProcessModifier([user] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(111);
        });
    child.setProcessChannelMode(QProcess::MergedChannels);
    return RunToEnd(child, program, arguments, 120000);
}

// A copy of this test program that the child's user may run: the build folder
// may lie in a folder only its owner can enter (a clone inside mktemp -d).
QString ChildProgram() {
    static QTemporaryDir folder;
    static const QString program = [] {
        QString copy = folder.path() + "/layout_file_place_child";
        if (::chmod(folder.path().toStdString().c_str(), 0755) != 0 ||
            !QFile::copy(QCoreApplication::applicationFilePath(), copy))
            return QCoreApplication::applicationFilePath();
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        return copy;
    }();
    return program;
}

// This test program again, running only the child test below.
TReport RunChild(const std::string& folder, const std::string& command, QProcessEnvironment env,
                 uid_t user = kNobody) {
    env.insert(kChildFolder, QString::fromStdString(folder));
    env.insert(kChildCommand, QString::fromStdString(command));
    TProcessRun run = RunAsUser(ChildProgram(), {"--gtest_filter=LayoutFilePlaceChild.*"}, env, user);
    TReport report{{"output", run.Out}, {"exit", std::to_string(run.Exit)}};
    const std::string& output = run.Out;
    size_t at = 0;
    while ((at = output.find(kChildReport, at)) != std::string::npos) {
        at += std::strlen(kChildReport);
        size_t end = output.find('\n', at);
        std::string pair = output.substr(at, end - at);
        size_t equals = pair.find('=');
        report[pair.substr(0, equals)] = pair.substr(equals + 1);
        at = end;
    }
    return report;
}

class LayoutFilePlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The child's user passes through the test's own folder to one of its own.
        ASSERT_EQ(::chmod(dir_.path().toStdString().c_str(), 0755), 0);
        MakeFolder(Root(), 0755);
        MakeFolder(Home(), 0700);
    }
    void TearDown() override { ::chmod(Program().c_str(), 0755); }

    std::string Root() const { return dir_.path().toStdString() + "/user"; }
    std::string Program() const { return Root() + "/program"; }
    std::string Home() const { return Root() + "/home"; }

    // The environment of a run: its home and, unless null, XDG_STATE_HOME.
    QProcessEnvironment Environment(const char* stateHome) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(Home()));
        env.remove("XDG_STATE_HOME");
        if (stateHome) env.insert("XDG_STATE_HOME", stateHome);
        return env;
    }

    QTemporaryDir dir_;
};

TEST_F(LayoutFilePlaceTest, WritableProgramFolderKeepsTheFileBesideTheProgram) {
    MakeFolder(Program(), 0755);
    TReport saved = RunChild(Program(), "save", Environment((Root() + "/state").c_str()));
    EXPECT_EQ(saved["layout-file"], Program() + "/ComStyle.cs") << saved["output"];
    EXPECT_EQ(saved["boxes"], "") << saved["output"];
    EXPECT_TRUE(Exists(Program() + "/ComStyle.cs"));
    EXPECT_FALSE(Exists(Root() + "/state"));
}

// An installed program: its folder is not the user's, so the file goes to the
// state folder, which the first save makes; a later run loads it from there.
TEST_F(LayoutFilePlaceTest, ReadOnlyProgramFolderKeepsTheFileInTheStateFolder) {
    struct {
        const char* What;
        std::string StateHome;  // empty: unset
        std::string Folder;     // where the file is to go
    } rows[] = {
        {"XDG_STATE_HOME set", Root() + "/state", Root() + "/state/morvane"},
        {"XDG_STATE_HOME unset", "", Home() + "/.local/state/morvane"},
        {"XDG_STATE_HOME relative", "state", Home() + "/.local/state/morvane"},
    };
    MakeFolder(Program(), 0555);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        QDir(QString::fromStdString(Root() + "/state")).removeRecursively();
        QDir(QString::fromStdString(Home() + "/.local")).removeRecursively();
        QProcessEnvironment env = Environment(row.StateHome.empty() ? nullptr : row.StateHome.c_str());
        const std::string file = row.Folder + "/ComStyle.cs";

        TReport saved = RunChild(Program(), "save", env);
        EXPECT_EQ(saved["layout-file"], file) << saved["output"];
        EXPECT_EQ(saved["boxes"], "") << saved["output"];
        EXPECT_TRUE(Exists(file));
        EXPECT_EQ(ModeOf(row.Folder), 0700u);
        EXPECT_FALSE(Exists(Program() + "/ComStyle.cs"));

        TReport loaded = RunChild(Program(), "load", env);
        EXPECT_EQ(loaded["boxes"], "") << loaded["output"];
        EXPECT_EQ(loaded["button1-left"], "241") << loaded["output"];
    }
}

// Creating a file in a folder takes both the right to write it and the right
// to pass through it: a folder that may be written but not entered is not the
// layout file's place.
TEST_F(LayoutFilePlaceTest, ProgramFolderThatMayBeWrittenButNotEnteredIsNotTaken) {
    MakeFolder(Program(), 0300 & ~0100);
    TReport saved = RunChild(Program(), "save", Environment((Root() + "/state").c_str()));
    EXPECT_EQ(saved["layout-file"], Root() + "/state/morvane/ComStyle.cs") << saved["output"];
    EXPECT_EQ(saved["boxes"], "") << saved["output"];
    EXPECT_TRUE(Exists(Root() + "/state/morvane/ComStyle.cs"));
}

// A HOME that is not an absolute path would put the state folder wherever the
// program was started: the user's home from the system's user database is
// taken instead.
TEST_F(LayoutFilePlaceTest, RelativeHomeIsNotUsed) {
    ASSERT_TRUE(IsRoot()) << "the home of the child's user comes from the system's user database";
    MakeFolder(Program(), 0555);
    QProcessEnvironment env = Environment(nullptr);
    env.insert("HOME", "home");
    const passwd* user = ::getpwuid(kNobody);
    ASSERT_NE(user, nullptr);
    TReport saved = RunChild(Program(), "save", env);
    EXPECT_EQ(saved["layout-file"], std::string(user->pw_dir) + "/.local/state/morvane/ComStyle.cs") << saved["output"];
}

TEST_F(LayoutFilePlaceTest, StateFolderThatCannotBeMadeFailsTheSaveWithItsPath) {
    MakeFolder(Program(), 0555);
    MakeFolder(Root() + "/locked", 0555);
    const std::string file = Root() + "/locked/state/morvane/ComStyle.cs";
    TReport saved = RunChild(Program(), "save", Environment((Root() + "/locked/state").c_str()));
    EXPECT_EQ(saved["boxes"], "Cannot create file " + file + ".;") << saved["output"];
    EXPECT_EQ(saved["tool-window"], "open");
    EXPECT_FALSE(Exists(Root() + "/locked/state"));
}

// The place is chosen once, when the tool window is made: a folder that turns
// writable during the run changes nothing, so Load finds what Save wrote.
TEST_F(LayoutFilePlaceTest, SaveAndLoadOfOneRunUseOneFileWhateverTheFolderBecomes) {
    MakeFolder(Program(), 0555);
    const std::string file = Root() + "/state/morvane/ComStyle.cs";
    TReport run = RunChild(Program(), "open-folder-save-load", Environment((Root() + "/state").c_str()));
    EXPECT_EQ(run["layout-file"], file) << run["output"];
    EXPECT_EQ(run["folder-writable"], "yes") << run["output"];
    EXPECT_EQ(run["boxes"], "") << run["output"];
    EXPECT_EQ(run["button1-left"], "241") << run["output"];
    EXPECT_TRUE(Exists(file));
    EXPECT_FALSE(Exists(Program() + "/ComStyle.cs"));
}

// The help of the real program names the file that its run would use.
TEST_F(LayoutFilePlaceTest, HelpOfAnInstalledCopyNamesTheStateFolder) {
    MakeFolder(Program(), 0755);
    const QString copy = QString::fromStdString(Program() + "/morvane");
    ASSERT_TRUE(QFile::copy(MORVANE_PROGRAM, copy));
    if (IsRoot()) {
        ASSERT_EQ(::chown(copy.toStdString().c_str(), kNobody, kNobody), 0);
    }
    QProcessEnvironment env = Environment((Root() + "/state").c_str());
    TProcessRun portable = RunAsUser(copy, {"--help"}, env);
    EXPECT_EQ(portable.Exit, 0) << portable.Out;
    EXPECT_NE(portable.Out.find("\n  " + Program() + "/ComStyle.cs\n"), std::string::npos) << portable.Out;

    ASSERT_EQ(::chmod(Program().c_str(), 0555), 0);
    TProcessRun installed = RunAsUser(copy, {"--help"}, env);
    EXPECT_EQ(installed.Exit, 0) << installed.Out;
    EXPECT_NE(installed.Out.find("\n  " + Root() + "/state/morvane/ComStyle.cs\n"), std::string::npos)
        << installed.Out;
    EXPECT_FALSE(Exists(Root() + "/state")) << "the folder is made by the first save only";

    // A state folder whose name is not UTF-8 is shown with the bytes that are
    // not escaped, as a terminal can show it; UTF-8 stays as it is.
    TProcessRun odd = RunAsUser("/bin/sh",
                                {"-c", "XDG_STATE_HOME=\"$(printf '%s/st\\377\\001\\303\\251' \"$1\")\" exec \"$2\" --help", "sh",
                                 QString::fromStdString(Root()), copy},
                                env);
    EXPECT_EQ(odd.Exit, 0) << odd.Out;
    EXPECT_NE(odd.Out.find("\n  " + Root() + "/st\\xFF\\x01\xC3\xA9/morvane/ComStyle.cs\n"), std::string::npos)
        << odd.Out;
}


std::string Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(unreadable)");
}

void WriteContents(const std::string& path, const std::string& bytes, uid_t owner) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
}

// In a folder that several users may write, another user plants ComStyle.cs as
// a link to a file of the user's. A link is followed only where the system's
// guard for such folders (fs.protected_symlinks) follows one: in a sticky
// folder that every user may write, only a link of the user's own or of the
// folder's owner. Otherwise Save says it cannot create the file and changes
// nothing, and Load says it cannot open it and applies nothing.
TEST_F(LayoutFilePlaceTest, LinkPlantedByAnotherUserInASharedFolderIsNotFollowed) {
    ASSERT_TRUE(IsRoot()) << "planting a link of another user takes root: the suite runs as root";
    struct {
        const char* What;
        uid_t LinkOwner;
        mode_t FolderMode;
        bool Followed;
    } rows[] = {
        {"another user's link in a sticky folder every user may write", kNobody, 01777, false},
        {"the user's own link there", kOtherUser, 01777, true},
        {"the folder owner's link there", 0, 01777, true},
        {"another user's link in a sticky folder only its group may write", kNobody, 01770, true},
        {"another user's link in a folder every user may write, not sticky", kNobody, 0777, true},
    };
    const std::string userHome = Root() + "/other-user";
    const std::string own = userHome + "/own.cs";
    const std::string shared = Root() + "/shared";
    const std::string link = shared + "/ComStyle.cs";
    QProcessEnvironment env = Environment((userHome + "/state").c_str());
    env.insert("HOME", QString::fromStdString(userHome));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        QDir(QString::fromStdString(shared)).removeRecursively();
        MakeFolder(userHome, 0700, kOtherUser, kOtherUser);
        MakeFolder(shared, row.FolderMode, 0, kOtherUser);
        WriteContents(own, "the user's own file", kOtherUser);
        ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), row.LinkOwner, row.LinkOwner), 0);

        TReport saved = RunChild(shared, "save", env, kOtherUser);
        EXPECT_EQ(saved["layout-file"], link) << saved["output"];
        QFileInfo linkInfo(QString::fromStdString(link));
        EXPECT_TRUE(linkInfo.isSymLink()) << "the link itself is never replaced";
        TReport loaded = RunChild(shared, "load", env, kOtherUser);
        if (row.Followed) {
            EXPECT_EQ(saved["boxes"], "") << saved["output"];
            EXPECT_EQ(Contents(own).substr(0, 4), "TPF0");
            EXPECT_EQ(loaded["boxes"], "") << loaded["output"];
            EXPECT_EQ(loaded["button1-left"], "241") << loaded["output"];
        } else {
            EXPECT_EQ(saved["boxes"], "Cannot create file " + link + ".;") << saved["output"];
            EXPECT_EQ(saved["tool-window"], "open");
            EXPECT_EQ(Contents(own), "the user's own file");
            EXPECT_EQ(QDir(QString::fromStdString(shared)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList{"ComStyle.cs"})
                << "no temporary file is left";
            EXPECT_EQ(loaded["boxes"], "Cannot open file " + link + ".;") << loaded["output"];
            EXPECT_EQ(loaded["button1-left"], "5") << loaded["output"];
        }
    }
}

// A state folder, or a folder a save makes on the way to it, that belongs to
// another user or that others may write is not used: another user could put a
// file or a link in it. Save says it cannot create the file and makes nothing
// in it; Load says it cannot open the file there.
TEST_F(LayoutFilePlaceTest, StateFolderOfAnotherUserOrWritableByOthersIsNotUsed) {
    ASSERT_TRUE(IsRoot()) << "folders of another user take root: the suite runs as root";
    struct {
        const char* What;
        std::string StateHome;  // empty: unset, in the home folder
        std::string Folder;     // that another user owns or others may write
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
    } rows[] = {
        {"its own state folder that others may write", Root() + "/state", Root() + "/state/morvane", kNobody, kNobody,
         0777},
        {"another user's state folder its group may write", Root() + "/state", Root() + "/state/morvane", 0, kNobody,
         0770},
        {"a state home that others may write", Root() + "/state", Root() + "/state", kNobody, kNobody, 01777},
        {"another user's folder in the home, made on the way", "", Home() + "/.local", 0, kNobody, 0770},
    };
    MakeFolder(Program(), 0555);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        QDir(QString::fromStdString(Root() + "/state")).removeRecursively();
        QDir(QString::fromStdString(Home() + "/.local")).removeRecursively();
        MakeFolder(row.Folder, row.Mode, row.Owner, row.Group);
        QProcessEnvironment env = Environment(row.StateHome.empty() ? nullptr : row.StateHome.c_str());
        const std::string file =
            (row.StateHome.empty() ? Home() + "/.local/state" : row.StateHome) + "/morvane/ComStyle.cs";

        TReport saved = RunChild(Program(), "save", env);
        EXPECT_EQ(saved["layout-file"], file) << saved["output"];
        EXPECT_EQ(saved["boxes"], "Cannot create file " + file + ".;") << saved["output"];
        EXPECT_EQ(saved["tool-window"], "open");
        EXPECT_TRUE(QDir(QString::fromStdString(row.Folder)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            << "nothing is made in it";
    }

    // A file another user left in a state folder of theirs is not loaded.
    QDir(QString::fromStdString(Root() + "/state")).removeRecursively();
    QProcessEnvironment env = Environment((Root() + "/state").c_str());
    const std::string folder = Root() + "/state/morvane";
    ASSERT_EQ(RunChild(Program(), "save", env)["boxes"], "");
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown((folder + "/ComStyle.cs").c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod((folder + "/ComStyle.cs").c_str(), 0644), 0);
    TReport loaded = RunChild(Program(), "load", env);
    EXPECT_EQ(loaded["boxes"], "Cannot open file " + folder + "/ComStyle.cs.;") << loaded["output"];
    EXPECT_EQ(loaded["button1-left"], "5") << loaded["output"];
}

}  // namespace

// Run only as the child of the tests above, which name its folder and command:
// "save" moves Form3's Button1 to 241 and saves; "load" loads; and
// "open-folder-save-load" makes the folder writable after start-up, saves
// Button1 at 241, moves it away and loads.
TEST(LayoutFilePlaceChild, RunsOneCommandForAProgramInTheFolderItIsGiven) {
    const char* folder = std::getenv(kChildFolder);
    if (!folder) GTEST_SKIP() << "runs only as a child process of LayoutFilePlaceTest";
    const std::string command = std::getenv(kChildCommand) ? std::getenv(kChildCommand) : "";
    auto report = [](const std::string& key, const std::string& value) {
        std::printf("%s%s=%s\n", kChildReport, key.c_str(), value.c_str());
        std::fflush(stdout);
    };
    MessageBoxes boxes;
    ProgramRun run(folder);
    report("layout-file", ComponentChangeForm->LayoutFileName);
    Click(*Form1->Button2);
    if (command == "open-folder-save-load") {
        ASSERT_EQ(::chmod(folder, 0755), 0);
        report("folder-writable", ::access(folder, W_OK) == 0 ? "yes" : "no");
    }
    if (command != "load") {
        Form3->Button1->SetLeft(241);
        Click(*ComponentChangeForm->btnSave);
    }
    if (command != "save") {
        Form3->Button1->SetLeft(5);
        Click(*Form1->Button2);
        Click(*ComponentChangeForm->btnLoad);
        report("button1-left", std::to_string(Form3->Button1->Left()));
    }
    std::string texts;
    for (const std::string& text : boxes.Texts()) texts += text + ";";
    report("boxes", texts);
    report("tool-window", ComponentChangeForm->Visible() ? "open" : "closed");
}
