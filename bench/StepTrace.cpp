/*
 * Records which windows were painted and which mouse and key inputs arrived, by listening to the
 * whole application between construction and destruction. It lets every event pass; Clear starts a
 * new recording.
 */
#include "StepTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

StepTrace::StepTrace() { QCoreApplication::instance()->installEventFilter(this); }

StepTrace::~StepTrace() { QCoreApplication::instance()->removeEventFilter(this); }

void StepTrace::Clear() {
    Inputs.clear();
    Painted.clear();
    PaintedWindows.clear();
    // Forgotten too, as a later event may lie at the same address and would pass for a repeat.
    last_ = nullptr;
}

bool StepTrace::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    std::string window = widget->window()->windowTitle().toStdString();
    switch (event->type()) {
    case QEvent::Paint:
        Painted.insert(window);
        PaintedWindows.insert(widget->window());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // An input that a widget ignores is offered to its parent and comes past here again; the
        // same address and type count once. The type tells a release from a press that lay at the
        // same address.
        if (event != last_ || event->type() != lastType_) {
            const char* name = event->type() == QEvent::MouseButtonPress     ? "MouseButtonPress"
                               : event->type() == QEvent::MouseButtonRelease ? "MouseButtonRelease"
                               : event->type() == QEvent::KeyPress           ? "KeyPress"
                                                                             : "KeyRelease";
            Inputs.push_back(std::string(name) + " in " + window);
        }
        last_ = event;
        lastType_ = event->type();
        break;
    default: break;
    }
    return false;
}
