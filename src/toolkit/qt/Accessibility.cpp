#include "toolkit/qt/Accessibility.h"

#include "toolkit/Form.h"
#include "toolkit/OutsideAction.h"
#include "toolkit/qt/Peer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// From the top down; a control that starts above the middle of the first one
// of a line stands on that line, and a line goes from the left.
void InReadingOrder(std::vector<std::pair<const TControl*, QObject*>>& controls) {
    auto top = [](const auto& c) { return std::make_pair(c.first->Top(), c.first->Left()); };
    std::stable_sort(controls.begin(), controls.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
    for (size_t line = 0; line < controls.size();) {
        const TControl* first = controls[line].first;
        int64_t middle = int64_t{first->Top()} + std::max(0, first->Height()) / 2;
        size_t end = line + 1;
        while (end < controls.size() && controls[end].first->Top() < middle) ++end;
        std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(line),
                         controls.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const auto& a, const auto& b) { return a.first->Left() < b.first->Left(); });
        line = end;
    }
}

// Reads its name and its children from the control behind the widget, at the
// moment a screen reader asks: a name that hangs on a Tag has no notice of
// its own when the Tag changes.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            if (TQtPeer* peer = TQtPeer::OfWidget(object())) return peer->AccessibleName();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override {
        const std::vector<QObject*>& children = Children();
        if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QObject*>& children = Children();
        if (!child) return -1;
        if (indexes_.size() != children.size()) {
            indexes_.clear();
            for (size_t i = 0; i < children.size(); ++i) indexes_.emplace(children[i], static_cast<int>(i));
        }
        auto found = indexes_.find(child->object());
        return found == indexes_.end() ? -1 : found->second;
    }

protected:
    // A screen reader's action on the control, run only where a user's could be.
    void Act(const std::function<void()>& action) const {
        if (TQtPeer* peer = TQtPeer::OfWidget(object())) RunOutsideAction(peer->Control(), action);
    }

    // What a screen reader finds right below the widget: the widgets of the
    // visible child controls that stand in it, in the order they stand on
    // the screen, which is the order a screen reader reads them in; the Tab
    // key keeps its own. A screen reader asks for every child by its index,
    // so the list is kept until the controls are arranged otherwise.
    virtual const std::vector<QObject*>& Children() const {
        if (childrenArrangement_ == TQtPeer::ArrangementCount()) return children_;
        TQtPeer* peer = TQtPeer::OfWidget(object());
        auto* container = peer ? dynamic_cast<TWinControl*>(&peer->Control()) : nullptr;
        // A window asked for before it was ever on screen makes its widgets now.
        if (auto* form = dynamic_cast<TForm*>(container)) form->ControlPeersNeeded();
        childrenArrangement_ = TQtPeer::ArrangementCount();
        children_.clear();
        indexes_.clear();
        std::vector<std::pair<const TControl*, QObject*>> shown;
        if (!container) return children_;
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* child = container->Controls(i);
            TQtPeer* childPeer = child->Visible() ? TQtPeer::Of(*child) : nullptr;
            QWidget* w = childPeer ? childPeer->Widget() : nullptr;
            if (w && w->parentWidget() == widget()) shown.emplace_back(child, w);
        }
        InReadingOrder(shown);
        children_.reserve(shown.size());
        for (const auto& [control, w] : shown) children_.push_back(w);
        return children_;
    }

    mutable std::vector<QObject*> children_;
    // Each child's index, made when first asked for.
    mutable std::unordered_map<const QObject*, int> indexes_;

private:
    mutable uint64_t childrenArrangement_ = ~uint64_t{0};
};

// A button a screen reader can press; a radio button also tells whether it is
// the one checked in its group, the group being the window or the group box
// it stands in, as for the toolkit.
class ButtonAccessible : public ControlAccessible {
public:
    ButtonAccessible(QWidget* widget, QAccessible::Role role) : ControlAccessible(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        if (role() == QAccessible::RadioButton) {
            s.checkable = true;
            s.checked = Button()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + ControlAccessible::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) Act([this] { Button()->click(); });
        else ControlAccessible::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() ? QStringList() : ControlAccessible::keyBindingsForAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A combo box named by what it is for, its text being its value: on this
// platform Qt's own names a combo box by its text.
class ComboBoxAccessible : public ControlAccessible {
public:
    explicit ComboBoxAccessible(QComboBox* box) : ControlAccessible(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Box()->currentText();
        return ControlAccessible::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.editable = Box()->isEditable();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            Act([this] {
                if (Box()->view()->isVisible()) Box()->hidePopup();
                else Box()->showPopup();
            });
        } else {
            ControlAccessible::doAction(action);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction()) return {};
        return ControlAccessible::keyBindingsForAction(action);
    }

protected:
    // Qt's own parts: the drop-down list, then the text field.
    const std::vector<QObject*>& Children() const override {
        indexes_.clear();
        children_.assign({Box()->view()});
        if (Box()->lineEdit()) children_.push_back(Box()->lineEdit());
        return children_;
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Marks the widgets that MakeNotice made.
constexpr char kNoticeProperty[] = "morvaneNotice";

uint64_t announced = 0;

QAccessibleInterface* PeerAccessible(const QString&, QObject* object) {
    if (object->property(kNoticeProperty).toBool())
        if (auto* w = qobject_cast<QWidget*>(object)) return new QAccessibleWidget(w, QAccessible::Notification);
    TQtPeer* peer = TQtPeer::OfWidget(object);
    if (!peer || peer->Widget() != object) return nullptr;
    switch (QAccessible::Role role = peer->AccessibleRole()) {
    case QAccessible::Window:
    case QAccessible::Grouping: return new ControlAccessible(peer->Widget(), role);
    case QAccessible::RadioButton:
    case QAccessible::Button:
        if (qobject_cast<QAbstractButton*>(object)) return new ButtonAccessible(peer->Widget(), role);
        return nullptr;
    case QAccessible::ComboBox:
        if (auto* box = qobject_cast<QComboBox*>(object)) return new ComboBoxAccessible(box);
        return nullptr;
    default: return nullptr;
    }
}

}  // namespace

void InstallAccessibility() {
    // Factories installed last are asked first: ours before Qt's own widgets'.
    QAccessible::removeFactory(PeerAccessible);
    QAccessible::installFactory(PeerAccessible);
}

QWidget* MakeNotice(QWidget* parent) {
    auto* notice = new QWidget(parent);
    notice->setProperty(kNoticeProperty, true);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setGeometry(0, 0, 0, 0);
    notice->hide();
    return notice;
}

void Announce(QWidget* notice, const QString& text) {
    notice->setAccessibleName(text);
    // A notification is heard as it turns up: it turns up for each text, and
    // goes at once, so that it does not turn up again with its window.
    // Nobody listens while no screen reader is on: nothing to turn up for.
    if (text.isEmpty() || !notice->parentWidget()->isVisible() || !QAccessible::isActive()) return;
    ++announced;
    notice->show();
    notice->hide();
}

uint64_t AnnouncedCount() { return announced; }
