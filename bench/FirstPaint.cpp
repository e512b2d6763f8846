#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class FirstPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !armed_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow()) {
                armed_ = true;
                // The children are painted in the same pass; the timer runs once it is over.
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool armed_ = false;
};

}  // namespace

void ExitAfterFirstPaint() { QCoreApplication::instance()->installEventFilter(new FirstPaintWatch); }
