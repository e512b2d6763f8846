/*
 * Turns the running controls into layout records, compares them with the layout file or with a
 * text, and sets one entry or a whole layout back. The comparisons go through RunningAgainst,
 * which lines up the two sides by place before LayoutDifference words the lines. A place is a
 * control's position in the walk of ForEachSavedControl, so it holds only while windows and
 * components stay as they are. The file's records are kept between calls in LayoutFileRecords.
 * Changes run as one step of the tool window's history, through TakeBack or ApplyLayout.
 */
#include "bus/LiveLayout.h"

#include "app/Unit2.h"
#include "app/ControlRecords.h"
#include "layouttool/EntryStates.h"
#include "layouttool/LayoutDifference.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LayoutTextParser.h"
#include "layouttool/LayoutTextWriter.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr const char* kRunningSide = "the running program";

// What the records parsed from a text may hold: as the records that Load's
// check keeps, three times the text and a megabyte.
size_t ParseBudget(size_t textSize) { return 3 * textSize + (size_t{1} << 20); }

std::vector<uint8_t> RunningRecords() {
    std::vector<uint8_t> bytes;
    ForEachSavedControl([&bytes](TControl& control) { AppendRecord(bytes, control); });
    return bytes;
}

// The running controls' records by place, each with its window's name, set
// against another side's records. The places of the tool window's hidden
// component lists, which belong to one showing of it, hold the other side's
// records there, shown or not; the browser's own state that no step of undo
// counts (its lists, the window box's text, the status text) is left out of both.
struct TBothSides {
    TDecodedFile Other;
    TDecodedFile Running;
    std::vector<std::string> Windows;
    std::vector<TControl*> Controls;  // null where the other side's record stands
};

void LeaveOut(TComponentRecord& record, const std::vector<std::string>& paths) {
    std::erase_if(record.Entries, [&paths](const TPropertyEntry& e) {
        return std::find(paths.begin(), paths.end(), e.Path) != paths.end();
    });
}

// The running side is encoded and decoded again, so that it has the same form as records read from
// a file.
TBothSides RunningAgainst(const TDecodedFile& other) {
    std::vector<uint8_t> bytes = RunningRecords();
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    // ControlsOfLoad passes over the controls of ComponentLists alone, so a control missing from
    // this map is one of them.
    std::map<const TControl*, std::vector<std::string>> counted;
    for (TWatchedControl& watched : ComponentChangeForm->ControlsOfLoad())
        counted.emplace(watched.Control, std::move(watched.Kept));

    TBothSides sides;
    // A copy, since LeaveOut edits it below while other may be the records LayoutFileRecords
    // keeps.
    sides.Other = other;
    size_t next = 0;
    // Gives the next place the other side's own record, so that it compares equal and the places
    // after it stay in step. Where the other side has already ended, it adds nothing.
    auto sameAsOther = [&sides](const std::string& window) {
        size_t place = sides.Running.Records.size();
        if (place >= sides.Other.Records.size()) return;
        sides.Running.Records.push_back(sides.Other.Records[place]);
        sides.Windows.push_back(window);
        sides.Controls.push_back(nullptr);
    };
    // Same order as ForEachSavedControl, by which the records were encoded, but with counters of
    // its own. A component that is no control has no record, so next stays put for it.
    for (int form = 1; form < Application->ComponentCount(); ++form) {
        TComponent* window = Application->Components(form);
        for (int i = 0; i < window->ComponentCount(); ++i) {
            TControl* control = AsControl(window->Components(i));
            if (!control || next >= decoded.Records.size()) continue;
            TDecodedRecord record = std::move(decoded.Records[next++]);
            auto it = counted.find(control);
            if (it == counted.end()) {
                sameAsOther(window->Name());
                continue;
            }
            size_t place = sides.Running.Records.size();
            LeaveOut(record.Record, it->second);
            if (place < sides.Other.Records.size()) LeaveOut(sides.Other.Records[place].Record, it->second);
            sides.Running.Records.push_back(std::move(record));
            sides.Windows.push_back(window->Name());
            sides.Controls.push_back(control);
        }
        // Without ComponentLists the running side has no records for them, yet the other side may.
        // They follow the window's own components, one for each window from index 1: with a
        // ComponentCount() of 4, three places are filled.
        if (window != ComponentChangeForm || ComponentChangeForm->ComponentLists) continue;
        for (int list = 1; list < Application->ComponentCount(); ++list) sameAsOther(window->Name());
    }
    return sides;
}

// The failed record comes after those decoded whole: with three in Records, the message names
// record 4.
TDecodedFile DecodedOrRefused(const std::vector<uint8_t>& bytes, const std::string& name) {
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    if (decoded.Failure)
        throw EReadError(name + " does not decode: record " + std::to_string(decoded.Records.size() + 1) +
                         " at offset " + std::to_string(decoded.Failure->Offset) + ": " + decoded.Failure->Message);
    return decoded;
}

// The layout file's records, read again only when the file is not the one read last.
const TDecodedFile& LayoutFileRecords() {
    struct TKept {
        bool Known = false;
        struct stat Stat {};
        TDecodedFile Records;
    };
    static TKept kept;
    const std::string& name = ComponentChangeForm->LayoutFileName;
    if (!FileExists(name)) throw EFOpenError("File not exist !!!");
    struct stat now {};
    // Device and inode show a file renamed over the old one even when size and modification time
    // agree; a failed stat counts as a change.
    bool same = ::stat(name.c_str(), &now) == 0 && kept.Known && now.st_dev == kept.Stat.st_dev &&
                now.st_ino == kept.Stat.st_ino && now.st_size == kept.Stat.st_size &&
                now.st_mtim.tv_sec == kept.Stat.st_mtim.tv_sec && now.st_mtim.tv_nsec == kept.Stat.st_mtim.tv_nsec &&
                now.st_ctim.tv_sec == kept.Stat.st_ctim.tv_sec && now.st_ctim.tv_nsec == kept.Stat.st_ctim.tv_nsec;
    if (same) return kept.Records;
    // Cleared before the reading, so that a load or decoding that throws leaves nothing marked as
    // current and the next call reads again.
    kept.Known = false;
    TMemoryStream stream;
    stream.LoadFromFile(name);
    kept.Records = DecodedOrRefused(stream.Bytes(), SystemToBig5(name));
    // This is the stat from before the load: a write during the reading leaves newer times on the
    // file, and the next call reads it again.
    kept.Stat = now;
    kept.Known = true;
    return kept.Records;
}

std::string DifferenceFrom(const TDecodedFile& file, const std::string& label) {
    TBothSides sides = RunningAgainst(file);
    return LayoutDifference(sides.Other, sides.Running, sides.Windows, label, kRunningSide);
}

// The bytes of the records of a text, and where each record begins in it.
std::vector<uint8_t> RecordsOfText(const std::string& utf8, std::vector<size_t>& starts) {
    if (utf8.size() > TMemoryStream::kMaxFileSize) throw EStreamError(msg::MemoryStreamError);
    std::vector<TComponentRecord> records;
    try {
        records = ParseLayoutText(utf8, ParseBudget(utf8.size()), starts);
    } catch (const ELayoutTextError& e) {
        throw EReadError(Utf8ToBig5(e.what()));
    }
    std::vector<uint8_t> bytes;
    for (const TComponentRecord& record : records) {
        std::vector<uint8_t> one = EncodeRecordTree(record);
        // Subtracting keeps the sum from wrapping, and cannot go below zero because each append
        // passed this test. With 10 bytes left, a record of 10 fits and one of 11 is refused.
        if (one.size() > TMemoryStream::kMaxFileSize - bytes.size()) throw EStreamError(msg::MemoryStreamError);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

}  // namespace

std::string RunningLayoutText(bool json) {
    std::vector<uint8_t> bytes = RunningRecords();
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    return json ? LayoutJson(decoded) : LayoutText(decoded);
}

std::string RunningDifference() {
    return DifferenceFrom(LayoutFileRecords(), FromBig5(SystemToBig5(ComponentChangeForm->LayoutFileName)).toStdString());
}

std::string RunningDifferenceFromText(const std::string& utf8, const std::string& label) {
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = RecordsOfText(utf8, starts);
    return DifferenceFrom(DecodedOrRefused(bytes, Utf8ToBig5(label)), label);
}

// The test for the file stands outside the try: LayoutFileRecords raises for a missing file, and
// the catch would make that true.
bool RunningDiffersFromFile() {
    if (!FileExists(ComponentChangeForm->LayoutFileName)) return false;
    try {
        return !RunningDifference().empty();
    } catch (const Exception&) {
        // A file that cannot be read or does not decode holds nothing the controls could equal.
        return true;
    }
}

std::vector<TRunningChange> RunningChanges() {
    TBothSides sides = RunningAgainst(LayoutFileRecords());
    std::vector<TRunningChange> changes;
    const size_t common = std::min(sides.Other.Records.size(), sides.Running.Records.size());
    const std::string file = FromBig5(SystemToBig5(ComponentChangeForm->LayoutFileName)).toStdString();
    for (size_t i = 0; i < std::max(sides.Other.Records.size(), sides.Running.Records.size()); ++i) {
        if (i >= common) {
            // A record that only one side has: told as the whole difference tells it.
            TDecodedFile a, b;
            if (i < sides.Other.Records.size()) a.Records.push_back(sides.Other.Records[i]);
            else b.Records.push_back(sides.Running.Records[i]);
            std::string line = LayoutDifference(a, b, {}, file, kRunningSide);
            changes.push_back({line.substr(0, line.size() - 1), nullptr, {}, false});
            continue;
        }
        TDecodedFile a, b;
        a.Records.push_back(sides.Other.Records[i]);
        b.Records.push_back(sides.Running.Records[i]);
        std::string lines = LayoutDifference(a, b, {sides.Windows[i]}, file, kRunningSide);
        const std::string label = PlaceLabel(sides.Windows[i], static_cast<int>(i) + 1, sides.Other.Records[i].Record) + ".";
        for (size_t from = 0; from < lines.size();) {
            size_t end = lines.find('\n', from);
            std::string line = lines.substr(from, end - from);
            from = end + 1;
            TRunningChange change{line, sides.Controls[i], {}, false};
            // The key lies between the label and the first ": " after it: with the label "W.C.", a
            // line that begins "W.C.Left: " gives "Left". A line of another form, or one without a
            // running control, cannot be taken back.
            size_t colon = line.find(": ", label.size());
            if (line.rfind(label, 0) == 0 && colon != std::string::npos && change.Control) {
                change.Key = line.substr(label.size(), colon - label.size());
                change.TakesBack = true;
            }
            changes.push_back(std::move(change));
        }
    }
    return changes;
}

// Builds the record the control should have from its present state and one saved entry, then
// applies the difference between the two.
void TakeBack(const TRunningChange& change) {
    if (!change.TakesBack || !change.Control) return;
    TControl& control = *change.Control;
    const TDecodedFile& file = LayoutFileRecords();
    // The control's place in the file: the places of Load's walk.
    size_t place = 0;
    // The walk cannot be stopped, so found ends the counting instead: the third control visited
    // gets place 2.
    bool found = false;
    ForEachSavedControl([&](TControl& c) {
        if (&c == &control) found = true;
        else if (!found) ++place;
    });
    if (!found || place >= file.Records.size()) return;
    std::vector<uint8_t> now = EncodeRecord(control);
    TDecodedFile running = DecodeRecords(now.data(), now.size());
    if (running.Records.size() != 1) return;
    TComponentRecord target = running.Records[0].Record;
    const TComponentRecord& saved = file.Records[place].Record;
    auto index = [](const TComponentRecord& record, const std::string& key) -> int {
        for (const TEntryState& e : EntryStates(record))
            if (e.Key == key) return static_cast<int>(e.Entry - record.Entries.data());
        return -1;
    };
    // Both positions are worked out before Entries changes, since they come from pointers into it.
    int inTarget = index(target, change.Key), inSaved = index(saved, change.Key);
    // An entry on both sides is replaced, one only in the file is added, one only in the control
    // is removed. With neither, the return comes before a command is opened.
    if (inSaved >= 0 && inTarget >= 0) target.Entries[static_cast<size_t>(inTarget)] = saved.Entries[static_cast<size_t>(inSaved)];
    else if (inSaved >= 0) target.Entries.push_back(saved.Entries[static_cast<size_t>(inSaved)]);
    else if (inTarget >= 0) target.Entries.erase(target.Entries.begin() + inTarget);
    else return;
    std::vector<TWatchedControl> watched;
    std::function<void(TControl*)> watch = [&](TControl* c) {
        watched.push_back({c, {}});
        if (auto* win = dynamic_cast<TWinControl*>(c))
            for (int i = 0; i < win->ControlCount(); ++i) watch(win->Controls(i));
    };
    watch(&control);
    // Opened before the change, because its records are the state that undo gives back.
    TChangeHistory::TCommand recorded(ComponentChangeForm->History, std::move(watched));
    ApplyDifference(DifferenceBetween(now, EncodeRecordTree(target), control));
}

void ApplyLayoutText(const std::string& utf8) {
    std::vector<size_t> starts;
    TMemoryStream stream;
    {
        std::vector<uint8_t> bytes = RecordsOfText(utf8, starts);
        stream.Write(bytes.data(), bytes.size());
    }
    // ApplyLayout reads from the current position, which the write has moved to the end.
    stream.SetPosition(0);
    TLayoutPlace place;
    try {
        ComponentChangeForm->ApplyLayout(stream, place);
        // As after a Load: the browser's lists came back as texts without
        // their components, and its next showing makes them afresh.
        if (ComponentChangeForm->Visible()) ComponentChangeForm->Close();
    } catch (const Exception& e) {
        // Below 1, no record was reached and there is no place to name. Otherwise the count starts
        // at 1: record 3 begins at starts[2], and with five records in the text a sixth is told at
        // utf8.size().
        if (place.Record < 1) throw;
        // After the last record, a missing one is told at the end of the text.
        size_t at = static_cast<size_t>(place.Record) <= starts.size() ? starts[static_cast<size_t>(place.Record) - 1]
                                                                      : utf8.size();
        int line = 0, column = 0;
        LineAndColumnOf(utf8, at, line, column);
        throw EReadError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + e.Message());
    }
}
