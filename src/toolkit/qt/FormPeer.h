#pragma once

#include "toolkit/Form.h"
#include "toolkit/qt/Peer.h"

class TQtFormWidget;

class TQtFormPeer : public TTypedPeer<TForm, TQtFormWidget> {
public:
    explicit TQtFormPeer(TForm& form);

    void UpdateTabChain() override;
    QAccessible::Role AccessibleRole() const override { return QAccessible::Window; }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override;

private:
    bool shown_before_ = false;
};
