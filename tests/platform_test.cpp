// The platform the program starts on, and its one line when there is none, as
// seen from outside: the real program and a probe that starts the same way,
// each in a child process with an environment of the test's choosing. Wayland
// is a real compositor, Weston without a screen.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
    // A "key=value" line of the probe's report.
    std::string Value(const std::string& key) const {
        std::string prefix = key + "=";
        for (size_t at = 0; at < Out.size();) {
            size_t end = Out.find('\n', at);
            std::string line = Out.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return "(none)";
    }
};

// Runs a program with the display variables of the test's environment
// replaced by those given: no platform is named and no display is set unless
// the row says so.
TRun RunWith(const char* program, const std::map<std::string, std::string>& vars,
             const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) env.remove(name);
    for (const auto& [name, value] : vars) env.insert(QString::fromStdString(name), QString::fromStdString(value));
    // Under the sanitizers: libwayland-client and Qt's Wayland plugin keep
    // memory to the end of the process, which is theirs; these children test
    // the start, and the suite's other programs check the program's own leaks.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QString::fromUtf8(program), arguments);
    TRun run;
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished();
        run.Err = "did not end within 20 seconds";
        return run;
    }
    run.ExitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.Out = child.readAllStandardOutput().toStdString();
    run.Err = child.readAllStandardError().toStdString();
    return run;
}

// An X display number on which no server listens.
std::string UnusedXDisplay() {
    for (int n = 90;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) return ":" + std::to_string(n);
}

// Weston on its headless back end, with a runtime folder of its own.
class Compositor {
public:
    Compositor() {
        QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty() || !runtime_.isValid()) return;
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(weston, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + kSocket,
                                QStringLiteral("--idle-time=0"), QStringLiteral("--no-config")});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
            if (QFileInfo::exists(runtime_.filePath(kSocket))) {
                ready_ = true;
                return;
            }
            QThread::msleep(20);
        }
    }
    ~Compositor() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool Ready() const { return ready_; }
    std::string Why() const {
        return "weston (installed by scripts/install-deps.sh test) did not start: " +
               const_cast<QProcess&>(process_).readAll().toStdString();
    }
    std::map<std::string, std::string> Vars() const {
        return {{"XDG_RUNTIME_DIR", runtime_.path().toStdString()}, {"WAYLAND_DISPLAY", kSocket.toStdString()}};
    }

private:
    inline static const QString kSocket = QStringLiteral("morvane-test");
    QTemporaryDir runtime_;
    QProcess process_;
    bool ready_ = false;
};

std::map<std::string, std::string> With(std::map<std::string, std::string> vars,
                                        const std::map<std::string, std::string>& more) {
    vars.insert(more.begin(), more.end());
    return vars;
}

// A live Wayland compositor and an X display where none answers, for each test's table.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wayland.Ready()) << wayland.Why(); }

    // One start: the environment and the command line, and what it should give.
    struct Row {
        const char* what;
        std::map<std::string, std::string> vars;
        QStringList arguments;
        std::string expected;
    };

    Compositor wayland;
    std::string x = UnusedXDisplay();
};

TEST_F(PlatformTest, WithoutAUsablePlatformTheProgramSaysWhyInOneLineAndEndsWithStatus2) {
    const Row rows[] = {
        {"no display at all", {}, {},
         "Morvane needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)."},
        {"an X display that does not answer", {{"DISPLAY", x}}, {},
         "Morvane needs a graphical display, and none answers at DISPLAY=" + x + "."},
        {"X comes first even with a live Wayland session",
         With(wayland.Vars(), {{"DISPLAY", x}, {"XDG_SESSION_TYPE", "wayland"}}), {},
         "Morvane needs a graphical display, and none answers at DISPLAY=" + x + "."},
        // Left to Qt, which is told to take X and not the Wayland that would answer.
        {"X over the network first with a live Wayland session",
         With(wayland.Vars(), {{"DISPLAY", "localhost:95"}, {"XDG_SESSION_TYPE", "wayland"}}), {},
         "Morvane needs a graphical display, and none answers at DISPLAY=localhost:95."},
        {"a Wayland display with no compositor", With({{"WAYLAND_DISPLAY", "morvane-nowhere"}}, wayland.Vars()), {},
         "Morvane cannot start on Wayland at WAYLAND_DISPLAY=morvane-nowhere: no compositor answers there, or "
         "Qt's Wayland plugin (the package qt6-wayland) is missing."},
        {"a named platform with no plugin", {{"QT_QPA_PLATFORM", "morvane-nowhere"}, {"DISPLAY", x}}, {},
         "Morvane cannot start on the platform \"morvane-nowhere\" that QT_QPA_PLATFORM=morvane-nowhere names: "
         "Qt has no plugin for it, or the plugin cannot start."},
        {"the command line's platform before the environment's", {{"QT_QPA_PLATFORM", "offscreen"}},
         {QStringLiteral("-platform"), QStringLiteral("morvane-nowhere")},
         "Morvane cannot start on the platform \"morvane-nowhere\" that -platform morvane-nowhere names: "
         "Qt has no plugin for it, or the plugin cannot start."},
    };
    for (const Row& row : rows) {
        TRun run = RunWith(MORVANE_PROGRAM, row.vars, row.arguments);
        EXPECT_EQ(run.ExitCode, 2) << row.what << "\n" << run.Err;
        EXPECT_EQ(run.Err, row.expected + "\n") << row.what;
        EXPECT_EQ(run.Out, "") << row.what;
    }
}

TEST_F(PlatformTest, ThePlatformThatIsThereOrNamedIsTheOneUsed) {
    const Row rows[] = {
        {"only Wayland", wayland.Vars(), {}, "wayland"},
        {"only Wayland, on a Wayland session", With(wayland.Vars(), {{"XDG_SESSION_TYPE", "wayland"}}), {}, "wayland"},
        {"a named platform over a display that is set", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", x}}, {},
         "offscreen"},
        {"a platform named on the command line", {}, {QStringLiteral("-platform"), QStringLiteral("offscreen")},
         "offscreen"},
        {"Wayland named while X is set", With(wayland.Vars(), {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", x}}), {},
         "wayland"},
    };
    for (const Row& row : rows) {
        TRun run = RunWith(MORVANE_PLATFORM_PROBE, row.vars, row.arguments);
        EXPECT_EQ(run.ExitCode, 0) << row.what << "\n" << run.Err;
        EXPECT_EQ(run.Value("platform"), row.expected) << row.what << "\n" << run.Err;
        // Where the compositor puts the windows is its own affair; the toolkit keeps the layouts' places.
        EXPECT_EQ(run.Value("Form1"), "310,219,347,217") << row.what;
        EXPECT_EQ(run.Value("ComponentChangeForm"), "739,59,277,406") << row.what;
        EXPECT_EQ(run.Value("Form3"), "621,349,381,360") << row.what;
    }
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(',')))
        numbers.push_back(part.toInt());
    return numbers;
}

// The layouts' places put the tool window over the right edge and the sample
// window over the right and bottom edges of an 800 x 600 screen, and at 1.5
// (533 x 400 to the program) the main window too; at 2 on 1600 x 1200 it is
// the tool and sample windows again. Each shows whole on its screen, and the
// toolkit keeps the layouts' places and sizes; at 1 on 1600 x 1200 all fit
// and show where the layouts put them.
TEST(WindowPlacementTest, EveryWindowShowsWithinItsScreensAvailableAreaAtEachScaleFactor) {
    struct Case {
        const char* scale;
        int screenWidth, screenHeight;
    };
    const Case cases[] = {{"1", 800, 600}, {"1.5", 800, 600}, {"2", 1600, 1200}, {"1", 1600, 1200}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scale ") + c.scale + ", screen " + std::to_string(c.screenWidth) + " x " +
                     std::to_string(c.screenHeight));
        QString config = dir.filePath(QStringLiteral("screen-%1x%2.json").arg(c.screenWidth).arg(c.screenHeight));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(c.screenWidth)
                       .arg(c.screenHeight)
                       .toUtf8());
        file.close();
        TRun run = RunWith(MORVANE_PLATFORM_PROBE, {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config.toStdString()},
                                                    {"QT_SCALE_FACTOR", c.scale}});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Value("Form1"), "310,219,347,217");
        EXPECT_EQ(run.Value("ComponentChangeForm"), "739,59,277,406");
        EXPECT_EQ(run.Value("Form3"), "621,349,381,360");
        for (const char* name : {"Form1", "ComponentChangeForm", "Form3"}) {
            SCOPED_TRACE(name);
            std::vector<int> shown = Numbers(run.Value(std::string(name) + ".shown"));
            std::vector<int> area = Numbers(run.Value(std::string(name) + ".area"));
            ASSERT_EQ(shown.size(), 4u) << run.Out;
            ASSERT_EQ(area.size(), 4u) << run.Out;
            QRect inArea(area[0], area[1], area[2], area[3]);
            QRect window(shown[0], shown[1], shown[2], shown[3]);
            EXPECT_TRUE(inArea.contains(window)) << "shown at " << run.Value(std::string(name) + ".shown")
                                                 << " in " << run.Value(std::string(name) + ".area");
            std::vector<int> place = Numbers(run.Value(name));
            if (inArea.contains(QRect(place[0], place[1], shown[2], shown[3])))
                EXPECT_EQ(window.topLeft(), QPoint(place[0], place[1])) << "a window that fits shows at its place";
        }
    }
}

}  // namespace
