#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/OutsideAction.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/ShownText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The text of an edit's widget changes by typing, or from outside: a screen
// reader sets it through Qt's own interface of the widget. Either reaches the
// control through the gate of outside actions, which never stops typing (keys
// reach only a control the user can act on); a text the gate refuses is
// replaced by the control's own again.
template <class P>
void TakeWidgetText(P& peer, std::string text) {
    Guarded([&peer, &text] {
        if (!RunOutsideAction(peer.Control(), [&] { peer.Control().UserEdited(text); }))
            peer.ShowTextAgainLater();
    });
}

class EditPeer : public TTypedPeer<TEdit, QLineEdit> {
public:
    explicit EditPeer(TEdit& edit) : TTypedPeer(edit) {
        QObject::connect(Widget(), &QLineEdit::textChanged, [this](const QString& text) {
            if (!syncing_) TakeWidgetText(*this, ToBig5(text));
        });
        SyncAll();
    }

    void ShowTextAgainLater() { ShowAgainLater(TPeerAspect::Caption); }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) {
            // While the edit shows only the start of its text it takes no
            // typing: what the user typed would replace the whole text.
            TShownText shown = ShownCaption(Control().Text());
            if (Widget()->text() != shown.Text) {
                syncing_ = true;
                Widget()->setText(shown.Text);
                syncing_ = false;
            }
            Widget()->setReadOnly(shown.Cut);
        }
        return false;
    }

private:
    bool syncing_ = false;
};

// Windows line breaks in the toolkit, Qt's in the widget.
std::string FromWidgetText(const QString& text) {
    return ToBig5(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// The memo shows plain text; the rich edit too, since the program never formats it.
template <class TextWidget>
class MemoPeer : public TTypedPeer<TCustomMemo, TextWidget> {
    using Base = TTypedPeer<TCustomMemo, TextWidget>;

public:
    explicit MemoPeer(TCustomMemo& memo) : Base(memo) {
        TextWidget* w = this->Widget();
        if constexpr (std::is_same_v<TextWidget, QTextEdit>) w->setAcceptRichText(false);
        // A multi-line edit passes Tab and Shift+Tab on along the tab order,
        // as on the platform the program was made for: no layout asks for tabs.
        w->setTabChangesFocus(true);
        QObject::connect(w, &TextWidget::textChanged, [this] {
            if (!syncing_) TakeWidgetText(*this, FromWidgetText(this->Widget()->toPlainText()));
        });
        this->SyncAll();
    }

    void ShowTextAgainLater() { this->ShowAgainLater(TPeerAspect::Caption); }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        TextWidget* w = this->Widget();
        TCustomMemo& memo = this->Control();
        if (aspect == TPeerAspect::Caption) {
            // A line longer than can be seen shows its start, and the edit
            // wraps at its width as always (the scroll bars only say which
            // bars show), so the shown start of a line costs Qt little to lay
            // out. While a line is cut the edit is read-only: the widget's
            // text is no longer the toolkit's, and an edit of it would save
            // the cut lines in place of the whole ones.
            TShownText shown = ShownLines(memo.Text());
            if (w->toPlainText() != shown.Text) {
                syncing_ = true;
                w->setPlainText(shown.Text);
                syncing_ = false;
            }
            w->setReadOnly(shown.Cut);
        }
        if (aspect == TPeerAspect::ScrollBars) {
            TScrollStyle s = memo.ScrollBars();
            bool vertical = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
            bool horizontal = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
            w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        }
        return false;
    }

private:
    bool syncing_ = false;
};

}  // namespace

void AddEditPeers(TPeerTable& table) {
    table.Add<TEdit, EditPeer>();
    table.Add<TMemo, MemoPeer<QPlainTextEdit>>();
    table.Add<TRichEdit, MemoPeer<QTextEdit>>();
}
