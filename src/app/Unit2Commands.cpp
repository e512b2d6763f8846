// The editing commands: move or resize the selected control by a step, give
// its font one style or none, set its font size.

#include "app/Unit2.h"

#include "app/ToolNotices.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

namespace {

constexpr const char* kNothingSelected = "Please select object !!!";

int TagOf(TObject* sender) {
    auto* component = dynamic_cast<TComponent*>(sender);
    return component ? component->Tag() : -1;
}

// The sum of a bound and a step, when it stays a 32-bit integer.
int Shifted(int value, int64_t step) {
    int64_t result = int64_t{value} + step;
    if (result < INT32_MIN || result > INT32_MAX) throw EIntOverflow(msg::IntOverflow);
    return static_cast<int>(result);
}

}  // namespace

// A command's step tells what its undo and redo give back; the command tells the new state at once.
void TComponentChangeForm::TellStep(TChangeHistory::TCommand& recorded, const std::string& before, const std::string& after) {
    recorded.Tell(UndoneText(before), RedoneText(after));
    Announce(after);
}

void TComponentChangeForm::AdjustComponentPosition(TObject* Sender) {
    TChangeHistory::TCommand recorded(History, ControlsOfCommand());
    if (!SelectedControl) {
        ShowMessage(kNothingSelected);
        return;
    }
    int tag = TagOf(Sender);
    if (tag < 0 || tag > 3) return;
    bool move = RBPosMove->Checked();
    int step = StrToInt(edComponentShift->Text());

    TControl& c = *SelectedControl;
    auto state = [move](const TControl& control) { return move ? PlaceText(control) : SizeText(control); };
    std::string before = state(c);
    switch (tag) {
    case 0:
        if (move) c.SetTop(Shifted(c.Top(), -int64_t{step}));
        else c.SetHeight(Shifted(c.Height(), -int64_t{step}));
        break;
    case 1:
        if (move) c.SetTop(Shifted(c.Top(), step));
        else c.SetHeight(Shifted(c.Height(), step));
        break;
    case 2:
        if (move) c.SetLeft(Shifted(c.Left(), -int64_t{step}));
        else c.SetWidth(Shifted(c.Width(), -int64_t{step}));
        break;
    case 3:
        if (move) c.SetLeft(Shifted(c.Left(), step));
        else c.SetWidth(Shifted(c.Width(), step));
        break;
    }
    TellStep(recorded, before, state(c));
}

void TComponentChangeForm::ComponentStyleChange(TObject* Sender) {
    TChangeHistory::TCommand recorded(History, ControlsOfCommand());
    if (!SelectedControl) {
        ShowMessage(kNothingSelected);
        return;
    }
    TFontStyles style = 0;
    switch (TagOf(Sender)) {
    case 0: style = StyleBit(fsBold); break;
    case 1: style = StyleBit(fsItalic); break;
    case 2: style = StyleBit(fsUnderline); break;
    case 3: style = StyleBit(fsStrikeOut); break;
    default: break;  // "Normal": no style
    }
    std::string before = FontStyleText(*SelectedControl);
    SelectedControl->Font()->SetStyle(style);
    TellStep(recorded, before, FontStyleText(*SelectedControl));
}

void TComponentChangeForm::CBSizeChange(TObject*) {
    TChangeHistory::TCommand recorded(History, ControlsOfCommand());
    if (!SelectedControl) {
        ShowMessage(kNothingSelected);
        return;
    }
    int size = StrToInt(CBSize->Text());
    std::string before = FontSizeText(*SelectedControl);
    SelectedControl->Font()->SetSize(size);
    TellStep(recorded, before, FontSizeText(*SelectedControl));
}
