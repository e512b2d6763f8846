#include "toolkit/qt/FormPeer.h"

#include "toolkit/Application.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>

namespace {

class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // The toolkit decides: the main form ends the program, others hide.
        event->ignore();
        Guarded([this] { form_.Close(); });
    }
    void moveEvent(QMoveEvent*) override {
        if (isVisible()) Guarded([this] { form_.UserMoved(frameGeometry().x(), frameGeometry().y()); });
    }
    void resizeEvent(QResizeEvent* event) override {
        QSize size = event->size();
        bool shown_as_held = size.width() == std::max(0, form_.ClientWidth()) &&
                             size.height() == std::max(0, form_.ClientHeight());
        if (isVisible() && !shown_as_held)
            Guarded([this, size] { form_.UserResized(size.width(), size.height()); });
    }

private:
    TForm& form_;
};

}  // namespace

TQtFormPeer::TQtFormPeer(TForm& form) : TQtPeer(form, new FormWidget(form)), form_(form) {
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);
    SyncAll();
}

void TQtFormPeer::UpdateTabChain() {
    std::vector<TWinControl*> chain = form_.TabChain();
    QWidget* previous = nullptr;
    for (TWinControl* c : chain) {
        auto* peer = dynamic_cast<TQtPeer*>(c->Peer());
        if (!peer || !peer->Widget()) continue;
        if (previous) QWidget::setTabOrder(previous, peer->Widget());
        previous = peer->Widget();
    }
}

bool TQtFormPeer::UpdateOwn(TPeerAspect aspect) {
    QWidget* w = Widget();
    switch (aspect) {
    case TPeerAspect::Bounds:
        w->move(form_.Left(), form_.Top());
        w->resize(std::max(0, form_.ClientWidth()), std::max(0, form_.ClientHeight()));
        return true;
    case TPeerAspect::Caption: w->setWindowTitle(FromBig5(form_.Caption())); return true;
    case TPeerAspect::Visible:
        w->setVisible(form_.Visible());
        if (!form_.Visible()) return true;
        w->raise();
        w->activateWindow();
        if (!shown_before_) {
            shown_before_ = true;
            UpdateTabChain();
            // The first control in tab order takes the focus when the window first shows.
            for (TWinControl* c : form_.TabChain()) {
                auto* peer = dynamic_cast<TQtPeer*>(c->Peer());
                if (c->TabStop() && c->Visible() && peer && peer->Widget()) {
                    peer->Widget()->setFocus(Qt::ActiveWindowFocusReason);
                    break;
                }
            }
        }
        return true;
    case TPeerAspect::Extra: {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        w->setPalette(palette);
        return true;
    }
    default: return false;
    }
}

std::unique_ptr<TControlPeer> CreateFormPeer(TControl& control) {
    return std::make_unique<TQtFormPeer>(static_cast<TForm&>(control));
}
