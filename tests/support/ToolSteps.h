#pragma once
// Steps a user takes in the component change tool, done on the real widgets.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QtTest/QTest>

#include <string>

// The main window's Button2 shows the sample window and the tool window.
inline void ShowTool() {
    Click(*Form1->Button2);
    ASSERT_TRUE(ComponentChangeForm->Visible());
}

// Closing the tool window's widget, as its title bar button would.
inline void CloseTool() {
    QWidget* w = WidgetOf(*ComponentChangeForm);
    ASSERT_NE(w, nullptr);
    w->close();
}

// The text field of an edit or of an editable combo box.
inline QLineEdit* LineEditOf(const TControl& control) {
    QWidget* w = WidgetOf(control);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// Selects the whole text and types over it; an empty text is deleted with Backspace.
inline void ReplaceText(const TControl& control, const std::string& text) {
    QLineEdit* edit = LineEditOf(control);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else QTest::keyClicks(edit, QString::fromStdString(text));
}

// Selects the whole text and pastes another over it: one change of the text.
inline void PasteOver(const TControl& control, const std::string& text) {
    QLineEdit* edit = LineEditOf(control);
    ASSERT_NE(edit, nullptr);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Opens the combo box's drop-down list and clicks the entry with that text.
inline void PickFromList(const TComboBox& combo, const std::string& text) {
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(box, nullptr);
    int index = box->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    QRect row = view->visualRect(box->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
}

inline QListView* ListViewOf(const TListBox& list) { return qobject_cast<QListView*>(WidgetOf(list)); }

// The text that the list's view shows in a row.
inline QString RowText(const QListView& view, int row) { return view.model()->index(row, 0).data().toString(); }

// The rectangle of the row that the list's view draws for an item.
inline QRect RowRect(const QListView& view, int row) { return view.visualRect(view.model()->index(row, 0)); }

// The middle of the row that the list's view draws for an item.
inline QPoint RowCentre(const TListBox& list, int index) {
    QListView* w = ListViewOf(list);
    return w && index >= 0 && index < w->model()->rowCount() ? RowRect(*w, index).center() : QPoint(-100, -100);
}

// Releases a mouse button over the component list's row that reads name.
inline void ReleaseOver(const std::string& name, Qt::MouseButton button = Qt::LeftButton) {
    TListBox& list = *ComponentChangeForm->LBComponentSelect;
    int index = list.Items()->IndexOf(name);
    ASSERT_GE(index, 0) << name;
    QPoint p = RowCentre(list, index);
    MouseUpAt(list, p.x(), p.y(), button);
}

// Shows the tool window if needed, chooses a window and releases the mouse over a component.
inline void Pick(const std::string& form, const std::string& component) {
    if (!ComponentChangeForm->Visible()) ShowTool();
    PickFromList(*ComponentChangeForm->CBFormSelect, form);
    ASSERT_EQ(ComponentChangeForm->CBFormSelect->Text(), form);
    ReleaseOver(component);
}
