#pragma once
// The sample window: a few ordinary controls for the tool to work on.

#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"

class TForm3 : public TForm {
    TOOLKIT_CLASS(TForm3)

public:
    TMemo* Memo1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TListBox* ListBox1 = nullptr;

    explicit TForm3(TComponent* Owner);
};

extern TForm3* Form3;
