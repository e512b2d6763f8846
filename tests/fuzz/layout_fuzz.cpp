// libFuzzer target: any bytes as the layout file, loaded by the Load button of
// a real run of the program (its three windows, the tool window shown).
// Each input must be applied whole, or refused with one message and every
// control's record as it was. A file that applied must also save and load back
// to the same records. The seeds in corpus/ are files that Save wrote (a fresh
// run, and the varied session of LoadCheck.h) and a few single records.

#include "fuzz/LoadCheck.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace hardening;

struct Harness {
    QTemporaryDir dir;
    MessageBoxes boxes;
    std::unique_ptr<ProgramRun> run;
    std::string layout_file;
    Records current;  // every control's record before the next load
    long inputs = 0, applied = 0;

    // A fresh run with the tool window shown: the state every input starts from.
    void Start() {
        run.reset();
        run = std::make_unique<ProgramRun>(dir.path().toStdString());
        layout_file = dir.path().toStdString() + "/ComStyle.cs";
        RunButton2Click();
        QApplication::processEvents();
        current = RecordsOfSavedControls();
    }
};

Harness* harness = nullptr;

[[noreturn]] void Fail(const std::string& problem) {
    std::fprintf(stderr, "layout_fuzz: %s\n", problem.c_str());
    std::abort();
}

// The three hidden component lists stand after the tool window's 22 controls
// while it is shown; a closed window has none.
Records WithoutHiddenLists(Records records) {
    constexpr std::ptrdiff_t kFirstHiddenList = 6 + 22;
    if (records.size() == 35) records.erase(records.begin() + kFirstHiddenList, records.begin() + kFirstHiddenList + 3);
    return records;
}

// What an applied file left must survive a Save and a Load unchanged.
void CheckSavesAndLoadsBack() {
    Harness& h = *harness;
    RunButton2Click();
    Records shown = RecordsOfSavedControls();
    h.boxes.Clear();
    Guarded([] { ComponentChangeForm->btnSave->Click(); });
    if (!h.boxes.Shown().empty()) Fail("the state that a file gave cannot be saved: " + h.boxes.Shown()[0].Text);
    RunButton2Click();
    Guarded([] { ComponentChangeForm->btnLoad->Click(); });
    if (!h.boxes.Shown().empty()) Fail("the file saved from a loaded state does not load: " + h.boxes.Shown()[0].Text);
    std::string difference = FirstDifference(WithoutHiddenLists(shown), RecordsOfSavedControls());
    if (!difference.empty()) Fail("a save and a load of a loaded state: " + difference);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps these for the life of its application object, and must not see libFuzzer's flags.
    static int qt_argc = 1;
    static char* qt_argv[] = {(*argv)[0], nullptr};
    StartQt(qt_argc, qt_argv);
    harness = new Harness;
    if (!harness->dir.isValid()) Fail("no temporary folder");
    harness->Start();
    // libFuzzer ends with exit(), and the run and its windows must go before
    // Qt's application object. What Qt makes on first use is made now, by one
    // end of a run, so that it is still there when the handler below runs.
    harness->Start();
    std::atexit([] {
        std::fprintf(stderr, "layout_fuzz: %ld inputs loaded, %ld applied whole (each saved and loaded back), %ld refused "
                             "with nothing changed\n",
                     harness->inputs, harness->applied, harness->inputs - harness->applied);
        delete harness;
        harness = nullptr;
        StopQt();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = *harness;
    ++h.inputs;
    WriteFile(h.layout_file, RecordBytes(data, data + size));
    LoadOutcome outcome = LoadOutcome::Refused;
    std::string problem = JudgedLoad(h.boxes, h.current, outcome);
    if (!problem.empty()) Fail(problem);
    if (outcome == LoadOutcome::Applied) {
        ++h.applied;
        CheckSavesAndLoadsBack();
        h.Start();
    }
    return 0;
}
