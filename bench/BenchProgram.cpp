/*
 * Brings up the program and its anchor windows in one process, and drives widgets with made-up
 * mouse and key events. StartBenchProgram fills the one shared instance behind B, which Bench
 * hands out and StopBenchProgram deletes, so the start must come before the other two. Events are
 * delivered directly, so a click or key has been handled when its call returns.
 */
#include "BenchProgram.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/Platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <stdexcept>

namespace {

BenchProgram* B = nullptr;

void Send(QWidget* widget, QEvent& event) {
    event.setAccepted(true);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

BenchProgram& StartBenchProgram() {
    B = new BenchProgram;
    if (!B->Dir.isValid()) throw std::runtime_error("no temporary folder");
    B->Platform = std::make_unique<TPlatformRun>(B->Dir.filePath(QStringLiteral("morvane")).toStdString());
    // The lambda looks B up at each call, so StopBenchProgram takes the observer away before it
    // deletes B.
    SetMessageBoxObserver([](const TMessageBoxRequest&) { ++B->Boxes; });
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->CreateForm(ComponentChangeForm);
    Application->CreateForm(Form3);
    Application->MainForm()->Show();
    B->AnchorMain = std::make_unique<AnchorMainWindow>();
    B->AnchorTool = std::make_unique<AnchorToolWindow>();
    B->AnchorSample = std::make_unique<AnchorSampleWindow>();
    B->Editor = std::make_unique<AnchorEditor>(*B->AnchorTool, *B->AnchorSample);
    B->AnchorMain->Window->show();
    // Works off the events that showing the windows left pending, so that they don't fall into the
    // first measure.
    QApplication::processEvents();
    return *B;
}

BenchProgram& Bench() { return *B; }

void StopBenchProgram() {
    SetMessageBoxObserver(nullptr);
    // Members go in reverse order: the editor before the windows it was built on, and the
    // temporary folder last, after the platform that runs from it.
    delete B;
    B = nullptr;
    Form1 = nullptr;
    ComponentChangeForm = nullptr;
    Form3 = nullptr;
}

QWidget* WidgetOf(const TControl& control) {
    auto* peer = dynamic_cast<TQtPeer*>(control.Peer());
    // Throws where the peer is absent, of another class or without a widget, so callers need no
    // null check.
    if (!peer || !peer->Widget()) throw std::runtime_error("a control without its widget: " + control.Name());
    return peer->Widget();
}

std::vector<TControl*> SavedControls() {
    std::vector<TControl*> controls;
    // Starts at 1, which passes over the application's first component.
    for (int p = 1; p < Application->ComponentCount(); ++p) {
        TComponent* window = Application->Components(p);
        for (int i = 0; i < window->ComponentCount(); ++i)
            if (TControl* c = AsControl(window->Components(i))) controls.push_back(c);
    }
    return controls;
}

std::string LayoutPath() { return LayoutStream ? ComponentChangeForm->LayoutFileName : std::string(); }

void ShowTool() {
    if (!ComponentChangeForm->Visible()) ComponentChangeForm->Show();
}

void Click(QWidget* widget, QPoint at) {
    QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(widget, press);
    // Qt's last button argument is the state after the event: left held at the press, none at the
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(widget, release);
}

void Click(QWidget* widget) { Click(widget, widget->rect().center()); }

void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    Send(widget, press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    Send(widget, release);
}
