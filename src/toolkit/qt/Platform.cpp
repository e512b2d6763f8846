#include "toolkit/qt/Platform.h"

#include "toolkit/Application.h"
#include "toolkit/qt/ClassicStyle.h"
#include "toolkit/qt/QtWidgetSet.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

TQtWidgetSet& Widgets() {
    static TQtWidgetSet widgets;
    return widgets;
}

std::unique_ptr<QApplication>& QtApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

void StartQt(int& argc, char** argv) {
    if (QtApp()) return;
    QtApp() = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallClassicStyle();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mainicon.ico")));
    QApplication::setApplicationName(QStringLiteral("Morvane"));
}

void StopQt() { QtApp().reset(); }

TPlatformRun::TPlatformRun(const std::string& exePath) {
    InstallWidgetSet(&Widgets());
    Application = new TApplication(exePath);
}

TPlatformRun::~TPlatformRun() {
    delete Application;
    Application = nullptr;
    InstallWidgetSet(nullptr);
}

int RunProgram(int argc, char** argv, int (*entry)()) {
    if (!HasDisplay()) {
        std::fputs("Morvane needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty).\n",
                   stderr);
        return 2;
    }
    StartQt(argc, argv);
    int result;
    {
        TPlatformRun run(QApplication::applicationFilePath().toStdString());
        result = entry();
    }
    StopQt();
    return result;
}
