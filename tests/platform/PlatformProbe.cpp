// Starts as the program does, on whatever platform the program chooses, shows
// its three windows as Button2 does and says where it started and where the
// toolkit holds the windows, where they show and their screens' available
// areas; then ends, or with --until-input-ends goes on running, as the
// program would, until its standard input ends, so that the windows can be
// looked at from outside. Run by platform_test in a child process.

#include "ProbeWindows.h"
#include "app/Version.h"
#include "toolkit/qt/Platform.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

bool untilInputEnds = false;

void Report(const char* name, const TForm& form) {
    std::printf("%s=%d,%d,%d,%d\n", name, form.Left(), form.Top(), form.Width(), form.Height());
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() != QString::fromLatin1(name) || !window->isVisible()) continue;
        QRect shown = window->frameGeometry();
        QRect area = window->screen()->availableGeometry();
        std::printf("%s.shown=%d,%d,%d,%d\n", name, shown.x(), shown.y(), shown.width(), shown.height());
        std::printf("%s.area=%d,%d,%d,%d\n", name, area.x(), area.y(), area.width(), area.height());
    }
}

int Probe() {
    ShowTheProgramsWindows();
    // Long enough for a compositor to map the windows and report where it put them.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500) {
        QGuiApplication::processEvents();
        QThread::msleep(10);
    }
    std::printf("platform=%s\n", QGuiApplication::platformName().toUtf8().constData());
    std::printf("desktop-file=%s\n", QGuiApplication::desktopFileName().toUtf8().constData());
    Report("Form1", *Form1);
    Report("ComponentChangeForm", *ComponentChangeForm);
    Report("Form3", *Form3);
    std::fflush(stdout);
    if (untilInputEnds) {
        QEventLoop loop;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&loop] {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) loop.quit();
        });
        loop.exec();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    untilInputEnds = argc > 1 && std::strcmp(argv[argc - 1], "--until-input-ends") == 0;
    return RunProgram(untilInputEnds ? argc - 1 : argc, argv, Probe, MorvaneApplicationId);
}
