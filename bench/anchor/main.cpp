// The anchor program: the three windows in bare Qt, the main one shown.
// With --first-paint it ends once the main window is painted (FirstPaint.h).

#include "../FirstPaint.h"
#include "AnchorWindows.h"

#include <QApplication>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpAnchorApplication();
    AnchorToolWindow* shownLater = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--first-paint") == 0)
        ExitAfterFirstPaint([&shownLater] { shownLater->Window->show(); });
    AnchorMainWindow main;
    AnchorToolWindow tool;
    AnchorSampleWindow sample;
    shownLater = &tool;
    main.Window->show();
    return QApplication::exec();
}
