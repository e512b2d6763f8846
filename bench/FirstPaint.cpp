/*
 * Times a program's start from inside it, with an application-wide event filter that waits for a
 * named window's paint event. The filter's callback puts its figures in g_told, then either
 * reports at once or arms a second filter for the tool window and shows that window. Both ways end
 * in Tell, which writes the line and ends the process. The QCoreApplication must exist before the
 * call, as the filter is installed on it.
 */
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// The process's peak resident memory so far, from the kernel's own count.
long PeakKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    // Stays -1 if the file has no VmHWM line, the same answer as for a file that cannot be opened.
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Told {
    long long Painted = 0;
    long PeakKb = 0;
    long long ShowStarted = 0;
    long ShowPeakKb = 0;
};
Told g_told;

void Tell(long long shown) {
    const char* fd = std::getenv("MORVANE_FIRST_PAINT_FD");
    if (fd) {
        char line[128];
        int n = std::snprintf(line, sizeof line, "%lld %ld %lld %ld\n", g_told.Painted, g_told.PeakKb, shown,
                              g_told.ShowPeakKb);
        if (::write(std::atoi(fd), line, static_cast<size_t>(n)) != n) std::_Exit(3);
    }
    // _Exit runs no destructors or exit handlers, so no shutdown work follows the report.
    std::_Exit(0);
}

// Runs once the paint pass of the window titled title is over.
class PaintWatch : public QObject {
public:
    PaintWatch(QString title, std::function<void()> then) : title_(std::move(title)), then_(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow() && w->windowTitle() == title_) {
                // The children are painted and the window flushed in the same pass; the timer runs once it is over.
                QTimer::singleShot(0, std::move(then_));
                // A moved-from function has no state to rely on; emptied, it makes the watch fire
                // once.
                then_ = nullptr;
            }
        }
        return false;
    }

private:
    QString title_;
    std::function<void()> then_;
};

}  // namespace

void ExitAfterFirstPaint(std::function<void()> showTool) {
    const char* after = std::getenv("MORVANE_FIRST_SHOW");
    bool show = after && showTool;
    int afterMs = show ? std::atoi(after) : 0;
    QCoreApplication::instance()->installEventFilter(new PaintWatch(QStringLiteral("Form1"), [show, afterMs, showTool] {
        g_told.Painted = Now();
        g_told.PeakKb = PeakKilobytes();
        if (!show) Tell(0);
        // Armed before the tool is shown, so that its paint cannot come first. Tell(0) has already
        // ended a run without a show.
        QCoreApplication::instance()->installEventFilter(new PaintWatch(QStringLiteral("ComponentChangeForm"), [] {
            g_told.ShowPeakKb = PeakKilobytes();
            Tell(Now() - g_told.ShowStarted);
        }));
        auto start = [showTool] {
            g_told.ShowStarted = Now();
            showTool();
        };
        if (afterMs > 0) QTimer::singleShot(afterMs, start);
        else start();
    }));
}
