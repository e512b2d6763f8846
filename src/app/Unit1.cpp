/*
 * Sets up the main window from its "Unit1" layout and answers two of its buttons, one showing the
 * other windows, the other listing names.
 */
#include "app/Unit1.h"

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"

TForm1* Form1 = nullptr;

TOOLKIT_CLASS_INFO(TForm1, TForm)

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    ReadLayout("Unit1",
               {Member("Label1", Label1), Member("Edit1", Edit1), Member("Button1", Button1),
                Member("Button2", Button2), Member("Button3", Button3), Member("RichEdit1", RichEdit1)},
               {Handler("Button2Click", this, &TForm1::Button2Click),
                Handler("Button3Click", this, &TForm1::Button3Click)});
}

void TForm1::Button2Click(TObject*) {
    // Both windows are created after this one, so their pointers are usable only once
    // CreateMorvaneWindows is through.
    Form3->SetVisible(true);
    ComponentChangeForm->SetVisible(true);
}

void TForm1::Button3Click(TObject*) {
    Edit1->SetText(ExtractFileName(Application->ExeName()));
    // Add appends, so a second click lists the names again below the first, while the text of
    // Edit1 is replaced.
    for (int i = 0; i < Application->ComponentCount(); ++i) RichEdit1->Lines()->Add(Application->Components(i)->Name());
}
