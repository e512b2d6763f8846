#pragma once
// Ctrl+Shift and a click of the left button point a control out to the
// program (TApplication::ControlPicked). A click that the program takes goes
// no further: the control under it is not pressed, nor released.

#include <QObject>
#include <QPointer>
#include <QWidget>

class TPickFilter : public QObject {
public:
    // Once per process, on Qt's application object, which then owns it.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // The widget whose press was taken; its release is taken too.
    QPointer<QWidget> pressed_;
};
