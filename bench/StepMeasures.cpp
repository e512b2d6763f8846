/*
 * Builds the table of single user actions, each with one side for the program and one for the
 * anchor's plain Qt windows. A side's Ready brings its windows to a known state, Before restores
 * that state where a step uses it up, Act sends the input and State describes the result in words.
 * Both sides build that text in the same form, so the two can be compared. The lambdas capture
 * nothing and look the windows up when called, so the bench program must be running whenever one
 * is used.
 */
#include "StepMeasures.h"

#include "BenchProgram.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/SysUtils.h"

#include <QApplication>
#include <QListView>

#include <stdexcept>

namespace {

AnchorToolWindow& Tool() { return *Bench().AnchorTool; }
AnchorSampleWindow& Sample() { return *Bench().AnchorSample; }

void ShowNow(QWidget* w) {
    if (!w->isVisible()) w->show();
    // Handles the events that showing has queued, so the first paint does not fall into a later
    // timed step.
    QApplication::processEvents();
}

// The tool window closed and the main window active, as before the user opens the tool.
void ToolAlone() {
    if (Form3->Visible()) Form3->Hide();
    if (ComponentChangeForm->Visible()) ComponentChangeForm->Close();
    WidgetOf(*Form1)->activateWindow();
    QApplication::processEvents();
}

void AnchorToolAlone() {
    Sample().Window->hide();
    Tool().Window->hide();
    Bench().AnchorMain->Window->activateWindow();
    QApplication::processEvents();
}

// The cast is unchecked and relies on the list box's widget being a QListView.
QListView* MorvaneList() { return static_cast<QListView*>(WidgetOf(*ComponentChangeForm->LBComponentSelect)); }

void ClickMorvaneRow(const std::string& name) {
    QListView* view = MorvaneList();
    int row = ComponentChangeForm->LBComponentSelect->Items()->IndexOf(name);
    if (row < 0) throw std::runtime_error("the tool does not list " + name);
    // Item rectangles are in the viewport's coordinates, and the viewport is the widget that
    // receives the list's mouse events.
    Click(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
}

void ClickAnchorRow(const std::string& name) {
    QListWidget* list = Tool().LBComponentSelect;
    // Only the whole name matches; the first hit is clicked.
    QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (found.isEmpty()) throw std::runtime_error("the anchor's tool does not list " + name);
    Click(list->viewport(), list->visualItemRect(found.front()).center());
}

// The tool and the sample window on screen, the sample's Button1 selected.
void ReadyToEdit() {
    if (!Form3->Visible()) Form3->Show();
    ShowTool();
    // The form is picked before the row is clicked, because the component list has to show that
    // form's controls for Button1 to be found.
    ComponentChangeForm->CBFormSelect->UserPicked(ComponentChangeForm->CBFormSelect->Items()->IndexOf("Form3"));
    QApplication::processEvents();
    ClickMorvaneRow("Button1");
    // Stops the measure if the selection did not take: the editing steps would otherwise be timed
    // without changing Button1.
    if (SelectedControl != Form3->Button1) throw std::runtime_error("the sample's Button1 is not selected");
    QApplication::processEvents();
}

void AnchorReadyToEdit() {
    ShowNow(Sample().Window.get());
    ShowNow(Tool().Window.get());
    // The anchor's tool has no form to pick here, so the row is clicked straight away.
    ClickAnchorRow("Button1");
    if (Bench().Editor->Selected() != Sample().Button1) throw std::runtime_error("the anchor's Button1 is not selected");
    QApplication::processEvents();
}

std::string At(const std::string& name, int x, int y) { return name + " at (" + IntToStr(x) + ", " + IntToStr(y) + ")"; }

// Bold and italic at 12 pixels read "bolditalic 12 px"; a plain font leaves the leading blank, "
// 12 px". Both sides use this one function, so equal fonts give equal texts.
std::string Styled(const QFont& font) {
    return std::string(font.bold() ? "bold" : "") + (font.italic() ? "italic" : "") + " " + IntToStr(font.pixelSize()) +
           " px";
}

std::string MorvaneButtonFont() { return Styled(WidgetOf(*Form3->Button1)->font()); }
std::string AnchorButtonFont() { return Styled(Sample().Button1->font()); }

// The font, and the style buttons checked: a click checks one and unchecks the one checked before.
std::string MorvaneStyle() {
    const TComponentChangeForm& t = *ComponentChangeForm;
    return MorvaneButtonFont() + "; checked:" + (t.RBBlod->Checked() ? " Blod" : "") +
           (t.RBItalic->Checked() ? " Italic" : "") + (t.RBNormal->Checked() ? " Normal" : "");
}
std::string AnchorStyle() {
    return AnchorButtonFont() + "; checked:" + (Tool().RBBlod->isChecked() ? " Blod" : "") +
           (Tool().RBItalic->isChecked() ? " Italic" : "") + (Tool().RBNormal->isChecked() ? " Normal" : "");
}

}  // namespace

void TimedStep(const StepSide& side, int i) {
    side.Act(i);
    // The input only queues repaints, so the event loop has to run inside the timed region for
    // them to count.
    QApplication::processEvents();
    // Delivers what is still in the queue, so that no step leaves posted events for the next one
    // to pay for.
    QCoreApplication::sendPostedEvents();
}

std::vector<StepMeasure> StepMeasures() {
    std::vector<StepMeasure> m;
    // The tool is closed again before each step, since showing a window that is already visible
    // would time nothing.
    m.push_back({"showing the tool window", "show_tool",
                 {ToolAlone, ToolAlone,
                  [](int) { ComponentChangeForm->Show(); },
                  [] { return std::string(ComponentChangeForm->Visible() ? "shown" : "hidden"); }},
                 {AnchorToolAlone, AnchorToolAlone,
                  [](int) { Tool().Window->show(); },
                  [] { return std::string(Tool().Window->isVisible() ? "shown" : "hidden"); }}});
    // Here Before opens the tool and lets it paint, so that each step has a window on screen to
    // close.
    m.push_back({"closing the tool window", "close_tool",
                 {ToolAlone, [] { ComponentChangeForm->Show(); QApplication::processEvents(); },
                  [](int) { ComponentChangeForm->Close(); },
                  [] { return std::string(ComponentChangeForm->Visible() ? "shown" : "hidden"); }},
                 {AnchorToolAlone, [] { ShowNow(Tool().Window.get()); }, [](int) { Tool().Window->hide(); },
                  [] { return std::string(Tool().Window->isVisible() ? "shown" : "hidden"); }}});
    // Even steps click the right arrow and odd steps the left, so a long run goes to and fro
    // instead of pushing the button ever further one way.
    m.push_back({"move a control (arrow click, repaint)", "move",
                 {ReadyToEdit, nullptr,
                  [](int i) {
                      Click(WidgetOf(i % 2 ? *ComponentChangeForm->btnComponentLeft : *ComponentChangeForm->btnComponentRight));
                  },
                  [] { return At("Button1", Form3->Button1->Left(), Form3->Button1->Top()); }},
                 {AnchorReadyToEdit, nullptr,
                  [](int i) { Click(i % 2 ? Tool().btnComponentLeft : Tool().btnComponentRight); },
                  [] { return At("Button1", Sample().Button1->x(), Sample().Button1->y()); }}});
    // Step 0 clicks RBBlod, step 1 RBItalic, and so on: clicking the radio button that is already
    // checked would change nothing and leave nothing to repaint.
    m.push_back({"font style (radio click, repaint)", "style",
                 {ReadyToEdit, nullptr,
                  [](int i) { Click(WidgetOf(i % 2 ? *ComponentChangeForm->RBItalic : *ComponentChangeForm->RBBlod)); },
                  MorvaneStyle},
                 {AnchorReadyToEdit, nullptr, [](int i) { Click(i % 2 ? Tool().RBItalic : Tool().RBBlod); },
                  AnchorStyle}});
    // Key_Down on even steps and Key_Up on odd ones keep the size box moving between neighbouring
    // entries, where one key alone would reach the end of the list and stop.
    m.push_back({"font size (arrow key in the size box, repaint)", "size",
                 {ReadyToEdit, nullptr,
                  [](int i) { Key(WidgetOf(*ComponentChangeForm->CBSize), i % 2 ? Qt::Key_Up : Qt::Key_Down); },
                  MorvaneButtonFont},
                 {AnchorReadyToEdit, nullptr, [](int i) { Key(Tool().CBSize, i % 2 ? Qt::Key_Up : Qt::Key_Down); },
                  AnchorButtonFont}});
    // Ready leaves Button1 selected, so step 0 goes to Label1 and step 1 back; each click thus
    // changes the selection.
    m.push_back({"select another control (list click, repaint)", "select",
                 {ReadyToEdit, nullptr, [](int i) { ClickMorvaneRow(i % 2 ? "Button1" : "Label1"); },
                  [] {
                      return (SelectedControl ? SelectedControl->Name() : std::string("nothing")) + "; " +
                             ComponentChangeForm->StatusBar1->SimpleText();
                  }},
                 {AnchorReadyToEdit, nullptr, [](int i) { ClickAnchorRow(i % 2 ? "Button1" : "Label1"); },
                  [] {
                      // Nothing may be selected, so the pointer is tested before its name is read.
                      QWidget* s = Bench().Editor->Selected();
                      return (s ? s->objectName().toStdString() : std::string("nothing")) + "; " +
                             Tool().StatusBar1->currentMessage().toStdString();
                  }}});
    return m;
}
