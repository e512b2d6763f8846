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
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

void TellAndExit() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const char* fd = std::getenv("MORVANE_FIRST_PAINT_FD");
    if (fd) {
        char line[64];
        int n = std::snprintf(line, sizeof line, "%lld %ld\n", ns, PeakKilobytes());
        if (::write(std::atoi(fd), line, static_cast<size_t>(n)) != n) std::_Exit(3);
    }
    std::_Exit(0);
}

class FirstPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow() && w->windowTitle() == QLatin1String("Form1")) {
                armed_ = true;
                // The children are painted and the window flushed in the same pass; the timer runs once it is over.
                QTimer::singleShot(0, TellAndExit);
            }
        }
        return false;
    }

private:
    bool armed_ = false;
};

}  // namespace

void ExitAfterFirstPaint() { QCoreApplication::instance()->installEventFilter(new FirstPaintWatch); }
