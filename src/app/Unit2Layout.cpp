// Save and Load: the state of every control of every window, one control
// record each, in the layout file beside the program.

#include "app/Unit2.h"

#include "streaming/RecordReader.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

#include <functional>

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

std::string Described(const std::string& className, const std::string& name) {
    return className + " " + (name.empty() ? std::string("(unnamed)") : name);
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
        size_t consumed = 0;
        TComponentRecord record =
            DecodeRecord(LayoutStream->Current(), LayoutStream->Remaining(), control, consumed);
        if (record.ClassName != control.ClassName() || record.Name != control.Name())
            throw EReadError(Format("Record %d of the layout file is %s, but the control in its place is %s",
                                    {IntToStr(static_cast<int64_t>(records.size()) + 1),
                                     Described(record.ClassName, record.Name),
                                     Described(control.ClassName(), control.Name())}));
        records.push_back(ResolveRecord(control, record));
        LayoutStream->Skip(consumed);
    });
    for (const auto& record : records) ApplyRecord(record);
    Close();
}
