// Save under every fault we can cause: the file layer failing at each step
// of each save whatever stood at the layout file's place, failures among a
// long run of saves, a real full disk at every amount of free room, and a
// real process killed at each step of a save and at random moments. After
// each, the layout file is the old one byte for byte or the new one whole.

#include "fuzz/LoadCheck.h"
#include "toolkit/FileIO.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace hardening;

// --- what a folder holds ----------------------------------------------------

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        names.push_back(name.toStdString());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : ",") + n;
    return all;
}

bool IsSymLink(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isSymLink(); }
bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// Whether a save here can write its temporary file without a name, so that
// a process killed before the rename leaves nothing behind.
bool HasUnnamedFiles(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// No write fault outlives the code that set it.
struct FaultAt {
    explicit FaultAt(TWriteStep failing) {
        SetWriteFault([failing](TWriteStep step) { return step == failing; });
    }
    ~FaultAt() { SetWriteFault(nullptr); }
};

const char* StepName(TWriteStep step) {
    switch (step) {
    case TWriteStep::Open: return "opening the temporary file";
    case TWriteStep::Write: return "writing";
    case TWriteStep::Sync: return "syncing to the disk";
    case TWriteStep::Close: return "closing the temporary file";
    case TWriteStep::Rename: return "renaming";
    }
    return "?";
}

constexpr TWriteStep kSteps[] = {TWriteStep::Open, TWriteStep::Write, TWriteStep::Sync, TWriteStep::Close,
                                 TWriteStep::Rename};

// The state that a save writes: the sample window's Button1 at a given
// place, everything else as start-up leaves it, the tool window shown.
RecordBytes ShowState(int left) {
    if (!ComponentChangeForm->Visible()) RunButton2Click();
    Form3->Button1->SetLeft(left);
    return Concatenated(RecordsOfSavedControls());
}

void PressSave() {
    Guarded([] { ComponentChangeForm->btnSave->Click(); });
}

// --- a save in a process of its own ---------------------------------------
//
// The test program starts itself again, running only SaveFaultsChild, with
// the folder and what to do in its environment. The child reports one
// "save-child: key=value" line each.

constexpr const char* kChildMode = "MORVANE_SAVE_CHILD";          // what the child does
constexpr const char* kChildFolder = "MORVANE_SAVE_CHILD_FOLDER";  // the program's folder
constexpr const char* kChildSide = "MORVANE_SAVE_CHILD_SIDE";      // where it puts the files it means to save
constexpr const char* kReport = "save-child: ";

struct Child {
    pid_t Pid = -1;
    int Out = -1;
    std::string Output;

    // Reads what the child printed up to a line that starts with the report
    // of key, or to its end; false when it ended first.
    bool ReadUntil(const std::string& key, std::string* value = nullptr) {
        std::string wanted = std::string(kReport) + key + "=";
        for (;;) {
            size_t at = 0;
            while ((at = Output.find(wanted, at)) != std::string::npos) {
                size_t end = Output.find('\n', at);
                if (end == std::string::npos) break;
                if (value) *value = Output.substr(at + wanted.size(), end - at - wanted.size());
                return true;
            }
            char buffer[4096];
            ssize_t n = ::read(Out, buffer, sizeof buffer);
            if (n <= 0) return false;
            Output.append(buffer, static_cast<size_t>(n));
        }
    }

    std::multimap<std::string, std::string> Values() const {
        std::multimap<std::string, std::string> values;
        size_t at = 0;
        while ((at = Output.find(kReport, at)) != std::string::npos) {
            size_t end = Output.find('\n', at);
            std::string line = Output.substr(at + std::strlen(kReport), end - at - std::strlen(kReport));
            size_t eq = line.find('=');
            values.emplace(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
            at = end;
        }
        return values;
    }

    std::string Value(const std::string& key) const {
        auto values = Values();
        auto it = values.find(key);
        return it == values.end() ? "(none)" : it->second;
    }

    // Reads to the end and waits: the wait status.
    int Finish() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(Out, buffer, sizeof buffer)) > 0) Output.append(buffer, static_cast<size_t>(n));
        ::close(Out);
        int status = 0;
        ::waitpid(Pid, &status, 0);
        return status;
    }
};

// The program runs itself with `prefix` before it (a command that runs it in
// a mount namespace of its own), as SaveFaultsChild only.
Child StartChild(const std::string& mode, const std::string& folder, const std::string& side,
                 const std::vector<std::string>& prefix = {}) {
    Child child;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return child;
    std::vector<std::string> args = prefix;
    args.push_back(QCoreApplication::applicationFilePath().toStdString());
    args.push_back("--gtest_filter=SaveFaultsChild.*");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0 && std::strncmp(*e, "MORVANE_SAVE_CHILD", 18) != 0) env.push_back(*e);
    env.push_back(std::string(kChildMode) + "=" + mode);
    env.push_back(std::string(kChildFolder) + "=" + folder);
    env.push_back(std::string(kChildSide) + "=" + side);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    int spawned = posix_spawnp(&child.Pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        child.Pid = -1;
        ::close(pipe_fds[0]);
        return child;
    }
    child.Out = pipe_fds[0];
    return child;
}

std::string Described(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class SaveFaultsTest : public ProgramTest {
protected:
    std::string CreateError() const { return "Cannot create file " + LayoutFile() + "."; }

    // A second folder in the same temporary folder, for what is not the program's.
    std::string Side(const std::string& name) {
        std::string path = Folder() + "/" + name;
        QDir().mkpath(QString::fromStdString(path));
        return path;
    }
};

// --- the file layer failing at each step ------------------------------------

// Every step of a save failing, for each thing that may stand at the layout
// file's place: the save reports "Cannot create file", changes no control,
// keeps the tool window open, and leaves the folder entry for entry and the
// old bytes as they were; the next save without a fault writes the new file
// whole, in the same place.
TEST_F(SaveFaultsTest, EachStepFailingLeavesWhatStoodThereAndTheNextSaveWritesTheWholeFile) {
    const std::string path = LayoutFile();
    const std::string elsewhere = Side("elsewhere");
    const std::string target = elsewhere + "/layout.cs";
    const RecordBytes old_layout = ShowState(240);
    const RecordBytes foreign(64 * 1024, 0xAB);
    struct Row {
        const char* What;
        std::function<void()> Make;
        std::string Holder;  // the file that holds the bytes: the layout file, or the link's target
        RecordBytes Old;           // empty with Absent: nothing there
        bool Absent;
    } rows[] = {
        {"nothing there yet", [] {}, path, {}, true},
        {"an empty file", [&] { WriteFile(path, {}); }, path, {}, false},
        {"a bigger file that is no layout file", [&] { WriteFile(path, foreign); }, path, foreign, false},
        {"a link to a layout file in another folder",
         [&] {
             WriteFile(target, old_layout);
             ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
         },
         target, old_layout, false},
    };
    int left = 300;
    for (const Row& row : rows) {
        for (TWriteStep step : kSteps) {
            SCOPED_TRACE(std::string(row.What) + ", failing at " + StepName(step));
            ::unlink(path.c_str());
            ::unlink(target.c_str());
            row.Make();
            const std::vector<std::string> folder_before = Entries(Folder()), elsewhere_before = Entries(elsewhere);
            ShowState(++left);
            const Records before = RecordsOfSavedControls();
            boxes_.Clear();
            {
                FaultAt fault(step);
                PressSave();
            }
            EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()});
            EXPECT_TRUE(ComponentChangeForm->Visible());
            EXPECT_EQ(FirstDifference(before, RecordsOfSavedControls()), "");
            EXPECT_EQ(Joined(Entries(Folder())), Joined(folder_before));
            EXPECT_EQ(Joined(Entries(elsewhere)), Joined(elsewhere_before));
            EXPECT_EQ(Exists(row.Holder), !row.Absent);
            if (!row.Absent) {
                EXPECT_EQ(ReadFile(row.Holder), row.Old);
            }

            const RecordBytes expected = Concatenated(RecordsOfSavedControls());
            boxes_.Clear();
            PressSave();
            EXPECT_TRUE(boxes_.Shown().empty());
            EXPECT_FALSE(ComponentChangeForm->Visible());
            EXPECT_EQ(ReadFile(path), expected);
            EXPECT_EQ(IsSymLink(path), row.Holder != path);
            if (row.Holder != path) {
                EXPECT_EQ(ReadFile(target), expected);
            }
            EXPECT_EQ(Joined(Entries(elsewhere)), Joined(elsewhere_before));
            std::vector<std::string> only{"ComStyle.cs", "elsewhere"};
            EXPECT_EQ(Joined(Entries(Folder())), Joined(only));
        }
    }
}

// A long run of saves, some failing at a random step: the file always holds
// the last save that succeeded, whole, and nothing else is in the folder.
TEST_F(SaveFaultsTest, FailuresAmongManySavesLeaveTheLastSuccessfulOneWhole) {
    const unsigned seed = 20261222;
    std::mt19937 random(seed);
    RecordBytes last = ShowState(100);
    PressSave();
    ASSERT_EQ(ReadFile(LayoutFile()), last);
    int failed = 0;
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", save " + std::to_string(i));
        RecordBytes state = ShowState(static_cast<int>(random() % 2000) - 1000);
        bool faulty = random() % 2 == 0;
        TWriteStep step = kSteps[random() % std::size(kSteps)];
        boxes_.Clear();
        {
            std::unique_ptr<FaultAt> fault;
            if (faulty) fault = std::make_unique<FaultAt>(step);
            PressSave();
        }
        if (faulty) {
            ++failed;
            EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()}) << StepName(step);
        } else {
            EXPECT_TRUE(boxes_.Shown().empty());
            last = state;
        }
        ASSERT_EQ(ReadFile(LayoutFile()), last);
        ASSERT_EQ(Joined(Entries(Folder())), "ComStyle.cs");
    }
    EXPECT_GT(failed, 30);
    std::printf("[ faults   ] 120 saves, %d of them failing at a random step\n", failed);
}

// The rename's own failure is heeded, not only the fault hook's: here the hook
// puts a folder with a file in it at the layout file's place just before the
// rename, which the system then refuses. Nothing of the save remains.
TEST_F(SaveFaultsTest, RenameThatFailsIsReportedAndLeavesNoTemporaryFile) {
    const std::string path = LayoutFile();
    ShowState(300);
    SetWriteFault([&path](TWriteStep step) {
        if (step == TWriteStep::Rename) {
            ::unlink(path.c_str());
            QDir().mkpath(QString::fromStdString(path + "/inside"));
        }
        return false;
    });
    PressSave();
    SetWriteFault(nullptr);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()});
    EXPECT_TRUE(ComponentChangeForm->Visible());
    EXPECT_EQ(Joined(Entries(Folder())), "ComStyle.cs");
    EXPECT_EQ(Joined(Entries(path)), "inside");
}

// A sync that fails in the system itself: the saving process runs under
// strace, which makes every fdatasync fail. The failure used to be ignored
// (Qt's file saver does not heed its sync): the new file was renamed over the
// old one and the tool window closed, though the bytes might not be on the disk.
TEST_F(SaveFaultsTest, SyncThatFailsInTheSystemKeepsTheOldFile) {
    if (::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    const std::string side = Side("side");
    const RecordBytes old_layout = ShowState(240);
    for (const char* error : {"EIO", "ENOSPC"}) {
        SCOPED_TRACE(error);
        WriteFile(LayoutFile(), old_layout);
        // The leak checker cannot run in a traced process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> prefix = {"env", std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0",
                                           "strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fdatasync",
                                           "-e", std::string("inject=fdatasync:error=") + error};
        Child child = StartChild("save-once", Folder(), side, prefix);
        ASSERT_GT(child.Pid, 0);
        int status = child.Finish();
        if (child.Value("saving") == "(none)")
            GTEST_SKIP() << "strace cannot run the program here (" << Described(status) << ")";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Described(status) << "\n" << child.Output;
        EXPECT_EQ(child.Value("box"), "Cannot create file " + LayoutFile() + ".");
        EXPECT_EQ(child.Value("window"), "open");
        EXPECT_EQ(ReadFile(LayoutFile()), old_layout);
        EXPECT_EQ(Joined(Entries(Folder())), "ComStyle.cs,side");
    }
}

// --- a real full disk ---------------------------------------------------------

// In a mount namespace of its own the child mounts a small memory file
// system on its folder, saves a layout there, fills the rest, and saves
// another with one page more of room each time until it fits. The write that
// met the full disk used to go unnoticed: the save renamed an empty file over
// the old layout and closed the tool window as if all were well.
TEST_F(SaveFaultsTest, SaveOnAFullDiskFailsAndKeepsTheOldFileInsteadOfEmptyingIt) {
    std::vector<std::string> prefix = {"unshare", "--mount", "--propagation", "private"};
    if (::geteuid() != 0) prefix.insert(prefix.begin() + 1, {"--user", "--map-root-user"});
    const std::string folder = Side("disk");
    Child child = StartChild("full-disk", folder, Side("side"), prefix);
    ASSERT_GT(child.Pid, 0) << "cannot start " << prefix[0];
    int status = child.Finish();
    if (child.Value("skipped") != "(none)" || child.Value("mounted") == "(none)")
        GTEST_SKIP() << "no small file system to be had: " << child.Value("skipped") << " (" << Described(status) << ")";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Described(status) << "\n" << child.Output;

    auto values = child.Values();
    int failed = 0, succeeded = 0;
    for (auto [it, end] = values.equal_range("save"); it != end; ++it) {
        // free=<pages> box=<text or -> file=<old|new|other> entries=<names> unchanged=<yes|no> window=<open|closed>
        const std::string& line = it->second;
        SCOPED_TRACE(line);
        bool ok = line.find(" box=- ") != std::string::npos;
        if (ok) {
            ++succeeded;
            EXPECT_NE(line.find(" file=new "), std::string::npos);
            EXPECT_NE(line.find(" window=closed"), std::string::npos);
        } else {
            ++failed;
            EXPECT_NE(line.find(" box=Cannot create file " + folder + "/ComStyle.cs. "), std::string::npos);
            EXPECT_NE(line.find(" file=old "), std::string::npos);
            EXPECT_NE(line.find(" unchanged=yes "), std::string::npos);
            EXPECT_NE(line.find(" window=open"), std::string::npos);
        }
        EXPECT_NE(line.find(" entries=ComStyle.cs,filler "), std::string::npos);
    }
    EXPECT_GE(failed, 3) << child.Output;
    EXPECT_EQ(succeeded, 1) << child.Output;
}

// --- a real process killed --------------------------------------------------

// The child saves a new layout over the old one and is killed at a step of
// the save: by its own fault hook at the three steps of the file layer, or
// by the kernel at the rename itself.
TEST_F(SaveFaultsTest, ProcessKilledAtEachStepOfASaveLeavesTheOldFileWhole) {
    const std::string side = Side("side");
    const RecordBytes old_layout = ShowState(240);
    const bool unnamed = HasUnnamedFiles(Folder());
    struct {
        const char* Mode;
        int Signal;
        bool LeavesNewFileBeside;  // killed after the new file got its name
    } rows[] = {
        {"kill-at-open", SIGKILL, false},
        {"kill-at-write", SIGKILL, false},
        {"kill-at-sync", SIGKILL, false},
        {"kill-at-rename", SIGSYS, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Mode);
        for (const std::string& name : Entries(Folder()))
            if (name != "side") ::unlink((Folder() + "/" + name).c_str());
        WriteFile(LayoutFile(), old_layout);
        Child child = StartChild(row.Mode, Folder(), side);
        ASSERT_GT(child.Pid, 0);
        int status = child.Finish();
        if (child.Value("skipped") != "(none)") {
            std::printf("[ skipped  ] %s: %s\n", row.Mode, child.Value("skipped").c_str());
            continue;
        }
        ASSERT_EQ(child.Value("saving"), "yes") << child.Output;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.Signal) << Described(status);
        EXPECT_EQ(ReadFile(LayoutFile()), old_layout);
        const RecordBytes meant = ReadFile(side + "/new.cs");
        ASSERT_FALSE(meant.empty());
        EXPECT_NE(meant, old_layout);
        std::vector<std::string> others;
        for (const std::string& name : Entries(Folder()))
            if (name != "ComStyle.cs" && name != "side") others.push_back(name);
        if (row.LeavesNewFileBeside) {
            // The new file had its name in the folder and only waited for the
            // rename: it is there beside the old one, whole.
            ASSERT_EQ(others.size(), 1u) << Joined(others);
            EXPECT_EQ(others[0].rfind("ComStyle.cs.", 0), 0u) << others[0];
            EXPECT_EQ(ReadFile(Folder() + "/" + others[0]), meant);
        } else if (unnamed) {
            EXPECT_EQ(Joined(others), "");
        }
    }
}

// The child saves two layouts in turn as fast as it can and is killed at a
// random moment; the file is always one of the two, whole, and any file
// left beside it is one of the two, whole.
TEST_F(SaveFaultsTest, ProcessKilledAtRandomMomentsOfItsSavesLeavesAWholeFile) {
    const unsigned seed = 7;
    std::mt19937 random(seed);
    const std::string side = Side("side");
    WriteFile(LayoutFile(), ShowState(240));
    int rounds = 0, beside = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        Child child = StartChild("loop", Folder(), side);
        ASSERT_GT(child.Pid, 0);
        std::string cycle;
        ASSERT_TRUE(child.ReadUntil("cycle-us", &cycle)) << child.Output;
        long cycle_us = std::max(1L, std::atol(cycle.c_str()));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned long>(3 * cycle_us)));
        ::kill(child.Pid, SIGKILL);
        int status = child.Finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << Described(status) << "\n" << child.Output;
        ++rounds;
        const RecordBytes a = ReadFile(side + "/a.cs"), b = ReadFile(side + "/b.cs");
        ASSERT_FALSE(a.empty());
        ASSERT_NE(a, b);
        RecordBytes now = ReadFile(LayoutFile());
        EXPECT_TRUE(now == a || now == b) << now.size() << " bytes, neither of the two";
        for (const std::string& name : Entries(Folder())) {
            if (name == "ComStyle.cs" || name == "side") continue;
            ++beside;
            RecordBytes left_over = ReadFile(Folder() + "/" + name);
            EXPECT_TRUE(left_over == a || left_over == b) << name;
            ::unlink((Folder() + "/" + name).c_str());
        }
    }
    std::printf("[ killed   ] %d saving processes killed at random; %d left a whole new file beside the old\n", rounds,
                beside);
}

// --- the child --------------------------------------------------------------

void Report(const std::string& key, const std::string& value) {
    std::printf("%s%s=%s\n", kReport, key.c_str(), value.c_str());
    std::fflush(stdout);
}

// The kernel ends the process at its first rename, before the call does anything.
bool KillAtRename(std::string& why) {
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        why = std::string("no seccomp filter: ") + std::strerror(errno);
        return false;
    }
    return true;
#else
    why = "the rename filter is written for x86-64 only";
    return false;
#endif
}

void FullDisk(const std::string& folder) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,nr_inodes=4096") != 0) {
        Report("skipped", std::string("mount: ") + std::strerror(errno));
        return;
    }
    Report("mounted", "yes");
    MessageBoxes boxes;
    ProgramRun run(folder);
    const std::string path = folder + "/ComStyle.cs";
    const RecordBytes old_layout = ShowState(240);
    PressSave();
    if (ReadFile(path) != old_layout) {
        Report("skipped", "the first save did not fit");
        return;
    }
    // Pages of filler until the disk is full.
    const std::string filler = folder + "/filler";
    QDir().mkdir(QString::fromStdString(filler));
    std::vector<std::string> pages;
    const RecordBytes page(4096, 0x5A);
    for (int i = 0;; ++i) {
        std::string name = filler + "/" + std::to_string(i);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) break;
        ssize_t n = ::write(fd, page.data(), page.size());
        ::close(fd);
        if (n != static_cast<ssize_t>(page.size())) {
            ::unlink(name.c_str());
            break;
        }
        pages.push_back(name);
    }
    for (int free_pages = 0; free_pages <= 64 && !pages.empty(); ++free_pages) {
        const RecordBytes meant = ShowState(241 + free_pages);
        const Records before = RecordsOfSavedControls();
        boxes.Clear();
        PressSave();
        RecordBytes now = ReadFile(path);
        std::string box = boxes.Shown().empty() ? "-" : boxes.Shown()[0].Text;
        Report("save", "free=" + std::to_string(free_pages) + " box=" + box +
                           " file=" + (now == old_layout ? "old" : now == meant ? "new" : "other") +
                           " entries=" + Joined(Entries(folder)) +
                           " unchanged=" + (RecordsOfSavedControls() == before ? "yes" : "no") +
                           " window=" + (ComponentChangeForm->Visible() ? "open" : "closed"));
        if (boxes.Shown().empty()) return;
        ::unlink(pages.back().c_str());
        pages.pop_back();
    }
}

TEST(SaveFaultsChild, DoesWhatItsParentAsks) {
    const char* mode_text = std::getenv(kChildMode);
    if (!mode_text) GTEST_SKIP() << "runs only as a child process of SaveFaultsTest";
    const std::string mode = mode_text;
    const std::string folder = std::getenv(kChildFolder);
    const std::string side = std::getenv(kChildSide);
    if (mode == "full-disk") return FullDisk(folder);

    MessageBoxes boxes;
    ProgramRun run(folder);
    if (mode == "loop") {
        const RecordBytes a = ShowState(240), b = ShowState(241);
        WriteFile(side + "/a.cs", a);
        WriteFile(side + "/b.cs", b);
        auto start = std::chrono::steady_clock::now();
        for (long i = 0;; ++i) {
            ShowState(i % 2 ? 241 : 240);
            PressSave();
            if (i == 1)
                Report("cycle-us", std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count()));
        }
    }

    const RecordBytes meant = ShowState(241);
    if (mode == "save-once") {
        Report("saving", "yes");
        PressSave();
        Report("box", boxes.Shown().empty() ? "-" : boxes.Shown()[0].Text);
        Report("window", ComponentChangeForm->Visible() ? "open" : "closed");
        return;
    }
    WriteFile(side + "/new.cs", meant);
    if (mode == "kill-at-rename") {
        std::string why;
        if (!KillAtRename(why)) {
            Report("skipped", why);
            return;
        }
    } else {
        TWriteStep at = mode == "kill-at-open"    ? TWriteStep::Open
                        : mode == "kill-at-write" ? TWriteStep::Write
                                                  : TWriteStep::Sync;
        SetWriteFault([at](TWriteStep step) {
            if (step == at) ::raise(SIGKILL);
            return false;
        });
    }
    Report("saving", "yes");
    PressSave();
    Report("saved", "not killed");
}

}  // namespace
