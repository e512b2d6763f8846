#include "toolkit/qt/Platform.h"

#include "toolkit/Application.h"
#include "toolkit/UserFilePlace.h"
#include "toolkit/qt/Accessibility.h"
#include "toolkit/qt/ClassicStyle.h"
#include "toolkit/qt/PickFilter.h"
#include "toolkit/qt/QtWidgetSet.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

TQtWidgetSet& Widgets() {
    static TQtWidgetSet widgets;
    return widgets;
}

std::unique_ptr<QApplication>& QtApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Whether an X server answers on the local socket that DISPLAY (":N" or
// ":N.S") names, in the file system or in the abstract namespace.
bool LocalXServerAnswers(const std::string& display) {
    std::string number = display.substr(1, display.find('.') == std::string::npos ? std::string::npos
                                                                                  : display.find('.') - 1);
    std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {false, true}) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;  // cannot tell: let Qt try
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), std::min(path.size(), sizeof address.sun_path - 1 - offset));
        auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        ::close(fd);
        if (answered) return true;
    }
    return false;
}

// Says in one line why there is nothing to show on, or returns true.
bool HasDisplay() {
    if (Env("QT_QPA_PLATFORM") || Env("WAYLAND_DISPLAY")) return true;
    const char* display = Env("DISPLAY");
    if (!display) {
        std::fputs("Morvane needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty).\n",
                   stderr);
        return false;
    }
    // A display on another host is left to Qt; a local one that does not answer would make Qt abort.
    if (display[0] == ':' && !LocalXServerAnswers(display)) {
        std::fprintf(stderr, "Morvane needs a graphical display, and none answers at DISPLAY=%s.\n", display);
        return false;
    }
    return true;
}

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

int RunProgram(int argc, char** argv, int (*entry)()) {
    if (!HasDisplay()) return 2;
    StartQt(argc, argv);
    int result;
    {
        TPlatformRun run(ProgramFilePath());
        result = entry();
    }
    StopQt();
    return result;
}
