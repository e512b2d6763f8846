#include "toolkit/qt/QtWidgetSet.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

#include <algorithm>

TPeerTable::Maker TPeerTable::Find(const TMetaClass* cls) const {
    for (; cls; cls = cls->ClassParent())
        for (const auto& [shown, maker] : makers_)
            if (shown == cls) return maker;
    return nullptr;
}

namespace {

// Named family by family, for the reason the control classes are named in a
// list of their own (toolkit/Classes.cpp): nothing registers itself.
const TPeerTable& Peers() {
    static const TPeerTable table = [] {
        TPeerTable t;
        AddFormPeers(t);
        AddLabelPeers(t);
        AddButtonPeers(t);
        AddEditPeers(t);
        AddListPeers(t);
        AddFramePeers(t);
        return t;
    }();
    return table;
}

// Qt sizes a message box by its text and buttons, so a short message left
// the window manager too little room for the title beside its buttons:
// "Morvane" read "M...e". The box is at least as wide as the whole title in a
// bold title bar font, with room for the window's icon and three buttons.
void WidenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    QFontMetrics metrics(font);
    int button = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box), 2 * metrics.height());
    int width = metrics.horizontalAdvance(box.windowTitle()) + 4 * button;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// While it lasts, Qt tells no screen reader of any change; the handler that
// told them before comes back at its end, also through an error.
class SilentAccessibility {
public:
    SilentAccessibility() : told_(QAccessible::installUpdateHandler([](QAccessibleEvent*) {})) {}
    ~SilentAccessibility() { QAccessible::installUpdateHandler(told_); }
    SilentAccessibility(const SilentAccessibility&) = delete;
    SilentAccessibility& operator=(const SilentAccessibility&) = delete;

private:
    QAccessible::UpdateHandler told_;
};

}  // namespace

std::unique_ptr<TControlPeer> TQtWidgetSet::CreatePeer(TControl& control) {
    TPeerTable::Maker maker = Peers().Find(control.ClassType());
    // A control of a class with no view of its own (the hint window) shows nothing.
    if (!maker) return nullptr;
    if (control.Parent() && !TQtPeer::ChildWidgetOf(*control.Parent())) return nullptr;
    // A widget made while its window is not on screen tells a screen reader
    // nothing of its first state: the window is in no reader's tree, and a
    // reader reads it whole once it shows.
    TForm* form = control.ParentForm();
    TQtPeer* window = form && form != &control ? TQtPeer::Of(*form) : nullptr;
    if (!window || !window->Widget() || window->Widget()->isVisible()) return maker(control);
    SilentAccessibility silent;
    return maker(control);
}

TSize TQtWidgetSet::TextExtent(const TFont& font, const std::string& text) const {
    QFontMetrics metrics(ToQFont(font));
    return {metrics.horizontalAdvance(FromBig5(text)), metrics.height()};
}

void TQtWidgetSet::ShowMessageBox(const TMessageBoxRequest& request) {
    QMessageBox box(request.ErrorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, FromBig5(request.Caption),
                    FromBig5(request.Text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    WidenForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    // A control that holds the mouse lets it go: the box takes the input now.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QWidget* active = QApplication::activeWindow();
    box.exec();
    if (active) active->activateWindow();
}

void TQtWidgetSet::RunMessageLoop() { QApplication::exec(); }

namespace {

// Watches a window for its first paint, then queues the work behind every
// event waiting at that moment (a click among them) and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work) : QObject(&window), work_(std::move(work)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !posted_) {
            posted_ = true;
            watched->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        Guarded(work_);
        deleteLater();
        return true;
    }

private:
    std::function<void()> work_;
    bool posted_ = false;
};

}  // namespace

void TQtWidgetSet::AfterFirstPaint(TControl& window, std::function<void()> work) {
    TQtPeer* peer = TQtPeer::Of(window);
    if (peer && peer->Widget()) new FirstPaintWatch(*peer->Widget(), std::move(work));
}

// Not quit(): Qt's quit first asks every window to close, and the program's
// windows leave that decision to the toolkit, so Qt would call the quit off.
void TQtWidgetSet::QuitMessageLoop() { QCoreApplication::exit(0); }
