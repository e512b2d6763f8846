#pragma once
// What the tests share: a fresh run of the program in a temporary folder, and
// a record of every message box, each dismissed at once.

#include "toolkit/Form.h"
#include "toolkit/WidgetSet.h"
#include "toolkit/qt/Platform.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TControl;

// Records every message box while it lives; no real box opens.
class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();
    const std::vector<TMessageBoxRequest>& Shown() const { return shown_; }
    // The texts of the boxes shown so far.
    std::vector<std::string> Texts() const;
    void Clear() { shown_.clear(); }
    // On: boxes open on screen (the test dismisses them); off: recorded again.
    void ShowRealBoxes(bool on);
    // Called while a box is shown, before it is dismissed.
    std::function<void(const TMessageBoxRequest&)> WhileShown;

private:
    std::vector<TMessageBoxRequest> shown_;
};

// One run of the program: the application object with its three windows, as
// start-up leaves them, for a program file in a temporary folder (its path
// as the system's bytes).
class ProgramRun {
public:
    explicit ProgramRun(const std::string& folder, const std::string& fileName = "morvane");
    ~ProgramRun();
    std::string ExePath() const { return exe_path_; }

private:
    std::string exe_path_;
    std::unique_ptr<TPlatformRun> platform_;
};

// A test with a fresh program in a fresh folder and its message boxes recorded.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Ends this run and starts another in the same folder, as a later run would.
    void Restart();
    std::string Folder() const { return dir_.path().toStdString(); }
    std::string LayoutFile() const { return Folder() + "/ComStyle.cs"; }

    QTemporaryDir dir_;
    MessageBoxes boxes_;
    std::unique_ptr<ProgramRun> run_;
};

// Every control of every window, in the order a Save visits them.
std::vector<TControl*> SavedControls();
// What a Save would write for each of them now: all the state a Load can touch.
std::vector<std::vector<uint8_t>> RecordsOfSavedControls();

// The widget that shows a control; asking for it makes its window's widgets
// if the window has not yet needed them, as anything that asks for them does.
QWidget* WidgetOf(const TControl& control);
// Clicks, types and releases the mouse on a control's real widget.
void Click(const TControl& control);
void TypeInto(const TControl& control, const std::string& utf8);
void MouseUpAt(const TControl& control, int x, int y, Qt::MouseButton button = Qt::LeftButton);
// A window shows at its form's place where it fits in its screen's available
// area, else moved in to lie whole within it.
void ExpectShownAtItsPlaceOrMovedIn(const TForm& form);
