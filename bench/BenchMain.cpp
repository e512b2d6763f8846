// The benchmarks of scripts/bench.sh: Morvane against its anchors, every
// figure a ratio of two measures taken in the same run, one right after the
// other, the order switched every repetition. Prints one table.
//
//   morvane_bench --display :N [--before PATH] [--repetitions N] [--starts N] [--extras 1000,10000,100000] [--filter TEXT]
//
// --before PATH starts an earlier build of morvane_first_paint beside the
// two, so that a change's cost at start is measured side by side.
//
// The starts run on the X display given (scripts/bench.sh starts a private
// Xvfb); the measures inside this process run on Qt's offscreen platform.

#include "Measures.h"
#include "PairTable.h"
#include "toolkit/SysUtils.h"
#include "toolkit/qt/Platform.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun {
    double Seconds = 0;
    double PeakMegabytes = 0;
    double ShowSeconds = 0;  // of the tool window's first show, when asked for
    double ShowPeakMegabytes = 0;  // at the end of that show
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "morvane_bench: %s\n", what.c_str());
    std::exit(1);
}

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One start of a program on the X display, from the moment it is started to
// the moment its window "Form1" is painted whole, and its peak resident
// memory then: the program says both (FirstPaint.h) and ends at once.
ProcessRun RunOnce(const std::string& path, const std::vector<std::string>& args, const std::string& display,
                   bool firstShow = false, int showAfterMs = 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
            entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("MORVANE_FIRST_PAINT_FD=3");
    if (firstShow) env.push_back("MORVANE_FIRST_SHOW=" + std::to_string(showAfterMs));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) Fail("no pipe");
    // What the programs say on their error output is no part of the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, told[1], 3);
    long long start = MonotonicNanoseconds();
    pid_t pid;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(told[1]);
    if (spawned != 0) Fail("cannot start " + path);

    char line[128] = {};
    size_t got = 0;
    pollfd wait{told[0], POLLIN, 0};
    // A start that shows nothing within half a minute is a fault, not a figure.
    while (got + 1 < sizeof line && ::poll(&wait, 1, 30000) == 1) {
        ssize_t n = ::read(told[0], line + got, sizeof line - 1 - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (std::memchr(line, '\n', got)) break;
    }
    ::close(told[0]);
    long long painted = 0, shown = 0;
    long peakKb = 0, showPeakKb = 0;
    // A build from before the first show was timed tells two figures only.
    int figures = std::sscanf(line, "%lld %ld %lld %ld", &painted, &peakKb, &shown, &showPeakKb);
    bool told_ok = figures >= 2 && painted >= start && peakKb > 0 && (!firstShow || (figures == 4 && shown > 0));
    if (!told_ok) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!told_ok) Fail(path + " did not paint its windows on the display " + display + " within 30 s");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(path + " ended with status " + std::to_string(status));
    ProcessRun run;
    run.Seconds = static_cast<double>(painted - start) / 1e9;
    run.PeakMegabytes = static_cast<double>(peakKb) / 1024.0;
    run.ShowSeconds = static_cast<double>(shown) / 1e9;
    run.ShowPeakMegabytes = static_cast<double>(showPeakKb) / 1024.0;
    return run;
}

std::string Beside(const char* self, const char* name) {
    std::string s(self);
    size_t slash = s.rfind('/');
    return (slash == std::string::npos ? std::string() : s.substr(0, slash + 1)) + name;
}

std::vector<int> Counts(const std::string& list) {
    std::vector<int> out;
    for (size_t at = 0; at < list.size();) {
        size_t comma = list.find(',', at);
        out.push_back(std::atoi(list.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? list.size() : comma + 1;
    }
    return out;
}

std::string Thousands(int n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::vector<double> Scaled(std::vector<double> v, double factor) {
    for (double& x : v) x *= factor;
    return v;
}

}  // namespace

// The offscreen platform cannot raise a window, and says so at every show.
void QuietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("does not support raise"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietRaise);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int repetitions = 20, starts = 20;
    std::vector<int> extras{1000, 10000, 100000};
    std::string filter, display, before;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--repetitions") repetitions = std::atoi(argv[i + 1]);
        else if (flag == "--starts") starts = std::atoi(argv[i + 1]);
        else if (flag == "--extras") extras = Counts(argv[i + 1]);
        else if (flag == "--filter") filter = argv[i + 1];
        else if (flag == "--display") display = argv[i + 1];
        else if (flag == "--before") before = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }

    std::vector<PairRow> rows;
    if (starts > 0 && (filter.empty() || std::string("start").find(filter) != std::string::npos)) {
        if (display.empty()) Fail("the starts are measured on an X display: give --display :N");
        PairRow time{"start-up to Form1's first paint (X display)", "ms", {}, {}};
        PairRow memory{"peak memory at Form1's first paint", "MB", {}, {}};
        PairRow timeBefore{"start-up to Form1's first paint, the build before", "ms", {}, {}};
        PairRow memoryBefore{"peak memory at Form1's first paint, the build before", "MB", {}, {}};
        std::string morvane = Beside(argv[0], "morvane_first_paint"), anchor = Beside(argv[0], "anchor");
        // Each round starts every program once; the order turns every round, so
        // that no program always runs on a warmer machine.
        std::vector<std::string> programs{morvane, anchor};
        if (!before.empty()) programs.push_back(before);
        for (int i = 0; i < starts; ++i) {
            std::vector<ProcessRun> runs(programs.size());
            for (size_t k = 0; k < programs.size(); ++k) {
                size_t p = (k + static_cast<size_t>(i)) % programs.size();
                runs[p] = RunOnce(programs[p], p == 1 ? std::vector<std::string>{"--first-paint"} : std::vector<std::string>{},
                                  display);
            }
            time.Morvane.push_back(runs[0].Seconds * 1e3);
            time.Anchor.push_back(runs[1].Seconds * 1e3);
            memory.Morvane.push_back(runs[0].PeakMegabytes);
            memory.Anchor.push_back(runs[1].PeakMegabytes);
            if (before.empty()) continue;
            timeBefore.Morvane.push_back(runs[2].Seconds * 1e3);
            timeBefore.Anchor.push_back(runs[1].Seconds * 1e3);
            memoryBefore.Morvane.push_back(runs[2].PeakMegabytes);
            memoryBefore.Anchor.push_back(runs[1].PeakMegabytes);
        }
        rows.push_back(time);
        rows.push_back(memory);
        if (!before.empty()) {
            rows.push_back(timeBefore);
            rows.push_back(memoryBefore);
        }
        // The tool window's first show, in a process of its own each time: its
        // widgets may be made then, or once the program waits for the user,
        // where the anchor made them at start. Asked for in the same pass as
        // the first paint, the show finds the program busiest; asked for a
        // moment later, as a user's click would be, it finds it waiting.
        const struct {
            const char* Time;
            const char* Memory;
            int AfterMs;
        } shows[] = {
            {"first show of the tool window, in the pass of the first paint (X display)", nullptr, 0},
            {"first show of the tool window, 200 ms after the first paint (X display)",
             "peak memory at the end of that show", 200},
        };
        for (const auto& s : shows) {
            PairRow show{s.Time, "ms", {}, {}};
            PairRow memoryThen{s.Memory ? s.Memory : "", "MB", {}, {}};
            for (int i = 0; i < starts; ++i) {
                bool morvaneFirst = i % 2 == 0;
                ProcessRun a = RunOnce(morvaneFirst ? morvane : anchor, morvaneFirst ? std::vector<std::string>{} : std::vector<std::string>{"--first-paint"}, display, true, s.AfterMs);
                ProcessRun b = RunOnce(morvaneFirst ? anchor : morvane, morvaneFirst ? std::vector<std::string>{"--first-paint"} : std::vector<std::string>{}, display, true, s.AfterMs);
                const ProcessRun& m = morvaneFirst ? a : b;
                const ProcessRun& n = morvaneFirst ? b : a;
                show.Morvane.push_back(m.ShowSeconds * 1e3);
                show.Anchor.push_back(n.ShowSeconds * 1e3);
                memoryThen.Morvane.push_back(m.ShowPeakMegabytes);
                memoryThen.Anchor.push_back(n.ShowPeakMegabytes);
            }
            rows.push_back(show);
            if (s.Memory) rows.push_back(memoryThen);
        }
    }

    int bargc = 1;
    char* bargv[] = {argv[0], nullptr};
    benchmark::Initialize(&bargc, bargv);
    StartQt(argc, argv);
    std::vector<MeasurePair> pairs = RegisterMeasures(extras);
    RunCollector collector;
    auto run = [&](const std::string& name) { benchmark::RunSpecifiedBenchmarks(&collector, "^" + name + "(/|$)"); };
    auto wanted = [&](const std::string& name) { return filter.empty() || name.find(filter) != std::string::npos; };
    for (int r = 0; r < repetitions; ++r) {
        for (const auto& p : pairs) {
            if (!wanted(p.Name)) continue;
            // The measures of 100,000 controls take seconds each: a few repetitions tell enough.
            if (p.Name.find("100000") != std::string::npos && r >= 3) continue;
            bool morvaneFirst = r % 2 == 0;
            run(p.Name + (morvaneFirst ? "/morvane" : "/anchor"));
            run(p.Name + (morvaneFirst ? "/anchor" : "/morvane"));
        }
        if (!extras.empty() && wanted("make")) {
            for (size_t i = 0; i < extras.size(); ++i) {
                int n = extras[(static_cast<size_t>(r) + i) % extras.size()];
                if (n >= 100000 && r >= 3) continue;
                run("make/" + std::to_string(n));
            }
        }
    }

    for (const auto& p : pairs)
        if (wanted(p.Name))
            rows.push_back({p.Label, p.Unit, Scaled(collector.Times(p.Name + "/morvane"), 1e6),
                            Scaled(collector.Times(p.Name + "/anchor"), 1e6)});
    // The cost per control as the window grows: each count against the smallest.
    // The making of controls is measured per control already; Save and Load
    // also walk the program's own 35 controls.
    for (size_t i = 1; i < extras.size(); ++i) {
        int base = extras.front(), n = extras[i];
        std::string versus = ", cost per control at " + Thousands(n) + " vs " + Thousands(base);
        if (wanted("make"))
            rows.push_back({"making controls" + versus, "µs", Scaled(collector.Times("make/" + std::to_string(n)), 1e6),
                            Scaled(collector.Times("make/" + std::to_string(base)), 1e6)});
        for (const char* what : {"save", "load"}) {
            std::string big = std::string(what) + "_" + std::to_string(n), small = std::string(what) + "_" + std::to_string(base);
            if (!wanted(big)) continue;
            rows.push_back({std::string(what == std::string("save") ? "Save" : "Load") + versus, "µs",
                            Scaled(collector.Times(big + "/morvane"), 1e6 / (n + 35)),
                            Scaled(collector.Times(small + "/morvane"), 1e6 / (base + 35))});
        }
    }
    // What the heap holds is the same at every repetition: measured once.
    if (wanted("kept"))
        for (const KeptMeasure& k : MeasureKeptRecords({0, 10000}))
            rows.push_back({k.Label, "KB", {k.KeptKilobytes}, {k.FileKilobytes}});
    PrintTable(rows);
    TearDownMeasures();
    StopQt();
    return 0;
}
