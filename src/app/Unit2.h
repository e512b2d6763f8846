#pragma once
// The component change tool: pick a window and one of its controls, move,
// resize and restyle it, and save or restore the state of every control.

#include "app/ChangeHistory.h"
#include "toolkit/Buttons.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "record/MemoryStream.h"
#include "toolkit/StatusBar.h"
#include "record/Resolver.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where the checks of a layout file stand: the record (from 1) last begun and
// the offset of its first byte.
struct TLayoutPlace {
    int Record = 0;
    size_t Offset = 0;
};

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

    // Load's steps once the layout's bytes are in a stream: every record
    // checked against the controls, then all applied or none, as one step of
    // undo, whose undo and redo name the layout as step. Raises what Load
    // shows; place then tells where the checks stood.
    void ApplyLayout(TMemoryStream& stream, TLayoutPlace& place, const std::string& step = "the applied layout");

    // What a Load may change, but for the browser's lists and the status text:
    // the controls in the order of the layout file, without the hidden
    // component lists, each with the properties of the browser's own that no
    // step of undo takes or gives back.
    std::vector<TWatchedControl> ControlsOfLoad() const;

    // The steps of the editing commands and of Load, kept while the program runs.
    TChangeHistory History;
    void Undo();
    void Redo();
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo; Alt+Shift with an arrow
    // key, on its own or on the keypad, presses the arrow button of that direction.
    void FormShortCut(TObject* Sender, int Key, TShiftState Shift, bool& Handled);
    // A control that the user pointed at in one of the listed windows is
    // selected as choosing its window and releasing the mouse over its row would.
    void ControlPick(TControl* Control, bool& Handled);

private:
    // The arrow button that an arrow key presses, or null for another key.
    TSpeedButton* ArrowOfKey(int Key) const;
    // What a mouse-up over the item at index of LBComponentSelect selects.
    void SelectComponentAt(int index);
    // What the editing commands may change: the selected control and the controls placed on it.
    std::vector<TWatchedControl> ControlsOfCommand() const;
    // What an editing command's step tells when undone and redone, the state
    // before and after it; the state after is told now.
    void TellStep(TChangeHistory::TCommand& recorded, const std::string& before, const std::string& after);
};

extern TComponentChangeForm* ComponentChangeForm;
extern TControl* SelectedControl;
extern int FormIndex;
extern int ComponentIndex;
extern TMemoryStream* LayoutStream;

// Every control of every window, in the order of the layout file: windows by
// their place in the application from 1, controls by their place in the window.
void ForEachSavedControl(const std::function<void(TControl&)>& visit);

// The checks that Load makes of the records in a stream, from its position,
// before it changes anything: one record per saved control, each of the
// control's class and name, decoding whole and every entry fit for the
// control. Returns how many records there were, and them ready to apply
// while they hold no more than a few times the file's size (Kept): they
// view the stream's bytes, which stay as they are while the records are
// kept. The stream's position stands after the last. Raises the failure that Load
// shows. Nothing changes but the position and place.
struct TCheckedLayout {
    int Count = 0;
    bool Kept = false;
    std::vector<TResolvedRecord> Records;
};
TCheckedLayout CheckLayoutRecords(TMemoryStream& stream, TLayoutPlace& place);
// Records that passed those checks, from the stream's position, ready to apply.
std::vector<TResolvedRecord> ReadLayoutRecords(TMemoryStream& stream);
