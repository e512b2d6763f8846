// Starts as the program does, shows its three windows as Button2 does, and
// writes the picture of each control named on the command line as its window
// shows it, in the screen's device pixels: frame_probe <folder>
// <window>.<control>... writes <folder>/<window>.<control>.png; a group box
// named <window>.<control>+caption is written with its caption, as
// <window>.<control>+caption.png, and its caption's width is said. It also says
// the palette's window and base colours, which a frame stands out from. Run
// by frames_test in a child process, since the scale factor has to be in the
// environment before Qt starts.

#include "app/Version.h"
#include "ProbeWindows.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/Platform.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <cmath>
#include <cstdio>

namespace {

// A group box's frame starts below the top of the box, and its caption stands
// on the top line; unless it is kept, the caption is cleared, and the picture
// is the frame's.
QRect FramePart(TControl& control, QWidget& widget, bool keepCaption) {
    auto* box = qobject_cast<QGroupBox*>(&widget);
    if (!box) return widget.rect();
    if (!keepCaption) control.SetCaption("");
    QStyleOptionGroupBox option;
    option.initFrom(box);
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
}

// Every device pixel that the control's part of its window touches, also
// those that it covers only in part at a fractional ratio.
QImage AsShown(TControl& control, bool keepCaption) {
    QWidget* widget = TQtPeer::Of(control)->Widget();
    QWidget* window = widget->window();
    QRect part = FramePart(control, *widget, keepCaption).translated(widget->mapTo(window, QPoint(0, 0)));
    QImage shown = window->grab().toImage();
    qreal ratio = shown.devicePixelRatio();
    int left = int(std::floor(part.left() * ratio)), top = int(std::floor(part.top() * ratio));
    int right = int(std::ceil((part.right() + 1) * ratio)), bottom = int(std::ceil((part.bottom() + 1) * ratio));
    return shown.copy(left, top, right - left, bottom - top);
}

int Probe() {
    ShowTheProgramsWindows();
    QStringList arguments = QApplication::arguments();
    QDir folder(arguments.value(1));
    for (const QString& name : arguments.mid(2)) {
        bool keepCaption = name.endsWith(QStringLiteral("+caption"));
        QStringList path = QString(name).remove(QStringLiteral("+caption")).split(QLatin1Char('.'));
        TComponent* form = Application->FindComponent(path.value(0).toStdString());
        auto* control = form ? dynamic_cast<TControl*>(form->FindComponent(path.value(1).toStdString())) : nullptr;
        if (!control || !TQtPeer::Of(*control)) {
            std::fprintf(stderr, "no control shows as %s\n", name.toUtf8().constData());
            return 1;
        }
        if (keepCaption) {
            auto* box = qobject_cast<QGroupBox*>(TQtPeer::Of(*control)->Widget());
            if (!box) {
                std::fprintf(stderr, "%s is no group box\n", name.toUtf8().constData());
                return 1;
            }
            std::printf("%s.width=%d\n", name.toUtf8().constData(), box->fontMetrics().horizontalAdvance(box->title()));
        }
        if (!AsShown(*control, keepCaption).save(folder.filePath(name + QStringLiteral(".png")), "PNG")) return 1;
    }
    QPalette palette = QApplication::palette();
    std::printf("ratio=%g\n", TQtPeer::Of(*Form1)->Widget()->devicePixelRatio());
    std::printf("window=%s\nbase=%s\n", palette.color(QPalette::Window).name().toUtf8().constData(),
                palette.color(QPalette::Base).name().toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, Probe, MorvaneApplicationId); }
