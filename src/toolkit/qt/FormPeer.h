#pragma once

#include "toolkit/Form.h"
#include "toolkit/qt/Peer.h"

class TQtFormWidget;

class TQtFormPeer : public TTypedPeer<TForm, TQtFormWidget> {
public:
    explicit TQtFormPeer(TForm& form);

    // The path is rebuilt once for a whole batch of changes: when the current
    // event is over, when the window shows, or when the Tab key needs it first.
    void TabChainChanged() override;
    void UpdateTabChainIfChanged();
    QAccessible::Role AccessibleRole() const override { return QAccessible::Window; }
    // Through a notification of no size in the window, which a screen reader speaks as it turns up.
    void Announce(const std::string& text) override;

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override;
    // The window's background is its Color.
    void AddOwnColours(QPalette& palette) const override;

private:
    void UpdateTabChain();

    QPointer<QWidget> notice_;
    bool shown_before_ = false;
    bool tab_chain_changed_ = true;
    bool tab_chain_update_posted_ = false;
};
