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

int MorvaneMain() {
    try {
        CreateMorvaneWindows();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
