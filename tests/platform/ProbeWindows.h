#pragma once
// What a probe shows before it looks: the program's three windows, made as
// the program makes them, the sample window shown as Button2 shows it.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"

inline void ShowTheProgramsWindows() {
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->CreateForm(ComponentChangeForm);
    Application->CreateForm(Form3);
    Form1->Show();
    Form1->Button2->Click();
}
