#pragma once

#include "toolkit/Form.h"
#include "toolkit/qt/Peer.h"

class TQtFormPeer : public TQtPeer {
public:
    explicit TQtFormPeer(TForm& form);

    QWidget* ClientWidget() const { return Widget(); }
    // Rebuilds the Tab key's path through the form's controls.
    void UpdateTabChain();

protected:
    bool UpdateOwn(TPeerAspect aspect) override;

private:
    TForm& form_;
    bool shown_before_ = false;
};
