#pragma once
// The program and its anchor side by side in one process: Morvane's three
// windows run from a temporary folder, beside the bare Qt windows and their
// editing. The measures and the proof of the measures share it.

#include "AnchorEditing.h"
#include "AnchorWindows.h"
#include "toolkit/Control.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class TPlatformRun;
class QWidget;

struct BenchProgram {
    QTemporaryDir Dir;
    std::unique_ptr<TPlatformRun> Platform;
    std::unique_ptr<AnchorMainWindow> AnchorMain;
    std::unique_ptr<AnchorToolWindow> AnchorTool;
    std::unique_ptr<AnchorSampleWindow> AnchorSample;
    std::unique_ptr<AnchorEditor> Editor;
    int Boxes = 0;  // message boxes the program asked for
};

// Starts both, the main windows shown; Qt must be running.
BenchProgram& StartBenchProgram();
BenchProgram& Bench();
void StopBenchProgram();

QWidget* WidgetOf(const TControl& control);
// The controls of the program's windows that Save writes, in its order.
std::vector<TControl*> SavedControls();
std::string LayoutPath();
void ShowTool();
// A press and a release of the left button at a point of the widget, as Qt
// delivers them from the window system.
void Click(QWidget* widget, QPoint at);
void Click(QWidget* widget);
void Key(QWidget* widget, int key);
