#include "toolkit/Label.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QLabel>

namespace {

class LabelPeer : public TTypedPeer<TLabel, QLabel> {
public:
    explicit LabelPeer(TLabel& label) : TTypedPeer(label) {
        QLabel* w = Widget();
        w->setTextFormat(Qt::PlainText);
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setMargin(0);
        w->setIndent(0);
        SyncAll();
    }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) Widget()->setText(FromBig5(Control().Caption()));
        return false;
    }
};

}  // namespace

void AddLabelPeers(TPeerTable& table) { table.Add<TLabel, LabelPeer>(); }
