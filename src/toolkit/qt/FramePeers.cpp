/*
 * Shows group boxes and status bars as Qt widgets and enters both peers in the peer table. Each
 * constructor prepares its widget and then syncs it from the control; UpdateOwn carries over one
 * aspect at a time, passing the text through ShownCaption.
 */
#include "toolkit/GroupBox.h"
#include "toolkit/StatusBar.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/Accessibility.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/ShownText.h"

#include <QGroupBox>
#include <QStatusBar>

namespace {

class GroupBoxPeer : public TTypedPeer<TGroupBox, QGroupBox> {
public:
    // SyncAll waits for this constructor's body: while the base is being constructed, a virtual
    // call would not yet reach this class's UpdateOwn.
    explicit GroupBoxPeer(TGroupBox& box) : TTypedPeer(box) { SyncAll(); }

    QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) Widget()->setTitle(ShownCaption(Control().Caption()).Text);
        return false;
    }
};

class StatusBarPeer : public TTypedPeer<TStatusBar, QStatusBar> {
public:
    explicit StatusBarPeer(TStatusBar& bar) : TTypedPeer(bar) {
        Widget()->setSizeGripEnabled(true);
        Widget()->setFocusPolicy(Qt::NoFocus);
        // Made before SyncAll, since UpdateOwn announces through it.
        notice_ = MakeNotice(Widget());
        SyncAll();
    }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::OwnText; }
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::StatusText) {
            QString text = ShownCaption(Control().SimpleText()).Text;
            // Given no timeout, the message stays until another replaces it or it is cleared.
            Widget()->showMessage(text);
            ::Announce(notice_, text);
        }
        return false;
    }

private:
    QWidget* notice_ = nullptr;
};

}  // namespace

void AddFramePeers(TPeerTable& table) {
    table.Add<TGroupBox, GroupBoxPeer>();
    table.Add<TStatusBar, StatusBarPeer>();
}
