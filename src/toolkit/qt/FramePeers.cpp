#include "toolkit/GroupBox.h"
#include "toolkit/StatusBar.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QGroupBox>
#include <QStatusBar>

namespace {

class GroupBoxPeer : public TQtPeer {
public:
    explicit GroupBoxPeer(TGroupBox& box) : TQtPeer(box, new QGroupBox(ParentWidget(*box.Parent()))), box_(box) {
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) static_cast<QGroupBox*>(Widget())->setTitle(FromBig5(box_.Caption()));
        return false;
    }

private:
    TGroupBox& box_;
};

class StatusBarPeer : public TQtPeer {
public:
    explicit StatusBarPeer(TStatusBar& bar) : TQtPeer(bar, new QStatusBar(ParentWidget(*bar.Parent()))), bar_(bar) {
        auto* w = static_cast<QStatusBar*>(Widget());
        w->setSizeGripEnabled(true);
        w->setFocusPolicy(Qt::NoFocus);
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Extra) static_cast<QStatusBar*>(Widget())->showMessage(FromBig5(bar_.SimpleText()));
        return false;
    }

private:
    TStatusBar& bar_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreateGroupBoxPeer(TControl& control) {
    return std::make_unique<GroupBoxPeer>(static_cast<TGroupBox&>(control));
}

std::unique_ptr<TControlPeer> CreateStatusBarPeer(TControl& control) {
    return std::make_unique<StatusBarPeer>(static_cast<TStatusBar&>(control));
}
