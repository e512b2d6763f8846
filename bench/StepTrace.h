#pragma once
// What a step of a measure did, as Qt delivered it: the input events and
// the windows painted while the trace is on.

#include <QEvent>
#include <QObject>

class QWidget;

#include <set>
#include <string>
#include <vector>

class StepTrace : public QObject {
public:
    StepTrace();
    ~StepTrace() override;
    void Clear();
    std::vector<std::string> Inputs;  // "MouseButtonRelease in Form3", in order
    std::set<std::string> Painted;    // the titles of the windows painted
    std::set<const QWidget*> PaintedWindows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An event passed on to a parent is one input.
    const QEvent* last_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
};
