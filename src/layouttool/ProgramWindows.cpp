/*
 * Starts the program's windows inside the tool without a display, and takes them down again. The
 * constructor makes Qt ready before any window exists, and the destructor stops Qt last.
 */
#include "layouttool/ProgramWindows.h"

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

#include <QApplication>

#include <cstdlib>

namespace {

// Qt's notes about the offscreen platform and the session are no concern of the tool's user.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "morvane-layout: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

}  // namespace

TProgramWindows::TProgramWindows(const std::string& exePath, int& argc, char** argv) {
    // Qt picks its platform as the application object is made, so this is set before StartQt.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietQt);
    StartQt(argc, argv);
    SetMessageBoxObserver([this](const TMessageBoxRequest& r) { messages_.push_back(r.Text); });
    platform_ = std::make_unique<TPlatformRun>(exePath);
    CreateMorvaneWindows();
    Application->MainForm()->Show();
    Form1->Button2->Click();
    QApplication::processEvents();
}

TProgramWindows::~TProgramWindows() {
    platform_.reset();
    Form1 = nullptr;
    ComponentChangeForm = nullptr;
    Form3 = nullptr;
    // The observer holds this object's pointer, so it is taken away before messages_ is gone.
    SetMessageBoxObserver(nullptr);
    StopQt();
}
