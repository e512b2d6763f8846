#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class EditPeer : public TQtPeer {
public:
    explicit EditPeer(TEdit& edit) : TQtPeer(edit, new QLineEdit(ParentWidget(*edit.Parent()))), edit_(edit) {
        auto* w = static_cast<QLineEdit*>(Widget());
        QObject::connect(w, &QLineEdit::textEdited,
                         [this](const QString& text) { Guarded([this, text] { edit_.UserEdited(ToBig5(text)); }); });
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        auto* w = static_cast<QLineEdit*>(Widget());
        if (aspect == TPeerAspect::Caption) {
            QString text = FromBig5(edit_.Text());
            if (w->text() != text) w->setText(text);
        }
        return false;
    }

private:
    TEdit& edit_;
};

// Windows line breaks in the toolkit, Qt's in the widget.
QString ToWidgetText(const std::string& big5) { return FromBig5(big5).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
std::string FromWidgetText(const QString& text) {
    return ToBig5(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// The memo shows plain text; the rich edit too, since the program never formats it.
template <class TextWidget>
class MemoPeer : public TQtPeer {
public:
    explicit MemoPeer(TCustomMemo& memo) : TQtPeer(memo, new TextWidget(ParentWidget(*memo.Parent()))), memo_(memo) {
        auto* w = static_cast<TextWidget*>(Widget());
        if constexpr (std::is_same_v<TextWidget, QTextEdit>) w->setAcceptRichText(false);
        QObject::connect(w, &TextWidget::textChanged, [this] {
            if (syncing_) return;
            std::string text = FromWidgetText(static_cast<TextWidget*>(this->Widget())->toPlainText());
            Guarded([this, text] { memo_.UserEdited(text); });
        });
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        auto* w = static_cast<TextWidget*>(this->Widget());
        if (aspect == TPeerAspect::Caption) {
            QString text = ToWidgetText(memo_.Text());
            if (w->toPlainText() != text) {
                syncing_ = true;
                w->setPlainText(text);
                syncing_ = false;
            }
        }
        if (aspect == TPeerAspect::Extra) {
            TScrollStyle s = memo_.ScrollBars();
            bool vertical = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
            bool horizontal = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
            w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        return false;
    }

private:
    TCustomMemo& memo_;
    bool syncing_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> CreateEditPeer(TControl& control) {
    return std::make_unique<EditPeer>(static_cast<TEdit&>(control));
}

std::unique_ptr<TControlPeer> CreateMemoPeer(TControl& control) {
    auto& memo = static_cast<TCustomMemo&>(control);
    if (control.InheritsFrom(TRichEdit::StaticClass())) return std::make_unique<MemoPeer<QTextEdit>>(memo);
    return std::make_unique<MemoPeer<QPlainTextEdit>>(memo);
}
