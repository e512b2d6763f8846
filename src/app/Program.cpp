/*
 * Creates the windows, then whatever the caller wants beside them, then runs the message loop,
 * with one handler around all three steps.
 */
#include "app/Program.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"

void CreateMorvaneWindows() {
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->CreateForm(ComponentChangeForm);
    Application->CreateForm(Form3);
}

int MorvaneMain() { return MorvaneMain(nullptr); }

int MorvaneMain(const std::function<std::shared_ptr<void>()>& beside) {
    try {
        CreateMorvaneWindows();
        // Scoped to the try block: released once the loop ends, and before ShowException when
        // something throws.
        std::shared_ptr<void> kept = beside ? beside() : nullptr;
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
