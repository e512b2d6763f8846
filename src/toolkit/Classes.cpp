#include "toolkit/Classes.h"

#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/StatusBar.h"

void RegisterControlClasses() {
    static const bool registered = [] {
        for (const TMetaClass* cls :
             {&TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass(), &TMemo::StaticClass(),
              &TRichEdit::StaticClass(), &TListBox::StaticClass(), &TComboBox::StaticClass(),
              &TGroupBox::StaticClass(), &TRadioButton::StaticClass(), &TSpeedButton::StaticClass(),
              &TStatusBar::StaticClass()})
            TMetaClass::Register(*cls);
        return true;
    }();
    (void)registered;
}
