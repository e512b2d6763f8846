#include "toolkit/Application.h"
#include "toolkit/ListBox.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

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

class ListBoxPeer : public TTypedPeer<TListBox, QListWidget>, public QObject {
public:
    explicit ListBoxPeer(TListBox& list) : TTypedPeer(list) {
        QListWidget* w = Widget();
        // A sunken 2-pixel border, so that the viewport is the list box's client area.
        w->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        w->setUniformItemSizes(true);
        w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w->viewport()->installEventFilter(this);
        QObject::connect(w, &QListWidget::currentRowChanged, [this](int row) {
            if (!showing_item_index_) Guarded([this, row] { Control().UserHighlighted(row); });
        });
        SyncAll();
    }

    int TopIndex() const override { return Widget()->verticalScrollBar()->value(); }

    void ItemsChanged(const TStringsChange& change) override {
        QListWidget* w = Widget();
        TStrings& items = *Control().Items();
        switch (change.What) {
        case TStringsChange::Inserted: w->insertItem(change.Index, MakeItem(items.Get(change.Index))); break;
        case TStringsChange::Deleted: delete w->takeItem(change.Index); break;
        case TStringsChange::Replaced: w->item(change.Index)->setText(FromBig5(items.Get(change.Index))); break;
        case TStringsChange::Reset: Update(TPeerAspect::Items); break;
        }
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::ItemIndex) {
            ShowItemIndex();
            return true;
        }
        if (aspect != TPeerAspect::Items) return false;
        QListWidget* w = Widget();
        w->clear();
        for (const auto& text : Control().Items()->Texts()) w->addItem(MakeItem(text));
        return true;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            QPoint p = m->position().toPoint();
            TMouseButton button = ToButton(m->button());
            TShiftState shift = ToShift(m->modifiers(), m->buttons());
            Guarded([this, button, shift, p] { Control().MouseUp(button, shift, p.x(), p.y()); });
        }
        return false;
    }

private:
    void ShowItemIndex() {
        QListWidget* w = Widget();
        int index = Control().ItemIndex();
        showing_item_index_ = true;
        w->setCurrentRow(index);
        if (index < 0) w->clearSelection();
        else w->scrollToItem(w->item(index));
        showing_item_index_ = false;
    }

    QListWidgetItem* MakeItem(const std::string& text) const {
        auto* item = new QListWidgetItem(FromBig5(text));
        item->setSizeHint(QSize(0, Control().ItemHeight()));
        return item;
    }

    bool showing_item_index_ = false;
};

// A combo box whose drop-down goes from the entry that reads as its text:
// Qt's own current entry stays where the last pick left it while the user
// types, so a wheel notch or an arrow key picked from a stale place.
class ToolkitComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void(int)> Picked;

protected:
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        wheel_ += event->angleDelta().y();
        int notches = wheel_ / 120;
        wheel_ %= 120;
        // A notch towards the user goes down the list.
        if (notches) Step(-notches);
    }

    void keyPressEvent(QKeyEvent* event) override {
        bool ctrl = event->modifiers() & Qt::ControlModifier, alt = event->modifiers() & Qt::AltModifier;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            if (ctrl) break;
            Step(-1);
            return;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            if (ctrl || alt) break;
            Step(1);
            return;
        default: break;
        }
        QComboBox::keyPressEvent(event);
    }

    void showPopup() override {
        QComboBox::showPopup();
        view()->setCurrentIndex(model()->index(Matching(), 0));
    }

private:
    int Matching() const { return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive); }

    // A text that reads as no entry starts from the first one, whichever way.
    void Step(int by) {
        if (count() == 0) return;
        int from = Matching();
        int to = from < 0 ? 0 : std::clamp(from + by, 0, count() - 1);
        if (to != from && Picked) Picked(to);
    }

    int wheel_ = 0;
};

class ComboBoxPeer : public TTypedPeer<TComboBox, ToolkitComboBox> {
public:
    explicit ComboBoxPeer(TComboBox& combo) : TTypedPeer(combo) {
        ToolkitComboBox* w = Widget();
        w->Picked = [this](int index) { Guarded([this, index] { Control().UserPicked(index); }); };
        w->setEditable(true);
        // The text is exactly what the user typed: no completion, nothing added on Enter.
        w->setCompleter(nullptr);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setDuplicatesEnabled(true);
        // Qt takes the end of an edit (the field losing the focus, Enter) as a
        // pick of the entry that reads as the text; the user picked nothing then.
        QObject::disconnect(w->lineEdit(), &QLineEdit::editingFinished, w, nullptr);
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            Guarded([this, text] { Control().UserEdited(ToBig5(text)); });
        });
        QObject::connect(w, qOverload<int>(&QComboBox::activated),
                         [this](int index) { Guarded([this, index] { Control().UserPicked(index); }); });
        SyncAll();
    }

    QAccessible::Role AccessibleRole() const override { return QAccessible::ComboBox; }

    void ItemsChanged(const TStringsChange& change) override {
        ToolkitComboBox* w = Widget();
        TStrings& items = *Control().Items();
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
        ToolkitComboBox* w = Widget();
        if (aspect == TPeerAspect::Items) {
            w->clear();
            for (const auto& text : Control().Items()->Texts()) w->addItem(FromBig5(text));
            ShowText();
            return true;
        }
        if (aspect == TPeerAspect::Caption) ShowText();
        return false;
    }

private:
    // Qt puts an item's text into the edit field when items change; the toolkit's text is what shows.
    void ShowText() {
        QString text = FromBig5(Control().Text());
        if (Widget()->currentText() != text) Widget()->setEditText(text);
    }
};

}  // namespace

void AddListPeers(TPeerTable& table) {
    table.Add<TListBox, ListBoxPeer>();
    table.Add<TComboBox, ComboBoxPeer>();
}
