/*
 * Walks two decoded files place by place and collects their differences in a TDiffOut, as text or
 * as JSON lines. Places that both files have go through DiffRecord, which compares the flags and
 * then the entries by key; places past the end of the shorter file give one line each. Nothing is
 * added for equal parts, so an empty result means no difference.
 */
#include "layouttool/LayoutDifference.h"

#include "layouttool/EntryStates.h"
#include "layouttool/LayoutJson.h"
#include "layouttool/LayoutTextWriter.h"
#include "toolkit/TextCodec.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

std::string Shown(const TComponentRecord& r) { return NameText(r.ClassName) + " " + NameText(r.Name); }

// The differences as lines of text, or as JSON objects one a line.
struct TDiffOut {
    bool Json = false;
    std::string Text;

    // A null pointer stands for the side that lacks the entry; DiffRecord passes at most one. Text
    // shows the normalized state, JSON the value as the file gave it, with its code.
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
        // substr(1) drops the '{' of the header's object, so that its class and name join the
        // object opened here and its '}' closes it:
        // {"record":31,"offset":900,"only_in":"b","class":...}.
        Text += "{\"record\":" + std::to_string(number) + ",\"offset\":" + std::to_string(r.Offset) +
                ",\"only_in\":" + JsonText(file) + "," + HeaderJson(r.Record).substr(1) + "\n";
    }
    static std::string HeaderJson(const TComponentRecord& r) {
        return "{\"class\":" + JsonText(FromBig5(r.ClassName).toStdString()) +
               ",\"name\":" + JsonText(FromBig5(r.Name).toStdString()) + "}";
    }
};

// A's entries come first in A's order, whether changed or lacking in B; what only B has follows in
// B's order. The keys carry "#2" for a repeated path, so the second Left is compared with the
// second Left.
void DiffRecord(const std::string& label, const TComponentRecord& a, const TComponentRecord& b, TDiffOut& out) {
    if (FlagsText(a) != FlagsText(b)) out.Flags(label, FlagsText(a), FlagsText(b));
    auto ea = EntryStates(a), eb = EntryStates(b);
    // The map points into eb, which must not grow from here on.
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

std::string LayoutDifference(const TDecodedFile& a, const TDecodedFile& b, const std::vector<std::string>& windows,
                             const std::string& fileA, const std::string& fileB, bool json) {
    TDiffOut out;
    out.Json = json;
    const size_t common = std::min(a.Records.size(), b.Records.size());
    for (size_t i = 0; i < std::max(a.Records.size(), b.Records.size()); ++i) {
        const std::string number = "record " + std::to_string(i + 1);
        if (i >= common) {
            // With 30 records in A and 32 in B, places 31 and 32 are reported as only in B.
            const bool onlyA = i < a.Records.size();
            const TDecodedRecord& r = onlyA ? a.Records[i] : b.Records[i];
            out.Only(static_cast<int>(i) + 1, r, onlyA ? fileA : fileB);
            continue;
        }
        const TComponentRecord& ra = a.Records[i].Record;
        const TComponentRecord& rb = b.Records[i].Record;
        // A's name labels the place even when B's differs. Past the end of `windows` the label
        // reads like "record 31: Button1".
        std::string label = i < windows.size() ? PlaceLabel(windows[i], static_cast<int>(i) + 1, ra)
                                               : number + ": " + PlaceLabel("", static_cast<int>(i) + 1, ra);
        // A different class or name is reported, and the entries are compared all the same.
        if (ra.ClassName != rb.ClassName || ra.Name != rb.Name)
            out.Header(static_cast<int>(i) + 1, ra, rb);
        DiffRecord(label, ra, rb, out);
    }
    return out.Text;
}
