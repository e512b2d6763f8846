// Writes a picture of an X window, named by its id, as the X server shows it:
// grab_window <window id> <PNG file>. Used by the package test on a virtual X
// display, to see the unpacked program's window from outside.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab_window WINDOW-ID PNG-FILE\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long id = std::strtoul(argv[1], &end, 0);
    if (!end || *end || id == 0) {
        std::fprintf(stderr, "grab_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage picture = app.primaryScreen()->grabWindow(static_cast<WId>(id)).toImage();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "grab_window: could not grab window %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
