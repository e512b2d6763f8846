#include "toolkit/Application.h"
#include "toolkit/ListBox.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/Accessibility.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/StringsModel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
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

class ListBoxPeer : public TTypedPeer<TListBox, QListView>, public QObject {
public:
    explicit ListBoxPeer(TListBox& list)
        : TTypedPeer(list),
          model_(new TStringsModel(*list.Items(), [this] { return Control().ItemHeight(); }, Widget())) {
        QListView* w = Widget();
        w->setModel(model_);
        // The style's 2-pixel border (the viewport is the list box's client
        // area), ringed in the theme's panel colour as a memo is: a bevel in
        // the palette's light colour would stand out bright in a dark theme.
        w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        w->setUniformItemSizes(true);
        w->setEditTriggers(QAbstractItemView::NoEditTriggers);
        w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w->viewport()->installEventFilter(this);
        w->installEventFilter(this);
        QObject::connect(w->selectionModel(), &QItemSelectionModel::currentRowChanged,
                         [this](const QModelIndex& current, const QModelIndex&) {
                             int row = current.isValid() ? current.row() : -1;
                             if (!showing_item_index_) Guarded([this, row] { Control().UserHighlighted(row); });
                         });
        SyncAll();
    }

    int TopIndex() const override { return Widget()->verticalScrollBar()->value(); }

    void ItemsChanged(const TStringsChange& change) override { model_->Follow(change); }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::ItemIndex) {
            ShowItemIndex();
            return true;
        }
        if (aspect != TPeerAspect::Items) return false;
        model_->Follow({TStringsChange::Reset});
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Widget() && event->type() == QEvent::KeyPress)
            return SelectKey(*static_cast<QKeyEvent*>(event));
        // Once the list's own focus is told, after the event that brought it.
        if (watched == Widget() && event->type() == QEvent::FocusIn && QAccessible::isActive())
            QMetaObject::invokeMethod(this, [this] { TellCurrentRow(); }, Qt::QueuedConnection);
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
    // Enter or Space on the highlighted item is a release of the left mouse
    // button over the middle of it, so the list's handler selects from the
    // keyboard as from the mouse. True when the key was one of them.
    bool SelectKey(QKeyEvent& event) {
        int key = event.key();
        bool select = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (!select || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        event.accept();
        QModelIndex index = model_->index(Control().ItemIndex());
        if (event.isAutoRepeat() || !index.isValid()) return true;
        Widget()->scrollTo(index);
        QPoint middle = Widget()->visualRect(index).center();
        Guarded([this, middle] { Control().MouseUp(TMouseButton::mbLeft, 0, middle.x(), middle.y()); });
        return true;
    }

    // A screen reader tells a list that takes the focus, not the row that
    // Enter or Space would select there: the view makes its first row
    // current as it takes the focus, and says nothing of it. The row is told
    // as the focused one, as a move of the highlight tells it.
    void TellCurrentRow() {
        QListView* w = Widget();
        QModelIndex current = w->currentIndex();
        if (!w->hasFocus() || !current.isValid()) return;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(w);
        QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
        QAccessibleInterface* row = table ? table->cellAt(current.row(), 0) : nullptr;
        if (!row) return;
        QAccessibleEvent focus(w, QAccessible::Focus);
        focus.setChild(list->indexOfChild(row));
        QAccessible::updateAccessibility(&focus);
    }

    void ShowItemIndex() {
        QListView* w = Widget();
        QModelIndex index = model_->index(Control().ItemIndex());
        showing_item_index_ = true;
        if (index.isValid()) {
            w->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            w->scrollTo(index);
        } else {
            w->selectionModel()->clear();
        }
        showing_item_index_ = false;
    }

    TStringsModel* model_;
    bool showing_item_index_ = false;
};

// A combo box whose drop-down goes from the entry that reads as its text:
// Qt's own current entry stays where the last pick left it while the user
// types, so a wheel notch or an arrow key picked from a stale place.
class ToolkitComboBox : public QComboBox {
public:
    explicit ToolkitComboBox(QWidget* parent) : QComboBox(parent), notice_(MakeNotice(this)) {}
    std::function<void(int)> Picked;

protected:
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        wheel_ += event->angleDelta().y();
        int notches = wheel_ / 120;
        wheel_ %= 120;
        // A notch towards the user goes down the list. A screen reader tells
        // the new text of a focused box on Up and Down by itself; the wheel
        // turns a box the focus may not be in, so the box tells it, unless
        // what the change ran told more (the size box's command tells the
        // selected control's new size): a later notice would cut it short.
        QString before = currentText();
        uint64_t told = AnnouncedCount();
        if (notches) Step(-notches);
        if (currentText() != before && AnnouncedCount() == told) Announce(notice_, currentText());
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
    QWidget* notice_;
};

class ComboBoxPeer : public TTypedPeer<TComboBox, ToolkitComboBox> {
public:
    explicit ComboBoxPeer(TComboBox& combo) : TTypedPeer(combo) {
        ToolkitComboBox* w = Widget();
        model_ = new TStringsModel(*combo.Items(), nullptr, w);
        w->setModel(model_);
        w->Picked = [this](int index) { Guarded([this, index] { Control().UserPicked(index); }); };
        // Editable through a field of its own that comes with a completer over
        // nothing: setEditable would make the list's drop-down now, which the
        // first drop-down makes anyway, and a completer over every item, which
        // goes at once.
        auto* field = new QLineEdit(w);
        field->setPalette(w->palette());
        field->setCompleter(new QCompleter(field));
        w->setLineEdit(field);
        // The text is exactly what the user typed: no completion, nothing added
        // on Enter. The field frees the completer it held.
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
        model_->Follow(change);
        ShowText();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Items) {
            model_->Follow({TStringsChange::Reset});
            ShowText();
            return true;
        }
        if (aspect == TPeerAspect::Caption) ShowText();
        return false;
    }

private:
    TStringsModel* model_ = nullptr;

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
