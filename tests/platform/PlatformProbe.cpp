// Starts as the program does, on whatever platform the program chooses, shows
// its three windows as Button2 does and says where it started and where the
// toolkit holds the windows; then ends. Run by platform_test in a child process.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"
#include "toolkit/qt/Platform.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

namespace {

void Report(const char* name, const TForm& form) {
    std::printf("%s=%d,%d\n", name, form.Left(), form.Top());
}

int Probe() {
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->CreateForm(ComponentChangeForm);
    Application->CreateForm(Form3);
    Form1->Show();
    Form1->Button2->Click();
    // Long enough for a compositor to map the windows and report where it put them.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500) {
        QGuiApplication::processEvents();
        QThread::msleep(10);
    }
    std::printf("platform=%s\n", QGuiApplication::platformName().toUtf8().constData());
    Report("Form1", *Form1);
    Report("ComponentChangeForm", *ComponentChangeForm);
    Report("Form3", *Form3);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, Probe); }
