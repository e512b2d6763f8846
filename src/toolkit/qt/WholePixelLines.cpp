#include "toolkit/qt/WholePixelLines.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>

void FillRing(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.isEmpty()) return;
    const QTransform toDevice = painter.deviceTransform();
    painter.save();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) {
        // Turned or mirrored: there is no grid of device pixels to keep to.
        painter.setPen(colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
        return;
    }
    auto onDevice = [&toDevice](int x, int y) {
        QPointF at = toDevice.map(QPointF(x, y));
        return QPoint(qRound(at.x()), qRound(at.y()));
    };
    // Device pixel boundaries: the ring's outer ones, and its inner ones one
    // layout pixel in from them, each side at least one device pixel wide.
    QPoint outerFrom = onDevice(rect.left(), rect.top());
    QPoint outerTo = onDevice(rect.right() + 1, rect.bottom() + 1);
    QPoint innerFrom = onDevice(rect.left() + 1, rect.top() + 1);
    QPoint innerTo = onDevice(rect.right(), rect.bottom());
    innerFrom = QPoint(std::max(innerFrom.x(), outerFrom.x() + 1), std::max(innerFrom.y(), outerFrom.y() + 1));
    innerTo = QPoint(std::min(innerTo.x(), outerTo.x() - 1), std::min(innerTo.y(), outerTo.y() - 1));
    const QTransform toLayout = toDevice.inverted();
    auto fill = [&](int left, int top, int right, int bottom) {
        // Mapped back, the rectangle's sides lie on device pixel boundaries.
        if (right > left && bottom > top)
            painter.fillRect(toLayout.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom))), colour);
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (innerTo.x() <= innerFrom.x() || innerTo.y() <= innerFrom.y()) {
        // Too small to have an inside: all of it is frame.
        fill(outerFrom.x(), outerFrom.y(), outerTo.x(), outerTo.y());
    } else {
        fill(outerFrom.x(), outerFrom.y(), outerTo.x(), innerFrom.y());
        fill(outerFrom.x(), innerTo.y(), outerTo.x(), outerTo.y());
        fill(outerFrom.x(), innerFrom.y(), innerFrom.x(), innerTo.y());
        fill(innerTo.x(), innerFrom.y(), outerTo.x(), innerTo.y());
    }
    painter.restore();
}
