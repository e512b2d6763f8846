#pragma once
// What the hardening tests (the fuzz target, the sweep, the random run, the
// save faults) hold the program to: the records of all controls, the
// invariants between two user actions, and one Load judged by its outcome.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "support/RecordBytes.h"
#include "toolkit/Application.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>

#include <cstdint>
#include <string>
#include <vector>

namespace hardening {

using Records = std::vector<RecordBytes>;


inline RecordBytes Concatenated(const Records& records) {
    RecordBytes all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

// The first control whose record differs, as "<window>.<position>", or "".
inline std::string FirstDifference(const Records& before, const Records& after) {
    if (before.size() != after.size())
        return "record count " + std::to_string(before.size()) + " became " + std::to_string(after.size());
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) return "the record of control " + std::to_string(i + 1) + " changed";
    return "";
}

// What must hold between any two user actions; "" when it does.
inline std::string ProgramProblem() {
    if (!Application) return "no application";
    static const char* const kNames[] = {"", "Form1", "ComponentChangeForm", "Form3"};
    if (Application->ComponentCount() != 4)
        return "the application owns " + std::to_string(Application->ComponentCount()) + " components";
    for (int i = 0; i < 4; ++i)
        if (Application->Components(i)->Name() != kNames[i])
            return "application component " + std::to_string(i) + " is named '" + Application->Components(i)->Name() +
                   "'";
    TComponentChangeForm& tool = *ComponentChangeForm;
    bool shown = tool.Visible();
    int expected = shown ? 25 : 22;
    if (tool.ComponentCount() != expected)
        return std::string("the tool window, ") + (shown ? "shown" : "hidden") + ", owns " +
               std::to_string(tool.ComponentCount()) + " components";
    if (!shown) {
        if (tool.ComponentLists) return "hidden component lists outlive the tool window's showing";
        return "";
    }
    if (!tool.ComponentLists || tool.ComponentLists->size() != 4) return "the shown tool window has no hidden component lists";
    for (int slot = 1; slot < 4; ++slot) {
        TListBox* list = (*tool.ComponentLists)[static_cast<size_t>(slot)];
        if (list != tool.Components(21 + slot)) return "hidden component list " + std::to_string(slot) + " is not the tool window's";
        if (list->Visible() || !list->Name().empty()) return "hidden component list " + std::to_string(slot) + " shows or has a name";
    }
    return "";
}

// Overwrites in place and then sets the length: a file emptied on opening
// would be flushed to disk at every close.
inline void WriteFile(const std::string& path, const RecordBytes& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot write " + path);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.resize(static_cast<qint64>(bytes.size()));
}

inline RecordBytes ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray all = file.readAll();
    return RecordBytes(all.begin(), all.end());
}

// Runs Load as the button's click does, through the guard that the display uses.
inline void PressLoad() {
    Guarded([] { ComponentChangeForm->btnLoad->Click(); });
}

enum class LoadOutcome { Applied, Refused };

// After a Load of the file at the layout file's place with the tool window
// shown: judges the outcome: either the whole file was applied (no message, the tool
// window closed), or it was refused (exactly one message, every control's
// record as in `before`, the tool window still open). Returns what was wrong,
// or "" and the outcome.
inline std::string JudgeLoad(const MessageBoxes& boxes, const Records& before, LoadOutcome& outcome) {
    const auto& shown = boxes.Shown();
    if (shown.empty()) {
        outcome = LoadOutcome::Applied;
        if (ComponentChangeForm->Visible()) return "an applied load left the tool window open";
        return ProgramProblem();
    }
    outcome = LoadOutcome::Refused;
    if (shown.size() != 1) {
        std::string texts;
        for (const auto& s : shown) texts += " [" + s.Text + "]";
        return std::to_string(shown.size()) + " messages for one load:" + texts;
    }
    if (!ComponentChangeForm->Visible()) return "a refused load (" + shown[0].Text + ") closed the tool window";
    std::string difference = FirstDifference(before, RecordsOfSavedControls());
    if (!difference.empty()) return "a refused load (" + shown[0].Text + ") changed the controls: " + difference;
    return ProgramProblem();
}

inline std::string JudgedLoad(MessageBoxes& boxes, const Records& before, LoadOutcome& outcome) {
    boxes.Clear();
    PressLoad();
    return JudgeLoad(boxes, before, outcome);
}

// Shows the tool window by running Button2's click, as the button does: a
// damaged file may have moved, shrunk or hidden the button out of reach of
// a real click (ShowTool in ToolSteps.h clicks the real widget).
inline void RunButton2Click() {
    Guarded([] { Form1->Button2->Click(); });
}

// Key presses for each character of a text, those beyond ASCII as an input
// method delivers them (Qt Test has keys for ASCII only).
inline void KeyClicks(QWidget* w, const std::string& utf8) {
    for (QChar c : QString::fromStdString(utf8)) {
        if (c.unicode() < 0x80) QTest::keyClick(w, static_cast<char>(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline QWidget* TextWidgetOf(const TControl& control) {
    QWidget* w = WidgetOf(control);
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
    return w;
}

// Types at the end of the text of an edit or a combo box.
inline void TypeAtEnd(const TControl& control, const std::string& text) {
    QWidget* w = TextWidgetOf(control);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_End);
    KeyClicks(w, text);
}

// Selects the whole text of an edit or a combo box and types over it.
inline void TypeOver(const TControl& control, const std::string& text) {
    QWidget* w = TextWidgetOf(control);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) QTest::keyClick(w, Qt::Key_Backspace);
    else KeyClicks(w, text);
}

// A user's session that leaves every kind of entry in the layout file: the
// main window's lines and text, a chosen window and its component list, a
// moved bold control of size 12, a status text, a step of 5, "Size Change".
// Leaves the tool window shown.
inline void MakeVariedState() {
    TComponentChangeForm& tool = *ComponentChangeForm;
    Click(*Form1->Button3);
    Click(*Form1->Button2);
    TypeInto(*tool.CBFormSelect, "Form3");
    MouseUpAt(*tool.LBComponentSelect, 20, 19);  // "Button1", the second row
    Click(*tool.btnComponentRight);
    Click(*tool.RBBlod);
    TypeOver(*tool.CBSize, "12");
    TypeOver(*tool.edComponentShift, "5");
    Click(*tool.RBSizeChange);
}

}  // namespace hardening
