#include "toolkit/qt/HighlightFrame.h"

#include <QChildEvent>
#include <QPainter>
#include <QRegion>

void THighlightFrame::Follow(const QWidget& widget) {
    if (parentWidget() != widget.parentWidget()) {
        if (parentWidget()) parentWidget()->removeEventFilter(this);
        setParent(widget.parentWidget());
        if (parentWidget()) parentWidget()->installEventFilter(this);
    }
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

bool THighlightFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child() != this && isVisible())
        raise();
    return false;
}
