/*
 * Shows a label's caption in a QLabel, flush with the top left corner.
 */
#include "toolkit/Label.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QLabel>

namespace {

class LabelPeer : public TCaptionPeer<TLabel, QLabel> {
public:
    explicit LabelPeer(TLabel& label) : TCaptionPeer(label) {
        QLabel* w = Widget();
        // By default QLabel guesses the format, and would render a caption that looks like HTML as
        // markup.
        w->setTextFormat(Qt::PlainText);
        w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w->setMargin(0);
        w->setIndent(0);
        SyncAll();
    }
};

}  // namespace

void AddLabelPeers(TPeerTable& table) { table.Add<TLabel, LabelPeer>(); }
