#pragma once

#include "toolkit/Form.h"
#include "toolkit/qt/Peer.h"

class TQtFormWidget;

class TQtFormPeer : public TTypedPeer<TForm, TQtFormWidget> {
public:
    explicit TQtFormPeer(TForm& form);

    void UpdateTabChain() override;

protected:
    bool UpdateOwn(TPeerAspect aspect) override;

private:
    bool shown_before_ = false;
};
