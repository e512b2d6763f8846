#include "toolkit/qt/HighlightFrame.h"

#include <QChildEvent>
#include <QPainter>

void THighlightFrame::Follow(const QWidget& widget) {
    if (parentWidget() != widget.parentWidget()) {
        if (parentWidget()) parentWidget()->removeEventFilter(this);
        setParent(widget.parentWidget());
        if (parentWidget()) parentWidget()->installEventFilter(this);
    }
    QRect area = widget.geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth);
    if (area != geometry()) setGeometry(area);
    if (!isVisible()) show();
    if (SiblingAbove()) raise();
}

bool THighlightFrame::SiblingAbove() const {
    // The last child stands above all others.
    return parentWidget() && parentWidget()->children().last() != this;
}

void THighlightFrame::paintEvent(QPaintEvent*) {
    // Only the ring is painted: the frame paints nothing inside it, so the
    // control below shows as ever, and no mask makes every repaint of it a
    // region of many rectangles.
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
