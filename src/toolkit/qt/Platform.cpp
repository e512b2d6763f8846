#include "toolkit/qt/Platform.h"

#include "toolkit/Application.h"
#include "toolkit/UserFilePlace.h"
#include "toolkit/qt/Accessibility.h"
#include "toolkit/qt/ClassicStyle.h"
#include "toolkit/qt/PickFilter.h"
#include "toolkit/qt/PlatformChoice.h"
#include "toolkit/qt/QtWidgetSet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TQtWidgetSet& Widgets() {
    static TQtWidgetSet widgets;
    return widgets;
}

std::unique_ptr<QApplication>& QtApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}

// The one line that says why Qt could not start on the platform of the choice.
std::string CannotStart(const TPlatformChoice& c) {
    if (c.Named)
        return "Morvane cannot start on the platform \"" + c.Platform + "\" that " + c.Where +
               " names: Qt has no plugin for it, or the plugin cannot start.";
    if (c.Platform == "wayland")
        return "Morvane cannot start on Wayland at " + c.Where +
               ": no compositor answers there, or Qt's Wayland plugin (the package qt6-wayland) is missing.";
    return "Morvane needs a graphical display, and none answers at " + c.Where + ".";
}

// What Qt says while it starts is held back until it is known whether it
// could: a start that fails says so in one line of ours, instead of Qt's
// several and its abort.
struct StartMessages {
    static inline const TPlatformChoice* choice = nullptr;
    static inline QtMessageHandler previous = nullptr;
    static inline std::vector<std::string> held;

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtFatalMsg) {
            held.push_back(qFormatLogMessage(type, context, text).toStdString());
            return;
        }
        std::fprintf(stderr, "%s\n", CannotStart(*choice).c_str());
        std::fflush(stderr);
        std::_Exit(2);
    }

    static void Start(const TPlatformChoice& c) {
        choice = &c;
        previous = qInstallMessageHandler(Hold);
    }

    // Qt has started: what it said goes out after all.
    static void Started() {
        qInstallMessageHandler(previous);
        for (const auto& line : held) std::fprintf(stderr, "%s\n", line.c_str());
        held.clear();
        choice = nullptr;
    }
};

}  // namespace

void StartQt(int& argc, char** argv) {
    if (QtApp()) return;
    QtApp() = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallClassicStyle();
    TPickFilter::Install();
    InstallAccessibility();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mainicon.ico")));
    QApplication::setApplicationName(QStringLiteral("Morvane"));
}

void StopQt() { QtApp().reset(); }

std::string ProgramFilePath() {
    // The path's own bytes: decoded as text and encoded again, a name that is
    // not valid UTF-8 would come back as another (and the layout file would
    // then be looked for in the working directory).
    std::string path = RunningProgramPath();
    return path.empty() ? QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString() : path;
}

TPlatformRun::TPlatformRun(const std::string& exePath) {
    InstallWidgetSet(&Widgets());
    Application = new TApplication(exePath);
}

TPlatformRun::~TPlatformRun() {
    delete Application;
    Application = nullptr;
    InstallWidgetSet(nullptr);
}

int RunProgram(int argc, char** argv, int (*entry)(), const char* applicationId) {
    TPlatformChoice choice = ChoosePlatform(argc, argv);
    if (choice.Platform.empty()) {
        std::fprintf(stderr, "%s\n", choice.Problem.c_str());
        return 2;
    }
    // Qt would choose Wayland first on a Wayland session; the program's choice is made here.
    if (!choice.Named) ::setenv("QT_QPA_PLATFORM", choice.Platform.c_str(), 1);
    StartMessages::Start(choice);
    StartQt(argc, argv);
    StartMessages::Started();
    QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId));
    int result;
    {
        TPlatformRun run(ProgramFilePath());
        result = entry();
    }
    StopQt();
    return result;
}
