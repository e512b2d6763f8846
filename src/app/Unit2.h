#pragma once
// The component change tool: pick a window and one of its controls, move,
// resize and restyle it, and save or restore the state of every control.

#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "streaming/MemoryStream.h"
#include "toolkit/StatusBar.h"

#include <memory>
#include <string>
#include <vector>

class TComponentChangeForm : public TForm {
    TOOLKIT_CLASS(TComponentChangeForm)

public:
    TComboBox* CBFormSelect = nullptr;
    TListBox* LBComponentSelect = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TGroupBox* GBFontStyle = nullptr;
    TGroupBox* GBComponentPos = nullptr;
    TSpeedButton* btnComponentUp = nullptr;
    TSpeedButton* btnComponentLeft = nullptr;
    TSpeedButton* btnComponentRight = nullptr;
    TSpeedButton* btnComponentDown = nullptr;
    TEdit* edComponentShift = nullptr;
    TRadioButton* RBBlod = nullptr;
    TRadioButton* RBItalic = nullptr;
    TRadioButton* RBUnderline = nullptr;
    TRadioButton* RBStrikeOut = nullptr;
    TComboBox* CBSize = nullptr;
    TLabel* Label1 = nullptr;
    TRadioButton* RBNormal = nullptr;
    TSpeedButton* btnSetting = nullptr;
    TRadioButton* RBPosMove = nullptr;
    TRadioButton* RBSizeChange = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnLoad = nullptr;

    void CBFormSelectChange(TObject* Sender);
    void LBComponentSelectMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void AdjustComponentPosition(TObject* Sender);
    void ComponentStyleChange(TObject* Sender);
    void CBSizeChange(TObject* Sender);
    void FormShow(TObject* Sender);
    void btnSaveClick(TObject* Sender);
    void btnLoadClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    explicit TComponentChangeForm(TComponent* Owner);
    ~TComponentChangeForm() override;

    // The class reached by the last walk of a selection; null when it found no control.
    const TMetaClass* ClassCursor = nullptr;
    // One hidden component list per position of the application's components,
    // from a FormShow to the next FormClose; slot 0 stays empty.
    std::unique_ptr<std::vector<TListBox*>> ComponentLists;
    std::string LayoutFileName;
};

extern TComponentChangeForm* ComponentChangeForm;
extern TControl* SelectedControl;
extern int FormIndex;
extern int ComponentIndex;
extern TMemoryStream* LayoutStream;
