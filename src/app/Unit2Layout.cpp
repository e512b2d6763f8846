// Save and Load: the state of every control of every window, one control
// record each, in the layout file beside the program.

#include "app/Unit2.h"

#include "streaming/RecordReader.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

#include <functional>
#include <optional>

namespace {

// Every control of every window, in the order of the layout file: windows by
// their place in the application from 1, controls by their place in the window.
// The counts are read again at every step.
void ForEachSavedControl(const std::function<void(TControl&)>& visit) {
    for (FormIndex = 1; FormIndex < Application->ComponentCount(); ++FormIndex) {
        TComponent* window = Application->Components(FormIndex);
        for (ComponentIndex = 0; ComponentIndex < window->ComponentCount(); ++ComponentIndex)
            if (TControl* control = AsControl(window->Components(ComponentIndex))) visit(*control);
    }
}

}  // namespace

void TComponentChangeForm::btnSaveClick(TObject*) {
    LayoutStream->Clear();
    LayoutStream->SetPosition(0);
    ForEachSavedControl([](TControl& control) { LayoutStream->WriteComponent(control); });
    LayoutStream->SetPosition(0);
    LayoutStream->SaveToFile(LayoutFileName);
    LayoutStream->Clear();
    Close();
}

void TComponentChangeForm::btnLoadClick(TObject*) {
    // The step's records are taken once the file has passed, so that a refused
    // load allocates nothing that the file does not hold.
    std::optional<TChangeHistory::TCommand> recorded;
    LayoutStream->Clear();
    LayoutStream->SetPosition(0);
    if (!FileExists(LayoutFileName)) {
        ShowMessage("File not exist !!!");
        return;
    }
    LayoutStream->LoadFromFile(LayoutFileName);

    // The whole file is checked against the controls before any of them changes.
    std::vector<TResolvedRecord> records;
    ForEachSavedControl([&records](TControl& control) {
        records.push_back(ReadLayoutRecord(*LayoutStream, control, static_cast<int>(records.size()) + 1));
    });
    recorded.emplace(History, ControlsOfLoad());
    for (const auto& record : records) ApplyRecord(record);
    Close();
}
