// The platform the program starts on, and its one line when there is none, as
// seen from outside: the real program and a probe that starts the same way,
// each in a child process with an environment of the test's choosing. Wayland
// is a real compositor, Weston without a screen; X a real server with a real
// window manager, openbox on Xvfb.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// Starts Xvfb with the options on a display number that it picks itself and
// writes to its standard output once it accepts clients: two runs at once
// never share a number, and nothing is asked of a server before it is up.
// The number, or nothing with why said.
std::string StartXvfb(QProcess& server, const QStringList& options, std::string& why) {
    server.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")} + options);
    if (!server.waitForStarted(5000)) {
        why = "Xvfb (installed by scripts/install-deps.sh test) did not start: " + server.errorString().toStdString();
        return {};
    }
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    while (!number.endsWith('\n') && server.state() == QProcess::Running && waited.elapsed() < 10000)
        if (server.waitForReadyRead(100)) number += server.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) why = "Xvfb told no display number within 10 seconds";
    return number.toStdString();
}

// An X server on its own display, listening on its local socket and on TCP
// as well, so that a display written for the network reaches it too.
class XServer {
public:
    XServer() {
        // The first number free for both.
        server_.setStandardErrorFile(QProcess::nullDevice());
        number_ = StartXvfb(server_, {QStringLiteral("-listen"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1024x768x24")},
                            why_);
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }
    const std::string& Number() const { return number_; }
    const std::string& Why() const { return why_; }

private:
    QProcess server_;
    std::string number_;
    std::string why_;
};

// DISPLAY as X writes it: a screen after the number, and a host before the
// colon for a display reached over the network (ssh's forwarding gives
// localhost:10.0). Each reaches the live server, and the program starts on it.
TEST(XDisplayTest, EachWayXWritesADisplayReachesTheServerThatIsThere) {
    XServer server;
    ASSERT_FALSE(server.Number().empty()) << server.Why();
    const std::string n = server.Number();
    for (const std::string& display : {":" + n, ":" + n + ".0", "unix:" + n + ".0", "localhost:" + n + ".0",
                                       "127.0.0.1:" + n}) {
        SCOPED_TRACE("DISPLAY=" + display);
        std::map<std::string, std::string> vars{{"DISPLAY", display}};
        // Under the sanitizers: libxkbcommon-x11 hands strndup names of the X
        // server's that end where their buffer does, which the sanitizer's strndup reads past.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) vars["ASAN_OPTIONS"] = std::string(asan) + ":intercept_strndup=0";
        TRun run = RunWith(MORVANE_PLATFORM_PROBE, vars);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Value("platform"), "xcb") << run.Err;
    }
}

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(',')))
        numbers.push_back(part.trimmed().toInt());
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
            if (inArea.contains(QRect(place[0], place[1], shown[2], shown[3]))) {
                EXPECT_EQ(window.topLeft(), QPoint(place[0], place[1])) << "a window that fits shows at its place";
            }
        }
    }
}

// A command's standard output, or nothing when it fails or takes longer than 10 seconds.
std::optional<std::string> Output(const QString& program, const QStringList& arguments,
                                  const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return std::nullopt;
    return child.readAllStandardOutput().toStdString();
}

// An X server without a screen, Xvfb, on a display number that it picks
// itself, with openbox managing its windows.
class WindowManagedDisplay {
public:
    WindowManagedDisplay(int width, int height) {
        server_.setStandardErrorFile(logs_.filePath(QStringLiteral("Xvfb.log")));
        std::string number = StartXvfb(server_, {QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height)},
                                       why_);
        if (number.empty()) {
            why_ += ": " + Log("Xvfb.log");
            return;
        }
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_SCALE_FACTOR"})
            env_.remove(QString::fromLatin1(name));
        env_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromStdString(number));
        display_ = ":" + number;
        manager_.setProcessEnvironment(env_);
        manager_.setStandardOutputFile(logs_.filePath(QStringLiteral("openbox.log")));
        manager_.setStandardErrorFile(logs_.filePath(QStringLiteral("openbox.log")), QIODevice::Append);
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager_.waitForStarted(5000)) {
            why_ = "openbox (installed by scripts/install-deps.sh test) did not start: " +
                   manager_.errorString().toStdString();
            return;
        }
        // openbox manages the screen once it names itself and the work area on the root window.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000 && manager_.state() == QProcess::Running) {
            std::optional<std::string> check = Root("_NET_SUPPORTING_WM_CHECK");
            std::optional<std::string> area = Root("_NET_WORKAREA");
            if (check && check->find("window id #") != std::string::npos && area && area->find(" = ") != std::string::npos) {
                ready_ = true;
                return;
            }
            QThread::msleep(20);
        }
        why_ = "openbox did not manage the display " + display_ + " within 15 seconds (" +
               (manager_.state() == QProcess::Running ? "running" : "ended") + "): " + Log("openbox.log") + Log("Xvfb.log");
    }
    ~WindowManagedDisplay() {
        for (QProcess* p : {&manager_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    const QProcessEnvironment& Env() const { return env_; }

    // A property of the root window as xprop prints it.
    std::optional<std::string> Root(const char* property) const {
        return Output(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)}, env_);
    }

    // A top-level window as the X server and the window manager tell it, in the screen's pixels.
    struct Window {
        QRect client;  // on the root window
        QRect frame;   // the client grown by its _NET_FRAME_EXTENTS
    };
    // The client windows by title.
    std::map<std::string, Window> Windows() const {
        std::map<std::string, Window> windows;
        std::optional<std::string> tree = Output(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, env_);
        if (!tree) return windows;
        // 0x40000d "Form3": ("platform_probe" "Morvane")  373x333+1+20  +428+287
        static const QRegularExpression line(
            QStringLiteral(R"re((0x[0-9a-f]+) "([^"]*)": \("[^"]*" "[^"]*"\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+))re"));
        for (const QString& text : QString::fromStdString(*tree).split(QLatin1Char('\n'))) {
            QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch()) continue;
            Window w;
            w.client = QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            std::optional<std::string> extents =
                Output(QStringLiteral("xprop"), {QStringLiteral("-id"), m.captured(1), QStringLiteral("_NET_FRAME_EXTENTS")}, env_);
            // _NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5: left, right, top, bottom
            std::vector<int> e;
            if (extents && extents->find(" = ") != std::string::npos) e = Numbers(extents->substr(extents->find(" = ") + 3));
            if (e.size() != 4) continue;
            w.frame = w.client.adjusted(-e[0], -e[2], e[1], e[3]);
            windows[m.captured(2).toStdString()] = w;
        }
        return windows;
    }

private:
    std::string Log(const char* name) const {
        QFile file(logs_.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir logs_;
    QProcess server_;
    QProcess manager_;
    QProcessEnvironment env_;
    std::string display_;
    std::string why_;
    bool ready_ = false;
};

// On a real X server with a real window manager, which frames each window
// with a title bar and borders: the layouts' places put the tool window over
// the right edge and the sample window over the right and bottom edges of the
// screen (800 x 600 to the program in each row). Each window shows whole,
// frame included, within the screen's work area; a window that fits with its
// frame, the main window, has its frame exactly where its Left and Top put it
// (in the screen's pixels, the scale factor times those, to the pixel that
// rounding allows); and the toolkit
// keeps the layouts' places.
TEST(WindowPlacementTest, OnAWindowManagerEveryWindowsFrameStandsWithinTheScreenAndAWindowThatFitsAtItsPlace) {
    struct Case {
        const char* what;
        int screenWidth, screenHeight;
        const char* scale;
        double factor;
    };
    const Case cases[] = {{"800 x 600 at scale 1", 800, 600, "1", 1.0},
                          {"1600 x 1200 at scale 2", 1600, 1200, "2", 2.0},
                          {"1024 x 768 at scale 1.5", 1024, 768, "1.5", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowManagedDisplay display(c.screenWidth, c.screenHeight);
        ASSERT_TRUE(display.Ready()) << display.Why();
        std::optional<std::string> workarea = display.Root("_NET_WORKAREA");
        ASSERT_TRUE(workarea && workarea->find(" = ") != std::string::npos) << "openbox sets no _NET_WORKAREA";
        std::vector<int> a = Numbers(workarea->substr(workarea->find(" = ") + 3));
        ASSERT_GE(a.size(), 4u) << *workarea;
        QRect area(a[0], a[1], a[2], a[3]);

        QProcess probe;
        QProcessEnvironment env = display.Env();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        // Under the sanitizers: libxkbcommon-x11 hands strndup names of the X
        // server's that end at their length, not at a NUL, which the
        // sanitizer's strndup reads past; and the X libraries keep memory to
        // the end of the process. Both are theirs; this child tests placing.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":intercept_strndup=0:detect_leaks=0"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(MORVANE_PLATFORM_PROBE), {QStringLiteral("--until-input-ends")});
        TRun run;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && probe.state() != QProcess::NotRunning &&
               run.Value("Form3.area") == "(none)") {
            probe.waitForReadyRead(100);
            run.Out += probe.readAllStandardOutput().toStdString();
        }
        std::map<std::string, WindowManagedDisplay::Window> windows = display.Windows();
        probe.closeWriteChannel();
        if (!probe.waitForFinished(10000)) {
            probe.kill();
            probe.waitForFinished();
        }
        run.Out += probe.readAllStandardOutput().toStdString();
        ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        ASSERT_EQ(run.Value("platform"), "xcb") << run.Out;
        EXPECT_EQ(run.Value("desktop-file"), MORVANE_APP_ID) << "the desktop entry that the windows belong to";

        EXPECT_EQ(run.Value("Form1"), "310,219,347,217");
        EXPECT_EQ(run.Value("ComponentChangeForm"), "739,59,277,406");
        EXPECT_EQ(run.Value("Form3"), "621,349,381,360");
        for (const char* name : {"Form1", "ComponentChangeForm", "Form3"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(windows.count(name), 1u) << "no framed window " << name << " on the display";
            QRect frame = windows[name].frame;
            auto text = [](const QRect& r) {
                return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
                       std::to_string(r.height());
            };
            EXPECT_TRUE(area.contains(frame)) << "the frame at " << text(frame) << " in the work area " << text(area);
            std::vector<int> place = Numbers(run.Value(name));
            ASSERT_EQ(place.size(), 4u) << run.Out;
            QPoint wanted(qRound(place[0] * c.factor), qRound(place[1] * c.factor));
            // At a fractional factor a logical pixel is no whole number of
            // screen pixels, and Qt rounds: the place is then the nearest
            // screen pixel, or the one beside it.
            int slack = c.factor == std::floor(c.factor) ? 0 : 1;
            if (area.contains(QRect(wanted, frame.size()))) {
                EXPECT_LE(std::abs(frame.x() - wanted.x()), slack) << "a window that fits shows at its place; its frame is at " << text(frame);
                EXPECT_LE(std::abs(frame.y() - wanted.y()), slack) << "a window that fits shows at its place; its frame is at " << text(frame);
            }
        }
        EXPECT_TRUE(area.contains(QRect(QPoint(qRound(310 * c.factor), qRound(219 * c.factor)), windows["Form1"].frame.size())))
            << "the main window fits, and so shows at its place";
    }
}

}  // namespace
