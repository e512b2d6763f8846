/*
 * Builds the change tool's window and holds the state that its browsing, editing and file steps
 * share. The constructor first has ReadLayout connect the components and handlers, then settles
 * the layout file's path and hooks the window into the application's control picks. The destructor
 * clears what would outlive the window: the application's hook, the stream and the selection.
 */
#include "app/Unit2.h"

#include "app/LayoutFilePlace.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"

TComponentChangeForm* ComponentChangeForm = nullptr;
// Set by SelectComponentAt and kept while the tool is closed: FormClose only takes the highlight
// off, and FormShow puts it back.
TControl* SelectedControl = nullptr;
// This and ComponentIndex are the browser's loop counters, shared by its methods. A finished loop
// leaves them where it stopped, so neither tells which window or component the user chose.
int FormIndex = 0;
int ComponentIndex = 0;
TMemoryStream* LayoutStream = nullptr;

TOOLKIT_CLASS_INFO(TComponentChangeForm, TForm)

TComponentChangeForm::TComponentChangeForm(TComponent* Owner) : TForm(Owner) {
    // Has to come before the hints below, since the component pointers are null until the layout
    // has filled them in.
    ReadLayout("Unit2",
               {Member("CBFormSelect", CBFormSelect), Member("LBComponentSelect", LBComponentSelect),
                Member("StatusBar1", StatusBar1), Member("GBFontStyle", GBFontStyle),
                Member("GBComponentPos", GBComponentPos), Member("btnComponentUp", btnComponentUp),
                Member("btnComponentLeft", btnComponentLeft), Member("btnComponentRight", btnComponentRight),
                Member("btnComponentDown", btnComponentDown), Member("edComponentShift", edComponentShift),
                Member("RBBlod", RBBlod), Member("RBItalic", RBItalic), Member("RBUnderline", RBUnderline),
                Member("RBStrikeOut", RBStrikeOut), Member("CBSize", CBSize), Member("Label1", Label1),
                Member("RBNormal", RBNormal), Member("btnSetting", btnSetting), Member("RBPosMove", RBPosMove),
                Member("RBSizeChange", RBSizeChange), Member("btnSave", btnSave), Member("btnLoad", btnLoad)},
               {Handler("CBFormSelectChange", this, &TComponentChangeForm::CBFormSelectChange),
                Handler("LBComponentSelectMouseUp", this, &TComponentChangeForm::LBComponentSelectMouseUp),
                Handler("AdjustComponentPosition", this, &TComponentChangeForm::AdjustComponentPosition),
                Handler("ComponentStyleChange", this, &TComponentChangeForm::ComponentStyleChange),
                Handler("CBSizeChange", this, &TComponentChangeForm::CBSizeChange),
                Handler("FormShow", this, &TComponentChangeForm::FormShow),
                Handler("btnSaveClick", this, &TComponentChangeForm::btnSaveClick),
                Handler("btnLoadClick", this, &TComponentChangeForm::btnLoadClick),
                Handler("FormClose", this, &TComponentChangeForm::FormClose)});
    LayoutFileName = "";
    // Global, but made and deleted by this window, so it is there only while the window lives.
    LayoutStream = new TMemoryStream;
    LayoutFileName = LayoutFileFor(Application->ExePath());

    // The keys that press the arrow buttons, said by their tooltips and to a screen reader.
    btnComponentUp->SetHint("Alt+Shift+Up or Alt+Shift+keypad 8");
    btnComponentDown->SetHint("Alt+Shift+Down or Alt+Shift+keypad 2");
    btnComponentLeft->SetHint("Alt+Shift+Left or Alt+Shift+keypad 4");
    btnComponentRight->SetHint("Alt+Shift+Right or Alt+Shift+keypad 6");

    // Not bound by the layout: neither is an event of the window's design.
    OnShortCut = [this](TObject* s, int key, TShiftState shift, bool& handled) { FormShortCut(s, key, shift, handled); };
    // The handler captures this window, so the destructor must take it out of the application
    // again.
    Application->OnControlPick = [this](TControl* c, bool& handled) { ControlPick(c, handled); };
}

TComponentChangeForm::~TComponentChangeForm() {
    Application->OnControlPick = nullptr;
    delete LayoutStream;
    LayoutStream = nullptr;
    LayoutFileName.clear();
    // The selection points into windows that go with the program.
    SelectedControl = nullptr;
}
