#include "toolkit/qt/HighlightFrame.h"

#include <QPainter>
#include <QRegion>

void THighlightFrame::Follow(const QWidget& widget) {
    if (parentWidget() != widget.parentWidget()) setParent(widget.parentWidget());
    QRect area = widget.geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth);
    if (area != geometry()) {
        setGeometry(area);
        // Only the ring is the frame's: inside it the control shows as ever.
        QRect inner = QRect(QPoint(0, 0), area.size()).adjusted(kWidth, kWidth, -kWidth, -kWidth);
        setMask(QRegion(QRect(QPoint(0, 0), area.size())) - QRegion(inner));
    }
    show();
    raise();
}

void THighlightFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
}
