#include "toolkit/Label.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QLabel>

namespace {

class LabelPeer : public TQtPeer {
public:
    explicit LabelPeer(TLabel& label) : TQtPeer(label, new QLabel(ParentWidget(*label.Parent()))), label_(label) {
        auto* w = static_cast<QLabel*>(Widget());
        w->setTextFormat(Qt::PlainText);
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setMargin(0);
        w->setIndent(0);
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) static_cast<QLabel*>(Widget())->setText(FromBig5(label_.Caption()));
        return false;
    }

private:
    TLabel& label_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreateLabelPeer(TControl& control) {
    return std::make_unique<LabelPeer>(static_cast<TLabel&>(control));
}
