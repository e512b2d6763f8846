#include "toolkit/qt/FormPeer.h"

#include "toolkit/Application.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

// The window: the user's close, move and resize go to the toolkit.
class TQtFormWidget : public QWidget {
public:
    explicit TQtFormWidget(TForm& form) : form_(form) {}

protected:
    bool focusNextPrevChild(bool next) override {
        if (auto* peer = dynamic_cast<TQtFormPeer*>(TQtPeer::Of(form_))) peer->UpdateTabChainIfChanged();
        return QWidget::focusNextPrevChild(next);
    }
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

TQtFormPeer::TQtFormPeer(TForm& form) : TTypedPeer(form, new TQtFormWidget(form)) {
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);
    SyncAll();
}

void TQtFormPeer::TabChainChanged() {
    tab_chain_changed_ = true;
    // A hidden window's path waits for the show.
    if (tab_chain_update_posted_ || !Widget()->isVisible()) return;
    tab_chain_update_posted_ = true;
    QTimer::singleShot(0, Widget(), [this] {
        tab_chain_update_posted_ = false;
        UpdateTabChainIfChanged();
    });
}

void TQtFormPeer::UpdateTabChainIfChanged() {
    if (tab_chain_changed_) UpdateTabChain();
}

void TQtFormPeer::UpdateTabChain() {
    tab_chain_changed_ = false;
    QWidget* previous = nullptr;
    for (TWinControl* c : Control().TabChain()) {
        TQtPeer* peer = Of(*c);
        if (!peer || !peer->Widget()) continue;
        if (previous) QWidget::setTabOrder(previous, peer->Widget());
        previous = peer->Widget();
    }
}

bool TQtFormPeer::UpdateOwn(TPeerAspect aspect) {
    TQtFormWidget* w = Widget();
    TForm& form = Control();
    switch (aspect) {
    case TPeerAspect::Bounds:
        w->move(form.Left(), form.Top());
        w->resize(std::max(0, form.ClientWidth()), std::max(0, form.ClientHeight()));
        return true;
    case TPeerAspect::Caption: w->setWindowTitle(FromBig5(form.Caption())); return true;
    case TPeerAspect::Visible:
        w->setVisible(form.Visible());
        if (!form.Visible()) return true;
        w->raise();
        w->activateWindow();
        UpdateTabChainIfChanged();
        if (!shown_before_) {
            shown_before_ = true;
            // The first control in tab order takes the focus when the window first shows.
            for (TWinControl* c : form.TabChain()) {
                TQtPeer* peer = Of(*c);
                if (c->TabStop() && c->Visible() && peer && peer->Widget()) {
                    peer->Widget()->setFocus(Qt::ActiveWindowFocusReason);
                    break;
                }
            }
        }
        return true;
    case TPeerAspect::Color: {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        w->setPalette(palette);
        return true;
    }
    default: return false;
    }
}

std::unique_ptr<TControlPeer> CreateFormPeer(TControl& control) {
    return MakePeer<TQtFormPeer>(control);
}
