/*
 * Turns the tool window's signals into edits of one chosen sample widget. Select alone sets
 * selected_, from the pointer stored in the clicked list item; Move, SetStyle and SetSize return
 * at once while it is null, so a pick has to come first. The ring is made of separate widgets that
 * do not move with the control, so Select and Move lay it out anew.
 */
#include "AnchorEditing.h"

AnchorRing::AnchorRing(QWidget* parent) {
    for (QWidget*& strip : strips_) {
        strip = new QWidget(parent);
        // Once raised, the strips can lie over neighbouring controls, so mouse events must pass
        // through them.
        strip->setAttribute(Qt::WA_TransparentForMouseEvents);
        strip->setAutoFillBackground(true);
        strip->setBackgroundRole(QPalette::Highlight);
        strip->hide();
    }
}

void AnchorRing::Follow(const QWidget& control) {
    QRect r = control.geometry().adjusted(-kWidth, -kWidth, kWidth, kWidth);
    strips_[0]->setGeometry(r.left(), r.top(), r.width(), kWidth);
    // QRect::bottom() is the last row inside, hence the + 1. Button1 at (240, 224), 129 by 105,
    // gives r the rows 222 to 330: this strip fills 329 and 330, just below the control's last
    // row, 328.
    strips_[1]->setGeometry(r.left(), r.bottom() - kWidth + 1, r.width(), kWidth);
    strips_[2]->setGeometry(r.left(), r.top() + kWidth, kWidth, r.height() - 2 * kWidth);
    strips_[3]->setGeometry(r.right() - kWidth + 1, r.top() + kWidth, kWidth, r.height() - 2 * kWidth);
    for (QWidget* strip : strips_) {
        strip->show();
        strip->raise();
    }
}

AnchorEditor::AnchorEditor(AnchorToolWindow& tool, AnchorSampleWindow& sample)
    : tool_(tool), sample_(sample), ring_(sample.Window.get()) {
    // The sample window's controls, the last made first, as the tool lists them.
    for (QWidget* w : {static_cast<QWidget*>(sample_.ListBox1), static_cast<QWidget*>(sample_.Button1),
                       static_cast<QWidget*>(sample_.Memo1), static_cast<QWidget*>(sample_.Label1)}) {
        auto* item = new QListWidgetItem(w->objectName(), tool_.LBComponentSelect);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(w)));
    }
    // The lambdas hold this with no context object, so the editor must live as long as the tool's
    // widgets can emit.
    QObject::connect(tool_.LBComponentSelect, &QListWidget::clicked,
                     [this](const QModelIndex& index) { Select(index.row()); });
    QObject::connect(tool_.btnComponentRight, &QToolButton::clicked, [this] { Move(1); });
    QObject::connect(tool_.btnComponentLeft, &QToolButton::clicked, [this] { Move(-1); });
    QObject::connect(tool_.RBBlod, &QRadioButton::clicked, [this] { SetStyle(true, false); });
    QObject::connect(tool_.RBItalic, &QRadioButton::clicked, [this] { SetStyle(false, true); });
    QObject::connect(tool_.RBNormal, &QRadioButton::clicked, [this] { SetStyle(false, false); });
    QObject::connect(tool_.CBSize, &QComboBox::activated, [this](int index) { SetSize(tool_.CBSize->itemText(index)); });
    tool_.CBSize->setCurrentIndex(tool_.CBSize->findText(QStringLiteral("8")));
}

void AnchorEditor::Select(int row) {
    QListWidgetItem* item = tool_.LBComponentSelect->item(row);
    if (!item) return;
    selected_ = qobject_cast<QWidget*>(item->data(Qt::UserRole).value<QObject*>());
    if (!selected_) return;
    ring_.Follow(*selected_);
    tool_.StatusBar1->showMessage(
        QStringLiteral("%1 is at (%2, %3)").arg(selected_->objectName()).arg(selected_->x()).arg(selected_->y()));
}

void AnchorEditor::Move(int by) {
    if (!selected_) return;
    // toInt() gives 0 for text that is not a number, and the control then stays where it is.
    selected_->move(selected_->x() + by * tool_.edComponentShift->text().toInt(), selected_->y());
    ring_.Follow(*selected_);
}

void AnchorEditor::SetStyle(bool bold, bool italic) {
    if (!selected_) return;
    QFont f = selected_->font();
    f.setBold(bold);
    f.setItalic(italic);
    selected_->setFont(f);
}

void AnchorEditor::SetSize(const QString& text) {
    if (!selected_) return;
    size_ = text.toInt();
    // Adding half of 72 before the integer division rounds to the nearest pixel: 8 points give 804
    // / 72 = 11, 10 points give 996 / 72 = 13.
    QFont f = selected_->font();
    // Points at the 96 dots an inch the windows are laid out for.
    f.setPixelSize((size_ * 96 + 36) / 72);
    selected_->setFont(f);
}
