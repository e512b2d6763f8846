/*
 * Runs the program inside the test process, records its message boxes and sends mouse and key
 * events to its real widgets. The windows are reached through globals, so one ProgramRun has to
 * end before the next begins. The input helpers find their target through WidgetOf, which first
 * has the form make its widgets.
 */
#include "support/Fixtures.h"

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/qt/Peer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QtTest/QTest>

MessageBoxes::MessageBoxes() { ShowRealBoxes(false); }

void MessageBoxes::ShowRealBoxes(bool on) {
    if (on) {
        SetMessageBoxObserver(nullptr);
        return;
    }
    // The lambda holds this, so the destructor has to clear the observer. A box is recorded before
    // WhileShown runs, so the callback already finds it in Shown().
    SetMessageBoxObserver([this](const TMessageBoxRequest& r) {
        shown_.push_back(r);
        if (WhileShown) WhileShown(r);
    });
}

MessageBoxes::~MessageBoxes() { SetMessageBoxObserver(nullptr); }

std::vector<std::string> MessageBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const auto& r : shown_) texts.push_back(r.Text);
    return texts;
}

ProgramRun::ProgramRun(const std::string& folder, const std::string& fileName) : exe_path_(folder + "/" + fileName) {
    platform_ = std::make_unique<TPlatformRun>(exe_path_);
    CreateMorvaneWindows();
    Application->MainForm()->Show();
    QApplication::processEvents();
}

ProgramRun::~ProgramRun() {
    platform_.reset();
    Form1 = nullptr;
    ComponentChangeForm = nullptr;
    Form3 = nullptr;
}

void ProgramTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    run_ = std::make_unique<ProgramRun>(Folder());
}

void ProgramTest::TearDown() { run_.reset(); }

void ProgramTest::Restart() {
    // Ends the old run first; the assignment alone would build the second run while the first was
    // still alive.
    run_.reset();
    run_ = std::make_unique<ProgramRun>(Folder());
}

std::vector<TControl*> SavedControls() {
    std::vector<TControl*> controls;
    // Starts at 1, which leaves out the application's component 0. Components that are not
    // controls are skipped, as AsControl gives null for them.
    for (int p = 1; p < Application->ComponentCount(); ++p) {
        TComponent* window = Application->Components(p);
        for (int i = 0; i < window->ComponentCount(); ++i)
            if (TControl* control = AsControl(window->Components(i))) controls.push_back(control);
    }
    return controls;
}

std::vector<std::vector<uint8_t>> RecordsOfSavedControls() {
    std::vector<std::vector<uint8_t>> records;
    for (TControl* control : SavedControls()) records.push_back(EncodeRecord(*control));
    return records;
}

QWidget* WidgetOf(const TControl& control) {
    if (TForm* form = control.ParentForm()) form->ControlPeersNeeded();
    TQtPeer* peer = TQtPeer::Of(control);
    return peer ? peer->Widget() : nullptr;
}

void ExpectShownAtItsPlaceOrMovedIn(const TForm& form) {
    QWidget* w = WidgetOf(form);
    ASSERT_NE(w, nullptr) << form.Name();
    QRect shown = w->frameGeometry();
    QRect area = w->screen()->availableGeometry();
    // The form's own position with the size of the real frame. On an area 1920 wide, a frame 400
    // wide at Left 1700 would end at 2100, so it does not fit and only has to lie inside the area.
    QRect atItsPlace(QPoint(form.Left(), form.Top()), shown.size());
    if (area.contains(atItsPlace)) EXPECT_EQ(shown.topLeft(), atItsPlace.topLeft()) << form.Name();
    else EXPECT_TRUE(area.contains(shown)) << form.Name() << " shows at " << shown.x() << "," << shown.y();
}

void Click(const TControl& control) {
    QWidget* w = WidgetOf(control);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

void TypeInto(const TControl& control, const std::string& utf8) {
    QWidget* w = WidgetOf(control);
    ASSERT_NE(w, nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
    QTest::keyClicks(w, QString::fromStdString(utf8));
}

void MouseUpAt(const TControl& control, int x, int y, Qt::MouseButton button) {
    auto* view = qobject_cast<QAbstractItemView*>(WidgetOf(control));
    ASSERT_NE(view, nullptr);
    // An item view takes its mouse events on the viewport, so x and y count from the viewport's
    // top left corner. No press is sent before the release.
    QTest::mouseRelease(view->viewport(), button, {}, QPoint(x, y));
}
