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
    if (area.size() != size() || mask().isEmpty()) {
        // Only the ring is the frame's: showing, hiding or moving it repaints
        // the ring alone, not the whole control inside it. A move keeps the mask.
        QRect inner = QRect(QPoint(0, 0), area.size()).adjusted(kWidth, kWidth, -kWidth, -kWidth);
        setMask(QRegion(QRect(QPoint(0, 0), area.size())) - QRegion(inner));
    }
    if (area != geometry()) setGeometry(area);
    if (!isVisible()) show();
    if (SiblingAbove()) raise();
}

bool THighlightFrame::SiblingAbove() const {
    // The last child stands above all others.
    return parentWidget() && parentWidget()->children().last() != this;
}

void THighlightFrame::paintEvent(QPaintEvent*) {
    // The ring's four sides, each a rectangle: nothing is filled inside them.
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    const int w = width(), h = height();
    painter.fillRect(0, 0, w, kWidth, colour);
    painter.fillRect(0, h - kWidth, w, kWidth, colour);
    painter.fillRect(0, kWidth, kWidth, h - 2 * kWidth, colour);
    painter.fillRect(w - kWidth, kWidth, kWidth, h - 2 * kWidth, colour);
}

bool THighlightFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child() != this && isVisible())
        raise();
    return false;
}
