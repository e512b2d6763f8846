// Save and Load: the state of every control of every window, one control
// record each, in the layout file beside the program.

#include "app/Unit2.h"

#include "app/ControlRecords.h"
#include "app/ToolNotices.h"

#include "record/RecordReader.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"

#include <functional>

// The counts are read again at every step.
void ForEachSavedControl(const std::function<void(TControl&)>& visit) {
    for (FormIndex = 1; FormIndex < Application->ComponentCount(); ++FormIndex) {
        TComponent* window = Application->Components(FormIndex);
        for (ComponentIndex = 0; ComponentIndex < window->ComponentCount(); ++ComponentIndex)
            if (TControl* control = AsControl(window->Components(ComponentIndex))) visit(*control);
    }
}

namespace {

// What the records kept while a file is checked may hold: three times the
// file and a megabyte. A kept entry is a place in the file's bytes, so the
// program's own layout is kept in under half its size, and with 10,000 small
// controls more in some two and a half times: such files are read once. A
// file of millions of tiny parts is checked within eight times its size (the
// file, this, and the one value being read beside it).
constexpr size_t kKeptPerFileByte = 3;
constexpr size_t kKeptAlways = size_t{1} << 20;

}  // namespace

TCheckedLayout CheckLayoutRecords(TMemoryStream& stream, TLayoutPlace& place) {
    TCheckedLayout checked;
    TKeepingBudget budget{kKeptPerFileByte * stream.Bytes().size() + kKeptAlways};
    // A place for each control's record, made at once: the budget counts the records in their places.
    size_t controls = 0;
    ForEachSavedControl([&](TControl&) { ++controls; });
    checked.Records.reserve(controls);
    ForEachSavedControl([&](TControl& control) {
        place = {++checked.Count, stream.Bytes().size() - stream.Remaining()};
        TResolvedRecord record = ReadLayoutRecord(stream, control, place.Record, FormNamed, budget);
        if (budget.Spent) std::vector<TResolvedRecord>().swap(checked.Records);
        else checked.Records.push_back(std::move(record));
    });
    checked.Kept = !budget.Spent;
    return checked;
}

std::vector<TResolvedRecord> ReadLayoutRecords(TMemoryStream& stream) {
    std::vector<TResolvedRecord> records;
    ForEachSavedControl([&](TControl& control) {
        records.push_back(ReadLayoutRecord(stream, control, static_cast<int>(records.size()) + 1, FormNamed));
    });
    return records;
}

namespace {

// A failure at any point, out of memory among them, gives every control back
// the state it had, then goes on to its message. The records taken by the
// step of the Load are the state given back; the controls that the step
// does not watch have theirs taken here. The records hold no values of
// their own (those stay in the file's bytes), and the value being set was
// freed as the failure left it: giving the state back does not wait on
// memory that they hold. What the file set is worked out from the records,
// which are let go before the state is given back.
void ApplyLayoutRecords(std::vector<TResolvedRecord> records, const std::vector<TTakenRecord>& taken) {
    std::vector<TComponent*> controls;
    controls.reserve(records.size());
    for (const auto& record : records) controls.push_back(record.Target);
    TControlRecords before(std::move(controls), taken);
    try {
        for (const auto& record : records) ApplyRecord(record);
    } catch (...) {
        std::vector<TResolvedRecord> touched = PropertiesSetBy(records);
        std::vector<TResolvedRecord>().swap(records);
        before.Restore(touched);
        throw;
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
    // Told while the window still shows: a screen reader hears what the
    // closing brings after it.
    Announce(SavedText(ExtractFileName(LayoutFileName)));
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
    TLayoutPlace place;
    std::string file = ExtractFileName(LayoutFileName);
    ApplyLayout(*LayoutStream, place, LoadStepText(file));
    Announce(LoadedText(file));
    Close();
}

void TComponentChangeForm::ApplyLayout(TMemoryStream& stream, TLayoutPlace& place, const std::string& step) {
    // The whole layout is checked against the controls before any of them
    // changes; records that would hold too much to keep while checking are
    // read again once the layout has passed.
    const int64_t start = stream.Position();
    TCheckedLayout checked = CheckLayoutRecords(stream, place);
    if (!checked.Kept) {
        stream.SetPosition(start);
        checked.Records = ReadLayoutRecords(stream);
    }
    std::vector<TResolvedRecord> records = std::move(checked.Records);
    // The step's records are taken once the layout has passed, so that a
    // refused one allocates nothing that its bytes do not hold.
    TChangeHistory::TCommand recorded(History, ControlsOfLoad());
    recorded.Tell(UndoneText(step), RedoneText(step));
    ApplyLayoutRecords(std::move(records), recorded.Taken());
}
