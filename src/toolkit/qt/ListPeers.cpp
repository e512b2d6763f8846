#include "toolkit/Application.h"
#include "toolkit/ListBox.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

TMouseButton ToButton(Qt::MouseButton b) {
    if (b == Qt::RightButton) return TMouseButton::mbRight;
    if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

TShiftState ToShift(Qt::KeyboardModifiers m, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

class ListBoxPeer : public TQtPeer, public QObject {
public:
    explicit ListBoxPeer(TListBox& list)
        : TQtPeer(list, new QListWidget(ParentWidget(*list.Parent()))), list_(list) {
        auto* w = View();
        // A sunken 2-pixel border, so that the viewport is the list box's client area.
        w->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        w->setUniformItemSizes(true);
        w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w->viewport()->installEventFilter(this);
        SyncAll();
    }

    int TopIndex() const override { return View()->verticalScrollBar()->value(); }

    void ItemsChanged(const TStringsChange& change) override {
        auto* w = View();
        TStrings& items = *list_.Items();
        switch (change.What) {
        case TStringsChange::Inserted: w->insertItem(change.Index, MakeItem(items.Get(change.Index))); break;
        case TStringsChange::Deleted: delete w->takeItem(change.Index); break;
        case TStringsChange::Replaced: w->item(change.Index)->setText(FromBig5(items.Get(change.Index))); break;
        case TStringsChange::Reset: Update(TPeerAspect::Items); break;
        }
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect != TPeerAspect::Items) return false;
        auto* w = View();
        w->clear();
        for (const auto& text : list_.Items()->Texts()) w->addItem(MakeItem(text));
        return true;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            QPoint p = m->position().toPoint();
            TMouseButton button = ToButton(m->button());
            TShiftState shift = ToShift(m->modifiers(), m->buttons());
            Guarded([this, button, shift, p] { list_.MouseUp(button, shift, p.x(), p.y()); });
        }
        return false;
    }

private:
    QListWidget* View() const { return static_cast<QListWidget*>(Widget()); }

    QListWidgetItem* MakeItem(const std::string& text) const {
        auto* item = new QListWidgetItem(FromBig5(text));
        item->setSizeHint(QSize(0, list_.ItemHeight()));
        return item;
    }

    TListBox& list_;
};

class ComboBoxPeer : public TQtPeer {
public:
    explicit ComboBoxPeer(TComboBox& combo)
        : TQtPeer(combo, new QComboBox(ParentWidget(*combo.Parent()))), combo_(combo) {
        auto* w = Box();
        w->setEditable(true);
        // The text is exactly what the user typed: no completion, nothing added on Enter.
        w->setCompleter(nullptr);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setDuplicatesEnabled(true);
        // Qt takes the end of an edit (the field losing the focus, Enter) as a
        // pick of the entry that reads as the text; the user picked nothing then.
        QObject::disconnect(w->lineEdit(), &QLineEdit::editingFinished, w, nullptr);
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            Guarded([this, text] { combo_.UserEdited(ToBig5(text)); });
        });
        QObject::connect(w, qOverload<int>(&QComboBox::activated),
                         [this](int index) { Guarded([this, index] { combo_.UserPicked(index); }); });
        SyncAll();
    }

    void ItemsChanged(const TStringsChange& change) override {
        auto* w = Box();
        TStrings& items = *combo_.Items();
        switch (change.What) {
        case TStringsChange::Inserted: w->insertItem(change.Index, FromBig5(items.Get(change.Index))); break;
        case TStringsChange::Deleted: w->removeItem(change.Index); break;
        case TStringsChange::Replaced: w->setItemText(change.Index, FromBig5(items.Get(change.Index))); break;
        case TStringsChange::Reset: Update(TPeerAspect::Items); return;
        }
        ShowText();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        auto* w = Box();
        if (aspect == TPeerAspect::Items) {
            w->clear();
            for (const auto& text : combo_.Items()->Texts()) w->addItem(FromBig5(text));
            ShowText();
            return true;
        }
        if (aspect == TPeerAspect::Caption) ShowText();
        return false;
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(Widget()); }

    // Qt puts an item's text into the edit field when items change; the toolkit's text is what shows.
    void ShowText() {
        QString text = FromBig5(combo_.Text());
        if (Box()->currentText() != text) Box()->setEditText(text);
    }

    TComboBox& combo_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreateListBoxPeer(TControl& control) {
    return std::make_unique<ListBoxPeer>(static_cast<TListBox&>(control));
}

std::unique_ptr<TControlPeer> CreateComboBoxPeer(TControl& control) {
    return std::make_unique<ComboBoxPeer>(static_cast<TComboBox&>(control));
}
