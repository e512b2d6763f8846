#include "app/Unit2.h"
#include "layouttool/CommandLine.h"
#include "layouttool/EntryStates.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LayoutTextWriter.h"
#include "layouttool/ProgramWindows.h"
#include "record/RecordReader.h"
#include "toolkit/TextCodec.h"

#include <map>
#include <utility>

namespace {

constexpr const char* kHelp =
    "Usage: morvane-layout diff [--json] A [B]\n"
    "Compares two layout files record by record, as Load matches records to\n"
    "controls: by their place. Prints each entry that differs, as\n"
    "'Form3.Button1.Left: 240 -> 241', '(none)' for an entry that one file lacks,\n"
    "and the records that one file has and the other has not. Values are compared\n"
    "as the state they give: 5 written in 16 bits equals 5 written in 8.\n"
    "\n"
    "Status 0 when the files hold the same state, 1 when they differ.\n"
    "  --json   each difference as a JSON object on a line of its own\n"
    "B left out: the layout file of the morvane beside this tool.\n";

TDecodedFile Decoded(const std::string& file) {
    std::vector<uint8_t> bytes = ReadToolFile(file);
    TDecodedFile decoded = DecodeRecords(bytes.data(), bytes.size());
    if (decoded.Failure)
        throw EToolError{file + " does not decode: record " + std::to_string(decoded.Records.size() + 1) +
                         " at offset " + std::to_string(decoded.Failure->Offset) + ": " +
                         FromBig5(decoded.Failure->Message).toStdString()};
    return decoded;
}

std::string Shown(const TComponentRecord& r) { return NameText(r.ClassName) + " " + NameText(r.Name); }

// The differences as lines of text, or as JSON objects one a line.
struct TDiffOut {
    bool Json = false;
    std::string Text;

    void Entry(const std::string& label, const std::string& key, const TEntryState* a, const TEntryState* b) {
        if (!Json) {
            Text += label + "." + key + ": " + (a ? a->State : "(none)") + " -> " + (b ? b->State : "(none)") + "\n";
            return;
        }
        Text += "{\"path\":" + JsonText(label + "." + key) + ",\"a\":" + (a ? ValueJson(a->Entry->Value) : "null") +
                ",\"b\":" + (b ? ValueJson(b->Entry->Value) : "null") + "}\n";
    }
    void Flags(const std::string& label, const std::string& a, const std::string& b) {
        if (!Json) Text += label + " (flags): " + a + " -> " + b + "\n";
        else Text += "{\"path\":" + JsonText(label) + ",\"flags\":{\"a\":" + JsonText(a) + ",\"b\":" + JsonText(b) + "}}\n";
    }
    void Header(int number, const TComponentRecord& a, const TComponentRecord& b) {
        if (!Json) Text += "record " + std::to_string(number) + ": " + Shown(a) + " -> " + Shown(b) + "\n";
        else
            Text += "{\"record\":" + std::to_string(number) + ",\"a\":" + HeaderJson(a) + ",\"b\":" + HeaderJson(b) + "}\n";
    }
    void Only(int number, const TDecodedRecord& r, const std::string& file) {
        if (!Json) {
            Text += "record " + std::to_string(number) + " (" + Shown(r.Record) + ", at offset " + std::to_string(r.Offset) +
                    "): only in " + file + "\n";
            return;
        }
        Text += "{\"record\":" + std::to_string(number) + ",\"offset\":" + std::to_string(r.Offset) +
                ",\"only_in\":" + JsonText(file) + "," + HeaderJson(r.Record).substr(1) + "\n";
    }
    static std::string HeaderJson(const TComponentRecord& r) {
        return "{\"class\":" + JsonText(FromBig5(r.ClassName).toStdString()) +
               ",\"name\":" + JsonText(FromBig5(r.Name).toStdString()) + "}";
    }
};

void DiffRecord(const std::string& label, const TComponentRecord& a, const TComponentRecord& b, TDiffOut& out) {
    if (FlagsText(a) != FlagsText(b)) out.Flags(label, FlagsText(a), FlagsText(b));
    auto ea = EntryStates(a), eb = EntryStates(b);
    std::map<std::string, const TEntryState*> inB;
    for (const auto& e : eb) inB[e.Key] = &e;
    std::map<std::string, bool> inA;
    for (const auto& e : ea) {
        inA[e.Key] = true;
        auto it = inB.find(e.Key);
        if (it == inB.end()) out.Entry(label, e.Key, &e, nullptr);
        else if (it->second->State != e.State) out.Entry(label, e.Key, &e, it->second);
    }
    for (const auto& e : eb)
        if (!inA.count(e.Key)) out.Entry(label, e.Key, nullptr, &e);
}

}  // namespace

int DiffCommand(const TArguments& args, int& argc, char** argv) {
    TCommandLine line = ParseCommandLine(args, "diff", {"--json"});
    if (line.Help) return ShowHelp(kHelp);
    if (line.Files.empty() || line.Files.size() > 2) throw EToolError{"diff: give two layout files (or one, and the program's)"};
    const std::string fileA = line.Files[0];
    const std::string fileB = line.Files.size() == 2 ? line.Files[1] : DefaultLayoutFile();
    TDecodedFile a = Decoded(fileA), b = Decoded(fileB);

    // Records are named by the window of the control in their place.
    std::vector<std::string> windows;
    {
        TProgramWindows program(MorvaneBesideTool(), argc, argv);
        ForEachSavedControl([&windows](TControl& c) { windows.push_back(c.Owner() ? c.Owner()->Name() : ""); });
    }
    TDiffOut out;
    out.Json = line.Flags.count("--json") > 0;
    const size_t common = std::min(a.Records.size(), b.Records.size());
    for (size_t i = 0; i < std::max(a.Records.size(), b.Records.size()); ++i) {
        const std::string number = "record " + std::to_string(i + 1);
        if (i >= common) {
            const bool onlyA = i < a.Records.size();
            const TDecodedRecord& r = onlyA ? a.Records[i] : b.Records[i];
            out.Only(static_cast<int>(i) + 1, r, onlyA ? fileA : fileB);
            continue;
        }
        const TComponentRecord& ra = a.Records[i].Record;
        const TComponentRecord& rb = b.Records[i].Record;
        std::string label = i < windows.size() ? PlaceLabel(windows[i], static_cast<int>(i) + 1, ra)
                                               : number + ": " + PlaceLabel("", static_cast<int>(i) + 1, ra);
        if (ra.ClassName != rb.ClassName || ra.Name != rb.Name)
            out.Header(static_cast<int>(i) + 1, ra, rb);
        DiffRecord(label, ra, rb, out);
    }
    WriteOut(out.Text);
    return out.Text.empty() ? 0 : 1;
}
