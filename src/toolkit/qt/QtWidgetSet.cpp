#include "toolkit/qt/QtWidgetSet.h"

#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/StatusBar.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QWidget>

#include <utility>

namespace {

using PeerMaker = std::unique_ptr<TControlPeer> (*)(TControl&);

const std::pair<const TMetaClass*, PeerMaker>* FindMaker(const TMetaClass* cls) {
    static const std::pair<const TMetaClass*, PeerMaker> makers[] = {
        {&TForm::StaticClass(), CreateFormPeer},
        {&TLabel::StaticClass(), CreateLabelPeer},
        {&TButton::StaticClass(), CreateButtonPeer},
        {&TRadioButton::StaticClass(), CreateRadioButtonPeer},
        {&TSpeedButton::StaticClass(), CreateSpeedButtonPeer},
        {&TEdit::StaticClass(), CreateEditPeer},
        {&TCustomMemo::StaticClass(), CreateMemoPeer},
        {&TListBox::StaticClass(), CreateListBoxPeer},
        {&TComboBox::StaticClass(), CreateComboBoxPeer},
        {&TGroupBox::StaticClass(), CreateGroupBoxPeer},
        {&TStatusBar::StaticClass(), CreateStatusBarPeer},
    };
    for (; cls; cls = cls->ClassParent())
        for (const auto& m : makers)
            if (m.first == cls) return &m;
    return nullptr;
}

}  // namespace

std::unique_ptr<TControlPeer> TQtWidgetSet::CreatePeer(TControl& control) {
    const auto* maker = FindMaker(control.ClassType());
    // A control of a class with no view of its own (the hint window) shows nothing.
    if (!maker) return nullptr;
    if (control.Parent() && !TQtPeer::ChildWidgetOf(*control.Parent())) return nullptr;
    return maker->second(control);
}

TSize TQtWidgetSet::TextExtent(const TFont& font, const std::string& text) const {
    QFontMetrics metrics(ToQFont(font));
    return {metrics.horizontalAdvance(FromBig5(text)), metrics.height()};
}

void TQtWidgetSet::ShowMessageBox(const TMessageBoxRequest& request) {
    QMessageBox box(request.ErrorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, FromBig5(request.Caption),
                    FromBig5(request.Text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A control that holds the mouse lets it go: the box takes the input now.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QWidget* active = QApplication::activeWindow();
    box.exec();
    if (active) active->activateWindow();
}

void TQtWidgetSet::RunMessageLoop() { QApplication::exec(); }

// Not quit(): Qt's quit first asks every window to close, and the program's
// windows leave that decision to the toolkit, so Qt would call the quit off.
void TQtWidgetSet::QuitMessageLoop() { QCoreApplication::exit(0); }
