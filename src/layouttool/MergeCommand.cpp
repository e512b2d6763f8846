/*
 * Merges two descendants of a base layout file into one. MergeCommand first has the three inputs
 * checked as Load would, then decodes them and pairs their records by position, one for each saved
 * control. MergeRecord settles flags and entries with the three-way rule in Take, and the bytes
 * after the last record go through the same rule. Conflicts gather in one TMergeRun across the
 * records, so that they are reported together. The output file is touched last, after the merged
 * bytes have passed the same check.
 */
#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/EntryStates.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LoadVerdict.h"
#include "layouttool/MemoryBound.h"
#include "layouttool/ProgramWindows.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileIO.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <unordered_map>

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout merge BASE OURS THEIRS -o OUT [--ours | --theirs] [--json]\n"
    "Merges two layout files that were both changed from BASE, entry by entry,\n"
    "records matched to controls by their place as Load matches them. A change\n"
    "made on one side only is taken; the same change made on both is taken once.\n"
    "Different changes to one entry are a conflict, printed one per line as\n"
    "'Form3.Button1.Left: base 240, ours 241, theirs 250' ('(none)' for an entry\n"
    "that a file lacks); then nothing is written and the status is 1.\n"
    "\n"
    "Each of the three files is first checked as Load checks it; one that Load\n"
    "would refuse is told as 'check' tells it, nothing is written and the status\n"
    "is 1. OUT is a file that Load applies, replaced whole or not at all (it may\n"
    "be OURS). As a git merge driver: morvane-layout merge %O %A %B -o %A\n"
    "\n"
    "  -o, --output OUT   the merged layout file to write\n"
    "      --ours         a conflict takes OURS' entry; the conflicts are listed as resolved\n"
    "      --theirs       a conflict takes THEIRS' entry\n"
    "      --json         the conflicts as JSON, one object per line\n";

enum class TSide { Base, Ours, Theirs };
// In the order of the States and Values arrays below: index 0 is base, 1 ours, 2 theirs.
constexpr const char* kSideNames[] = {"base", "ours", "theirs"};

// States holds the text that is compared and printed, Values the decoded value for JSON. Values
// stays null for flags and for the bytes after the last record, which have only a text.
struct TConflict {
    std::string Path;  // "Form3.Button1.Left", or "Form3.Button1 (flags)"
    std::string States[3];
    const TValue* Values[3] = {nullptr, nullptr, nullptr};  // null where the file lacks the entry
};

struct TMergeRun {
    std::vector<TConflict> Conflicts;
    const char* Winner = nullptr;  // "ours", "theirs", or null when conflicts stop the merge
};

constexpr const char* kNone = "(none)";

// Finds an entry's state by key while States keeps the file's order. ByKey points into States, so
// States must not change after construction, and a copied TKeyed would still point into the one it
// was copied from.
struct TKeyed {
    std::unordered_map<std::string, const TEntryState*> ByKey;
    std::vector<TEntryState> States;
    explicit TKeyed(const TComponentRecord& r) : States(EntryStates(r)) {
        ByKey.reserve(States.size());
        for (const auto& s : States) ByKey.emplace(s.Key, &s);
    }
    const TEntryState* Find(const std::string& key) const {
        auto it = ByKey.find(key);
        return it == ByKey.end() ? nullptr : it->second;
    }
};

// Which side's state an entry takes, the three-way rule: a side that left it
// as it was yields to the other; the same state on both sides needs no choice.
// Null when both changed it differently and no side was chosen to win.
const char* Take(const std::string& base, const std::string& ours, const std::string& theirs, TMergeRun& run,
                 bool& conflict) {
    conflict = false;
    // With base 240, ours 241 and theirs 240 only ours changed, so "ours" is taken; with ours 240
    // and theirs 250 the next line takes "theirs". Equal sides count as "ours", even when both
    // differ from base.
    if (ours == theirs || theirs == base) return "ours";
    if (ours == base) return "theirs";
    // The conflict is flagged even when a winner is set, so a resolved one is still listed.
    conflict = true;
    return run.Winner;
}

// The merged record of one place: ours' entries in ours' order, and those that
// only theirs holds placed after the entry they follow in theirs.
TComponentRecord MergeRecord(const std::string& label, const TComponentRecord& base, const TComponentRecord& ours,
                             const TComponentRecord& theirs, TMergeRun& run) {
    TComponentRecord out;
    out.ClassName = ours.ClassName;
    out.Name = ours.Name;

    bool conflict = false;
    const std::string flags[3] = {FlagsText(base), FlagsText(ours), FlagsText(theirs)};
    const char* side = Take(flags[0], flags[1], flags[2], run, conflict);
    if (conflict) run.Conflicts.push_back({label + " (flags)", {flags[0], flags[1], flags[2]}});
    // An undecided conflict falls back to ours here just to fill the record; the command then
    // stops before anything is written.
    const TComponentRecord& flagsFrom = side && std::string(side) == "theirs" ? theirs : ours;
    out.HasFlags = flagsFrom.HasFlags;
    out.Flags = flagsFrom.Flags;
    out.ChildPosition = flagsFrom.ChildPosition;

    TKeyed b(base), o(ours), t(theirs);
    // Keys of theirs that ours lacks, under the key of ours they follow ("" for the start).
    std::unordered_map<std::string, std::vector<const TEntryState*>> after;
    std::string anchor;
    // If ours holds A, C and theirs A, B, C, then B is filed under A and the merged order is A, B,
    // C. Several new entries in a row share one anchor and keep their order.
    for (const auto& s : t.States) {
        if (o.Find(s.Key)) anchor = s.Key;
        else after[anchor].push_back(&s);
    }
    // A missing entry takes part as the state "(none)", so a removal is a change like any other.
    // With base 240, ours "(none)" and theirs 240, Take answers "ours", in[1] is null and the
    // entry stays out of the result.
    auto visit = [&](const std::string& key) {
        const TEntryState* in[3] = {b.Find(key), o.Find(key), t.Find(key)};
        std::string states[3];
        for (int i = 0; i < 3; ++i) states[i] = in[i] ? in[i]->State : kNone;
        bool clash = false;
        const char* taken = Take(states[0], states[1], states[2], run, clash);
        if (clash) {
            TConflict c{label + "." + key, {states[0], states[1], states[2]}};
            // These pointers lead into the decoded records, so the records must outlive the
            // conflict list.
            for (int i = 0; i < 3; ++i) c.Values[i] = in[i] ? &in[i]->Entry->Value : nullptr;
            run.Conflicts.push_back(std::move(c));
        }
        // An undecided entry is left out and the merge goes on, so that one run lists the
        // remaining conflicts too.
        if (!taken) return;
        const TEntryState* chosen = std::string(taken) == "theirs" ? in[2] : in[1];
        if (chosen) out.Entries.push_back(*chosen->Entry);
    };
    auto visitAfter = [&](const std::string& key) {
        auto it = after.find(key);
        if (it == after.end()) return;
        for (const TEntryState* s : it->second) visit(s->Key);
    };
    // Entries that theirs places before its first key shared with ours come first. Keys found in
    // base alone are not visited, which is right because both sides removed them.
    visitAfter("");
    for (const auto& s : o.States) {
        visit(s.Key);
        visitAfter(s.Key);
    }
    return out;
}

std::string ConflictLine(const TConflict& c, const char* winner) {
    std::string line = c.Path + ": base " + c.States[0] + ", ours " + c.States[1] + ", theirs " + c.States[2];
    return line + (winner ? std::string("; took ") + winner : "") + "\n";
}

std::string ConflictJson(const TConflict& c, const char* winner) {
    std::string out = "{\"path\":" + JsonText(c.Path);
    for (int i = 0; i < 3; ++i) {
        out += std::string(",\"") + kSideNames[i] + "\":";
        // A null value has two meanings, told apart by the state: "(none)" becomes JSON null,
        // while other text, such as flags, is written as a string.
        if (c.Values[i]) out += ValueJson(*c.Values[i]);
        else if (c.States[i] == kNone) out += "null";
        else out += JsonText(c.States[i]);  // the flags, which are no value
    }
    out += std::string(",\"resolved\":") + (winner ? "\"" + std::string(winner) + "\"" : "null");
    return out + "}\n";
}

// The bytes after the last control's record, which Load does not read: kept
// whole by the same three-way rule.
std::vector<uint8_t> Tail(const TLoadVerdict& v) {
    // End is where the last record stops, so the result is empty when nothing follows it.
    return std::vector<uint8_t>(v.Bytes.begin() + static_cast<std::ptrdiff_t>(v.End), v.Bytes.end());
}

}  // namespace

int MergeCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "merge", {"--ours", "--theirs", "--json"}, {{"-o", "--output"}});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.size() != 3) throw EToolError{"merge: give three layout files, BASE OURS THEIRS, and OUT with -o"};
    auto output = line.Values.find("--output");
    if (output == line.Values.end() || output->second.empty())
        throw EToolError{"merge: the merged file to write is missing (-o OUT)"};
    if (line.Flags.count("--ours") && line.Flags.count("--theirs"))
        throw EToolError{"merge: --ours and --theirs cannot both win"};
    const bool json = line.Flags.count("--json") > 0;
    for (const auto& file : line.Files)
        if (!FileExists(file)) throw EToolError{file + ": no such file"};

    TMergeRun run;
    if (line.Flags.count("--ours")) run.Winner = "ours";
    if (line.Flags.count("--theirs")) run.Winner = "theirs";

    // The same windows serve the three input checks and the final check of the merged bytes.
    TProgramWindows windows(MorvaneBesideTool(), argc, argv);
    std::vector<TLoadVerdict> verdicts;
    for (const auto& file : line.Files) {
        verdicts.push_back(LoadVerdictOf(file, windows));
        // The first refused file ends the command, and the files after it are not checked.
        if (!verdicts.back().Applies) {
            const TLoadVerdict& v = verdicts.back();
            if (json)
                WriteOut("{\"file\":" + JsonText(file) + ",\"refused\":{\"record\":" + std::to_string(v.Record) +
                         ",\"offset\":" + std::to_string(v.Offset) + ",\"message\":" + JsonText(v.Message) + "}}\n");
            else
                WriteOut(RefusalText(file, v) + "\n");
            return 1;
        }
    }
    // Owner names in the order in which the saved controls are visited. Index i here belongs to
    // record i of each file, and an unowned control gets an empty name.
    std::vector<std::string> owners;
    ForEachSavedControl([&owners](TControl& c) { owners.push_back(c.Owner() ? c.Owner()->Name() : ""); });

    // Decoded whole, three files of tiny parts could take many times their size: bounded as dump and diff are.
    size_t total = 0;
    for (const auto& v : verdicts) total += v.Bytes.size();
    std::vector<uint8_t> merged;
    // The conflicts point into the decoded files, which live as long as they.
    std::vector<TDecodedFile> files;
    try {
        // The bound lasts until the try block ends, so the decoding and the merging fall under it,
        // and the report below does not.
        TMemoryBound bounded(total);
        for (const auto& v : verdicts) {
            // Decoding stops at End; the bytes after it are merged separately through Tail. The
            // count check that follows keeps index i valid in the three files.
            files.push_back(DecodeRecords(v.Bytes.data(), v.End));
            if (files.back().Failure || files.back().Records.size() != owners.size())
                throw EToolError{"merge: a file that Load applies does not decode as it did"};  // our own mistake
        }
        for (size_t i = 0; i < owners.size(); ++i) {
            const TComponentRecord& ours = files[1].Records[i].Record;
            const std::string label = PlaceLabel(FromBig5(owners[i]).toStdString(), static_cast<int>(i) + 1, ours);
            TComponentRecord record =
                MergeRecord(label, files[0].Records[i].Record, ours, files[2].Records[i].Record, run);
            std::vector<uint8_t> bytes = EncodeRecordTree(record);
            merged.insert(merged.end(), bytes.begin(), bytes.end());
        }
    } catch (const EMemoryBound&) {
        std::string names = line.Files[0] + ", " + line.Files[1] + " and " + line.Files[2];
        throw EToolError{TMemoryBound::Message(names, total)};
    }
    const std::vector<uint8_t> tails[3] = {Tail(verdicts[0]), Tail(verdicts[1]), Tail(verdicts[2])};
    auto tailText = [](const std::vector<uint8_t>& t) {
        return t.empty() ? std::string(kNone) : std::to_string(t.size()) + " bytes";
    };
    bool clash = false;
    // The tails are compared byte by byte but reported by size, so a conflict may show the same
    // number of bytes on two sides whose contents differ.
    const char* tailSide = Take(std::string(tails[0].begin(), tails[0].end()), std::string(tails[1].begin(), tails[1].end()),
                                std::string(tails[2].begin(), tails[2].end()), run, clash);
    if (clash)
        run.Conflicts.push_back({"(after the last control's record)", {tailText(tails[0]), tailText(tails[1]), tailText(tails[2])}});
    if (tailSide) {
        const std::vector<uint8_t>& t = std::string(tailSide) == "theirs" ? tails[2] : tails[1];
        merged.insert(merged.end(), t.begin(), t.end());
    }

    std::string report;
    for (const auto& c : run.Conflicts) report += json ? ConflictJson(c, run.Winner) : ConflictLine(c, run.Winner);
    // Conflicts are printed even when --ours or --theirs resolved them; only undecided ones stop
    // the command here with status 1.
    WriteOut(report);
    if (!run.Conflicts.empty() && !run.Winner) return 1;

    // Every entry was fit for its control in one file or another; the whole is checked once more all the same.
    const std::string out = output->second;
    // Checked in memory, so a refused result leaves OUT as it was.
    TLoadVerdict result = LoadVerdictOf(merged, windows);
    if (!result.Applies) {
        WriteOut(RefusalText("the merged file", result) + "; nothing written\n");
        return 1;
    }
    try {
        // The inputs' bytes are already in memory, so OUT may name one of them.
        WriteFileAtomically(out, merged);
    } catch (const Exception& e) {
        throw EToolError{FromBig5(e.Message()).toStdString()};
    }
    return 0;
}
