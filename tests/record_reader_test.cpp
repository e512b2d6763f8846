// Reading control records back into the program's controls: round trips,
// damaged records with their exact messages, the setters' effects, and cost.

#include "support/BuildKind.h"
#include "support/RecordBytes.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "app/ControlRecords.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"

#include <QImage>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// While a cap is set, any single allocation above it fails: a reader that
// allocated on a length's word alone would meet std::bad_alloc here instead
// of reporting the damage. The bytes held and their peak are counted too.
namespace {
std::atomic<size_t> g_allocation_cap{SIZE_MAX};
std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak_held{0};
}  // namespace

void* operator new(std::size_t n) {
    if (n > g_allocation_cap.load(std::memory_order_relaxed)) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    size_t held = g_held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak_held.load();
    while (held > peak && !g_peak_held.compare_exchange_weak(peak, held)) {
    }
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    if (p) g_held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

class AllocationCap {
public:
    explicit AllocationCap(size_t bytes) { g_allocation_cap = bytes; }
    ~AllocationCap() { g_allocation_cap = SIZE_MAX; }
};

// The most that the program held at once since it was made, beyond what it held then.
class PeakHeld {
public:
    PeakHeld() : start_(g_held.load()) { g_peak_held = start_; }
    size_t Beyond() const { return g_peak_held.load() - start_; }

private:
    size_t start_;
};


// Reads one record into a control from a stream of its own; the stream's position afterwards.
int64_t ReadInto(TControl& control, const RecordBytes& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0);
    stream.ReadComponent(control);
    return stream.Position();
}

// A record that its control must refuse, with the message it must give.
struct TRefusedRecord {
    const char* name;
    std::function<TControl&()> target;
    RecordBytes bytes;
    std::string message;
};

// The record with one more property entry before its end of properties.
RecordBytes WithEntry(const RecordBytes& record, const RecordBytes& entry) {
    return Rec({Slice(record, 0, record.size() - 2), entry, {0x00}, {0x00}});
}

// The worked record under another component name.
RecordBytes WorkedRecordNamed(std::string_view name) {
    RecordBytes w = WorkedRecord();
    return Rec({Slice(w, 0, 12), Piece(name), Slice(w, 20, w.size())});
}

// Changes everything of a control that its record holds, so that reading the
// record has all of it to restore. A move in the tab order moves the siblings
// too, which only reading this one record puts back.
void Disturb(TControl& c, bool tab_order = true) {
    c.SetBounds(c.Left() + 3, c.Top() + 5, c.Width() + 7, c.Height() + 11);
    if (c.Tag() != 0) c.SetTag(c.Tag() + 10);
    if (!c.Text().empty()) c.SetText(c.Text() + "x");
    if (!c.ParentFont()) c.Font()->SetStyle(c.Font()->Style() ^ StyleBit(fsItalic));
    if (!c.Visible()) c.SetVisible(true);
    if (auto* win = dynamic_cast<TWinControl*>(&c);
        tab_order && win && c.ClassType()->FindProperty("TabOrder") && win->Parent()->TabListCount() > 1)
        win->SetTabOrder(win->TabOrder() == 0 ? 1 : 0);
    if (auto* label = dynamic_cast<TLabel*>(&c); label && !label->AutoSize()) label->SetAutoSize(true);
    if (auto* list = dynamic_cast<TListBox*>(&c)) {
        list->SetItemHeight(list->ItemHeight() + 1);
        if (list->Items()->Count()) list->Items()->Add("extra");
    }
    if (auto* combo = dynamic_cast<TComboBox*>(&c)) {
        combo->SetItemHeight(combo->ItemHeight() + 1);
        if (combo->Items()->Count()) combo->Items()->Delete(0);
    }
    if (auto* memo = dynamic_cast<TCustomMemo*>(&c)) {
        if (memo->Lines()->Count()) memo->Lines()->Add("extra");
        if (memo->ScrollBars() != TScrollStyle::ssNone) memo->SetScrollBars(TScrollStyle::ssBoth);
    }
    if (auto* radio = dynamic_cast<TRadioButton*>(&c); radio && radio->Checked()) radio->SetChecked(false);
    if (auto* speed = dynamic_cast<TSpeedButton*>(&c); speed && !speed->Glyph()->Empty()) speed->Glyph()->LoadFromBmp("");
    if (auto* bar = dynamic_cast<TStatusBar*>(&c)) {
        bar->SetSimplePanel(!bar->SimplePanel());
        if (!bar->SimpleText().empty()) bar->SetSimpleText(bar->SimpleText() + "x");
    }
}

}  // namespace

class RecordReaderTest : public ProgramTest {
protected:
    void ShowTheTool() {
        Click(*Form1->Button2);
        ASSERT_TRUE(ComponentChangeForm->Visible());
        ASSERT_EQ(SavedControls().size(), 35u);
    }
};

TEST_F(RecordReaderTest, EveryControlOfTheThreeWindowsReadsBackItsOwnRecord) {
    ShowTheTool();
    ComponentChangeForm->StatusBar1->SetSimpleText("Button1 is at (240, 224)");
    Form1->RichEdit1->Lines()->Add("Form1");
    const std::vector<RecordBytes> saved = RecordsOfSavedControls();
    std::vector<TControl*> controls = SavedControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        TControl& c = *controls[i];
        SCOPED_TRACE(c.ClassName() + " " + c.Name() + " (record " + std::to_string(i + 1) + ")");
        Disturb(c);
        ASSERT_NE(EncodeRecord(c), saved[i]);
        EXPECT_EQ(ReadInto(c, saved[i]), static_cast<int64_t>(saved[i].size()));
        EXPECT_EQ(EncodeRecord(c), saved[i]);
    }
    EXPECT_EQ(RecordsOfSavedControls(), saved);
    EXPECT_TRUE(boxes_.Texts().empty());
}

// As Save and Load walk them: one stream, every record after the one before it.
TEST_F(RecordReaderTest, OneStreamOfAllRecordsRestoresEveryControlInTurn) {
    ShowTheTool();
    const std::vector<RecordBytes> saved = RecordsOfSavedControls();
    TMemoryStream stream;
    for (TControl* c : SavedControls()) stream.WriteComponent(*c);
    const RecordBytes trailer{0x54, 0x50};
    stream.Write(trailer.data(), trailer.size());  // bytes after the last record are not read
    for (TControl* c : SavedControls()) Disturb(*c, false);
    stream.SetPosition(0);
    int64_t expected_position = 0;
    for (TControl* c : SavedControls()) {
        stream.ReadComponent(*c);
        expected_position += static_cast<int64_t>(EncodeRecord(*c).size());
        EXPECT_EQ(stream.Position(), expected_position) << c->Name();
    }
    EXPECT_EQ(stream.Position() + 2, stream.Size());
    EXPECT_EQ(RecordsOfSavedControls(), saved);
}

// A write overwrites what stands at the position and adds what reaches past
// the end; a position past the end leaves zeros before the bytes written.
TEST_F(RecordReaderTest, WritesOverwriteAtThePositionAndGrowTheStreamPastItsEnd) {
    struct Row {
        const char* what;
        int64_t at;
        RecordBytes expected;
    };
    const RecordBytes ab{0x61, 0x62};
    const Row rows[] = {
        {"inside", 1, {0x01, 0x61, 0x62, 0x04}},
        {"across the end", 3, {0x01, 0x02, 0x03, 0x61, 0x62}},
        {"at the end", 4, {0x01, 0x02, 0x03, 0x04, 0x61, 0x62}},
        {"past the end", 6, {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x61, 0x62}},
    };
    for (const Row& row : rows) {
        TMemoryStream stream;
        const RecordBytes start{0x01, 0x02, 0x03, 0x04};
        stream.Write(start.data(), start.size());
        stream.SetPosition(row.at);
        stream.Write(ab.data(), ab.size());
        EXPECT_EQ(stream.Bytes(), row.expected) << row.what;
        EXPECT_EQ(stream.Position(), row.at + 2) << row.what;
    }
    // A record written over the start of a stream replaces its bytes there.
    const RecordBytes record = EncodeRecord(*Form3->Button1);
    TMemoryStream stream;
    const RecordBytes filler(record.size() + 3, 0xEE);
    stream.Write(filler.data(), filler.size());
    stream.SetPosition(0);
    stream.WriteComponent(*Form3->Button1);
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(record.size()));
    EXPECT_EQ(stream.Bytes(), Rec({record, RecordBytes(3, 0xEE)}));
}

// The worked record cut after each of its first 82 bytes. Inside a value the
// failure names its entry; anywhere else (the signature, the names, a path
// still being read, between entries, the two closing zeros) it is bare.
TEST_F(RecordReaderTest, RecordCutAtEveryOffsetFailsWithTheMessageOfWhereItEnds) {
    struct Value {
        size_t from, to;  // the bytes of the entry's value
        const char* path;
    };
    const RecordBytes worked = WorkedRecord();
    std::vector<Value> values;
    for (const char* path : {"Left", "Top", "Width", "Height", "Caption", "TabOrder"})
        values.push_back({ValueOf(worked, path).From, ValueOf(worked, path).To, path});
    TButton& button = *Form3->Button1;
    Disturb(button);
    const RecordBytes before = EncodeRecord(button);
    int wrapped = 0;
    for (size_t cut = 0; cut < worked.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        std::string expected = "Stream read error";
        for (const auto& v : values)
            if (cut >= v.from && cut < v.to) {
                expected = std::string("Error reading Button1.") + v.path + ": Stream read error";
                ++wrapped;
            }
        TMemoryStream stream;
        stream.Write(worked.data(), cut);
        stream.SetPosition(0);
        try {
            stream.ReadComponent(button);
            ADD_FAILURE() << "read a cut record";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        EXPECT_EQ(stream.Position(), 0);
        EXPECT_EQ(EncodeRecord(button), before);
    }
    EXPECT_EQ(wrapped, 3 + 3 + 3 + 2 + 9 + 2);
    EXPECT_EQ(ReadInto(button, worked), 83);
    EXPECT_EQ(EncodeRecord(button), worked);
}

// Each damaged record fails with its exact message, and the control, and
// every other control, is exactly as before: nothing is applied.
TEST_F(RecordReaderTest, DamagedRecordsFailWithTheirMessageAndChangeNothing) {
    ShowTheTool();
    auto* tool = ComponentChangeForm;
    const RecordBytes worked = WorkedRecord();
    const RecordBytes list_box = EncodeRecord(*Form3->ListBox1);
    const RecordBytes memo = EncodeRecord(*Form3->Memo1);
    const RecordBytes bar = EncodeRecord(*tool->StatusBar1);
    const RecordBytes up = EncodeRecord(*tool->btnComponentUp);
    const RecordBytes up_head = Slice(up, 0, FindShortText(up, "Glyph.Data"));
    const RecordBytes huge{0xFF, 0xFF, 0xFF, 0xFF};
    auto button = [] () -> TControl& { return *Form3->Button1; };
    const ValueBytes caption = ValueOf(worked, "Caption");
    const size_t caption_entry = FindShortText(worked, "Caption");
    const RecordBytes with_colour = WithEntry(worked, Rec({"Colour", {0x02, 0x01}}));

    const TRefusedRecord rows[] = {
        // Where a record should begin.
        {"nothing at all", button, {}, "Stream read error"},
        {"wrong signature", button, Replaced(worked, 0, 4, {0x54, 0x50, 0x46, 0x31}), "Invalid stream format"},
        {"signature in small letters", button, Replaced(worked, 0, 4, {0x74, 0x70, 0x66, 0x30}), "Invalid stream format"},
        {"flags byte whose child position is a text", button, Rec({kSignature, {0xF2, 0x06}, "x", Slice(worked, 4, 83)}),
         "Invalid stream format"},
        {"flags byte whose child position is cut", button, Rec({kSignature, {0xF2, 0x03, 0x01}}), "Stream read error"},
        {"class name longer than the data", button, Rec({kSignature, {0x40, 0x54, 0x42}}), "Stream read error"},

        // Value codes and kinds.
        {"unknown value code 0x14", button, ValueReplaced(worked, "Left", {0x14}), "Error reading Button1.Left: Invalid property value"},
        {"unknown value code 0xFF", button, ValueReplaced(worked, "Left", {0xFF}), "Error reading Button1.Left: Invalid property value"},
        {"integer given a text", button, ValueReplaced(worked, "Left", Rec({{0x06}, "x"})),
         "Error reading Button1.Left: Invalid property value"},
        {"integer given an identifier its type does not name", button, ValueReplaced(worked, "Left", Rec({{0x07}, "clRed"})),
         "Error reading Button1.Left: Invalid property value"},
        {"integer given true", button, ValueReplaced(worked, "Left", {0x09}), "Error reading Button1.Left: Invalid property value"},
        {"integer given a 64-bit integer", button, ValueReplaced(worked, "Left", {0x13, 1, 0, 0, 0, 0, 0, 0, 0}),
         "Error reading Button1.Left: Invalid property value"},
        {"integer given a floating-point number", button, ValueReplaced(worked, "Left", {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         "Error reading Button1.Left: Invalid property value"},
        {"named integer given a name it does not have", button, WithEntry(worked, Rec({"Font.Color", {0x07}, "clNoSuchColour"})),
         "Error reading Button1.Font.Color: Invalid property value"},
        {"character set given a colour's name", button, WithEntry(worked, Rec({"Font.Charset", {0x07}, "clWindowText"})),
         "Error reading Button1.Font.Charset: Invalid property value"},
        {"character set beyond 255", button, WithEntry(worked, Rec({"Font.Charset", {0x03, 0x00, 0x01}})),
         "Error reading Button1.Font.Charset: Invalid property value"},
        {"item height 0", [] () -> TControl& { return *Form3->ListBox1; }, WithEntry(list_box, Rec({"ItemHeight", {0x02, 0x00}})),
         "Error reading ListBox1.ItemHeight: Invalid property value"},
        {"item height 256", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"ItemHeight", {0x03, 0x00, 0x01}})), "Error reading ListBox1.ItemHeight: Invalid property value"},
        {"enumeration given an integer", [] () -> TControl& { return *Form3->Memo1; }, WithEntry(memo, Rec({"ScrollBars", {0x02, 0x02}})),
         "Error reading Memo1.ScrollBars: Invalid property value"},
        {"enumeration given a name it does not have", [] () -> TControl& { return *Form3->Memo1; },
         WithEntry(memo, Rec({"ScrollBars", {0x07}, "ssDiagonal"})), "Error reading Memo1.ScrollBars: Invalid property value"},
        {"enumeration given false", [] () -> TControl& { return *Form3->Memo1; }, WithEntry(memo, Rec({"ScrollBars", {0x08}})),
         "Error reading Memo1.ScrollBars: Invalid property value"},
        {"Boolean given an integer", button, WithEntry(worked, Rec({"ParentFont", {0x02, 0x00}})),
         "Error reading Button1.ParentFont: Invalid property value"},
        {"Boolean given a name that is neither True nor False", button, WithEntry(worked, Rec({"ParentFont", {0x07}, "Maybe"})),
         "Error reading Button1.ParentFont: Invalid property value"},
        {"Boolean given a text", button, WithEntry(worked, Rec({"ParentFont", {0x06}, "True"})),
         "Error reading Button1.ParentFont: Invalid property value"},
        {"Boolean given nil", button, WithEntry(worked, Rec({"ParentFont", {0x0D}})),
         "Error reading Button1.ParentFont: Invalid property value"},
        {"set given an identifier", button, WithEntry(worked, Rec({"Font.Style", {0x07}, "fsBold"})),
         "Error reading Button1.Font.Style: Invalid property value"},
        {"set given a member it does not have", button, WithEntry(worked, Rec({"Font.Style", {0x0B}, "fsWide", {0x00}})),
         "Error reading Button1.Font.Style: Invalid property value"},
        {"text given an integer", button, ValueReplaced(worked, "Caption", {0x02, 0x05}),
         "Error reading Button1.Caption: Invalid property value"},
        {"text given an identifier", button, ValueReplaced(worked, "Caption", Rec({{0x07}, "Button1"})),
         "Error reading Button1.Caption: Invalid property value"},
        {"text given a wide text", button, ValueReplaced(worked, "Caption", {0x12, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00}),
         "Error reading Button1.Caption: Invalid property value"},
        {"wide text of a huge length: its kind is refused before its length", button, ValueReplaced(worked, "Caption", Rec({{0x12}, huge})),
         "Error reading Button1.Caption: Invalid property value"},
        {"object given nil", button, WithEntry(worked, Rec({"Font", {0x0D}})), "Error reading Button1.Font: Invalid property value"},
        {"object given a component's name", button, WithEntry(worked, Rec({"Font", {0x07}, "Button2"})),
         "Error reading Button1.Font: Invalid property value"},
        {"collection with an item", [tool] () -> TControl& { return *tool->StatusBar1; },
         Replaced(bar, FindShortText(bar, "Panels") + 7, FindShortText(bar, "Panels") + 9,
                  Rec({{0x0E, 0x01}, "Text", {0x06}, "a", {0x00, 0x00}})),
         "Error reading StatusBar1.Panels: Invalid property value"},
        {"collection given nil", [tool] () -> TControl& { return *tool->StatusBar1; },
         Replaced(bar, FindShortText(bar, "Panels") + 7, FindShortText(bar, "Panels") + 9, {0x0D}),
         "Error reading StatusBar1.Panels: Invalid property value"},
        {"string list given a text", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"Items.Strings", {0x06}, "a"})), "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"string list holding an integer", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"Items.Strings", {0x01, 0x06}, "a", {0x02, 0x05, 0x00}})),
         "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"string list holding an identifier", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"Items.Strings", {0x01, 0x07}, "b", {0x00}})),
         "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"lists nested deeper than any writer goes", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"Items.Strings", RecordBytes(40, 0x01), RecordBytes(40, 0x00)})),
         "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"picture given a text", [tool] () -> TControl& { return *tool->btnComponentUp; },
         Rec({up_head, "Glyph.Data", {0x06}, "x", {0x00, 0x00}}),
         "Error reading btnComponentUp.Glyph.Data: Invalid property value"},
        {"picture whose length passes its data", [tool] () -> TControl& { return *tool->btnComponentUp; },
         Rec({up_head, "Glyph.Data", {0x0A, 0x08, 0, 0, 0, 0x10, 0, 0, 0, 0x42, 0x4D, 0, 0}, {0x00, 0x00}}),
         "Error reading btnComponentUp.Glyph.Data: Invalid property value"},
        {"picture that is no BMP file", [tool] () -> TControl& { return *tool->btnComponentUp; },
         Rec({up_head, "Glyph.Data", {0x0A, 0x08, 0, 0, 0, 0x04, 0, 0, 0, 0x41, 0x42, 0x43, 0x44}, {0x00, 0x00}}),
         "Error reading btnComponentUp.Glyph.Data: Invalid property value"},
        {"event given a handler's name", button, WithEntry(worked, Rec({"OnClick", {0x07}, "Button2Click"})),
         "Error reading Button1.OnClick: Invalid property value"},

        // Paths.
        {"property the button does not have", button, WithEntry(worked, Rec({"Colour", {0x02, 0x01}})),
         "Error reading Button1.Colour: Property does not exist"},
        {"missing property before an unknown value code", button, WithEntry(worked, Rec({"Colour", {0x14}})),
         "Error reading Button1.Colour: Property does not exist"},
        {"missing property whose value is cut", button, Rec({Slice(worked, 0, caption.To), "Colour"}),
         "Error reading Button1.Colour: Property does not exist"},
        {"font property the font does not have", button, WithEntry(worked, Rec({"Font.Strings", {0x01, 0x00}})),
         "Error reading Button1.Font.Strings: Property does not exist"},
        {"path through a text", button, WithEntry(worked, Rec({"Caption.Length", {0x02, 0x01}})),
         "Error reading Button1.Caption.Length: Invalid property path"},
        {"path through a property that does not exist", button, WithEntry(worked, Rec({"Foo.Bar", {0x02, 0x01}})),
         "Error reading Button1.Foo.Bar: Invalid property path"},
        {"path through the font's name", button, WithEntry(worked, Rec({"Font.Name.Size", {0x02, 0x01}})),
         "Error reading Button1.Font.Name.Size: Invalid property path"},
        {"a list box's items on a button", button, WithEntry(worked, Rec({"Items.Strings", {0x01, 0x00}})),
         "Error reading Button1.Items.Strings: Invalid property path"},
        {"read-only property", button, WithEntry(worked, Rec({"ClientWidth", {0x02, 0x05}})),
         "Error reading Button1.ClientWidth: Property is read-only"},
        {"the name as an entry", button, WithEntry(worked, Rec({"Name", {0x06}, "Other"})),
         "Error reading Button1.Name: Property is read-only"},
        {"a list box's record on a button whose window has no such name", [] () -> TControl& { return *Form1->Button1; },
         list_box, "Error reading ListBox1.ItemHeight: Property does not exist"},

        // Names.
        {"name of another component of the window", button, WorkedRecordNamed("Memo1"),
         "A component named Memo1 already exists"},
        {"name of another component in other letters", button, WorkedRecordNamed("memo1"),
         "A component named memo1 already exists"},
        {"name with a space", button, WorkedRecordNamed("Button 1"), "''Button 1'' is not a valid component name"},
        {"name starting with a digit", button, WorkedRecordNamed("1Button"), "''1Button'' is not a valid component name"},
        {"taken name and a cut further on: the rename fails first", button, Slice(WorkedRecordNamed("Memo1"), 0, caption.From + 1),
         "A component named Memo1 already exists"},
        {"the record's name names the entry", button, ValueReplaced(WorkedRecordNamed("Knob"), "Left", {0x14}),
         "Error reading Knob.Left: Invalid property value"},
        {"an unnamed record names the control by its class", button, ValueReplaced(WorkedRecordNamed(""), "Left", {0x14}),
         "Error reading TButton.Left: Invalid property value"},

        // Order and structure.
        {"refused entry before a cut: the entry fails first", button,
         Rec({Slice(worked, 0, caption_entry), "Colour", {0x02, 0x01}, Slice(worked, caption_entry, caption.From + 3)}),
         "Error reading Button1.Colour: Property does not exist"},
        {"child records", button, Rec({Slice(worked, 0, worked.size() - 1), "TButton", "Inner", {0x00}, {0x00}, {0x00}}),
         "Button1: a control record cannot hold the records of other controls"},
        {"child records after a refused entry: the entry fails first", button,
         Rec({Slice(with_colour, 0, with_colour.size() - 1), "TButton", "Inner", {0x00}, {0x00}, {0x00}}),
         "Error reading Button1.Colour: Property does not exist"},

        // Lengths beyond the data.
        {"long text of a huge length", button, ValueReplaced(worked, "Caption", Rec({{0x0C}, huge, {0x41, 0x42, 0x43}})),
         "Error reading Button1.Caption: Stream read error"},
        {"short text longer than the data", button, Rec({Slice(worked, 0, caption.From), {0x06, 0xFF, 0x41}}),
         "Error reading Button1.Caption: Stream read error"},
        {"picture of a huge length", [tool] () -> TControl& { return *tool->btnComponentUp; },
         Rec({up_head, "Glyph.Data", {0x0A}, huge, {0x42, 0x4D}}), "Error reading btnComponentUp.Glyph.Data: Stream read error"},
        {"list item of a huge length", [] () -> TControl& { return *Form3->ListBox1; },
         WithEntry(list_box, Rec({"Items.Strings", {0x01, 0x0C}, huge, {0x41}})),
         "Error reading ListBox1.Items.Strings: Stream read error"},
        {"wide text of a huge length inside a collection item", [tool] () -> TControl& { return *tool->StatusBar1; },
         Replaced(bar, FindShortText(bar, "Panels") + 7, bar.size(), Rec({{0x0E, 0x01}, "Text", {0x12}, huge})),
         "Error reading StatusBar1.Panels: Stream read error"},
        {"set member longer than the data", button, WithEntry(worked, Rec({"Font.Style", {0x0B, 0xFF, 0x66}})),
         "Error reading Button1.Font.Style: Stream read error"},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TControl& target = row.target();
        const std::string name = target.Name();
        const std::vector<RecordBytes> before = RecordsOfSavedControls();
        TMemoryStream stream;
        stream.Write(row.bytes.data(), row.bytes.size());
        stream.SetPosition(0);
        {
            AllocationCap cap(64 << 20);
            try {
                stream.ReadComponent(target);
                ADD_FAILURE() << "read a damaged record";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), row.message);
            }
        }
        EXPECT_EQ(stream.Position(), 0);
        EXPECT_EQ(target.Name(), name);
        EXPECT_EQ(RecordsOfSavedControls(), before);
        EXPECT_FALSE(target.Loading());
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

// A refused record made of millions of tiny parts is refused within a small
// multiple of its bytes: one whole value for each empty text of a list, kept
// before the record was checked, took over a hundred times the file's size,
// and a part its property refuses is not kept at all.
TEST_F(RecordReaderTest, RefusedRecordOfTinyPartsTakesAtMostEightTimesItsBytes) {
    ShowTheTool();
    const RecordBytes worked = WorkedRecord();
    const RecordBytes list_box = EncodeRecord(*Form3->ListBox1);
    const RecordBytes bar = EncodeRecord(*ComponentChangeForm->StatusBar1);
    const size_t panels = FindShortText(bar, "Panels") + 7;
    auto times = [](size_t n, const RecordBytes& part) {
        RecordBytes out;
        out.reserve(n * part.size());
        for (size_t i = 0; i < n; ++i) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    constexpr size_t kMillions = size_t{1} << 22;
    const RecordBytes empty_texts = times(kMillions, {0x06, 0x00});
    const RecordBytes texts_list = Rec({"Items.Strings", {0x01}, empty_texts, {0x00}});
    const RecordBytes bold_members = times(kMillions / 4, Rec({"fsBold"}));
    auto list_box_target = [] () -> TControl& { return *Form3->ListBox1; };
    auto button = [] () -> TControl& { return *Form3->Button1; };

    const TRefusedRecord rows[] = {
        {"four million empty texts, then the record cut", list_box_target,
         Slice(WithEntry(list_box, texts_list), 0, list_box.size() + texts_list.size() - 1), "Stream read error"},
        {"four million empty texts, then true", list_box_target,
         WithEntry(list_box, Rec({"Items.Strings", {0x01}, empty_texts, {0x09, 0x00}})),
         "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"eight million trues as a list's items", list_box_target,
         WithEntry(list_box, Rec({"Items.Strings", {0x01}, times(2 * kMillions, {0x09}), {0x00}})),
         "Error reading ListBox1.Items.Strings: Invalid property value"},
        {"a button's Left given four million texts", button,
         WithEntry(worked, Rec({"Left", {0x01}, empty_texts, {0x00}})), "Error reading Button1.Left: Invalid property value"},
        {"four million empty items in a collection", [] () -> TControl& { return *ComponentChangeForm->StatusBar1; },
         Replaced(bar, panels, panels + 2, Rec({{0x0E}, times(kMillions, {0x01, 0x00}), {0x00}})),
         "Error reading StatusBar1.Panels: Invalid property value"},
        {"a million bold members, then one the set does not have", button,
         WithEntry(worked, Rec({"Font.Style", {0x0B}, bold_members, "fsWide", {0x00}})),
         "Error reading Button1.Font.Style: Invalid property value"},
        {"a million bold members, then the record cut", button,
         Rec({Slice(worked, 0, worked.size() - 2), "Font.Style", {0x0B}, bold_members}),
         "Error reading Button1.Font.Style: Stream read error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TMemoryStream stream;
        stream.Write(row.bytes.data(), row.bytes.size());
        stream.SetPosition(0);
        PeakHeld peak;
        try {
            stream.ReadComponent(row.target());
            ADD_FAILURE() << "read a refused record";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), row.message);
        }
        EXPECT_LE(peak.Beyond(), 8 * row.bytes.size()) << "bytes " << row.bytes.size();
    }
}

// A set member named twice is kept once: a font style of a million bold
// members and one italic reads as bold and italic in the memory of a few
// members, where keeping each took some 50 MB for 7 MB of bytes.
TEST_F(RecordReaderTest, SetMemberNamedTwiceIsKeptOnceAlsoInASetOfMillions) {
    TButton& button = *Form3->Button1;
    const RecordBytes worked = WorkedRecord();
    const RecordBytes small = WithEntry(worked, Rec({"Font.Style", {0x0B}, "fsBold", "fsItalic", "fsBold", {0x00}}));
    size_t consumed = 0;
    const TComponentRecord decoded = DecodeRecord(small.data(), small.size(), button, FormNamed, consumed);
    ASSERT_FALSE(decoded.Entries.empty());
    EXPECT_EQ(decoded.Entries.back().Path, "Font.Style");
    EXPECT_EQ(decoded.Entries.back().Value.Members(), (std::vector<std::string>{"fsBold", "fsItalic"}));

    RecordBytes members;
    for (int i = 0; i < 1000000; ++i) {
        const RecordBytes bold = Rec({"fsBold"});
        members.insert(members.end(), bold.begin(), bold.end());
    }
    const RecordBytes large = WithEntry(worked, Rec({"Font.Style", {0x0B}, members, "fsItalic", {0x00}}));
    TMemoryStream stream;
    stream.Write(large.data(), large.size());
    stream.SetPosition(0);
    PeakHeld peak;
    stream.ReadComponent(button);
    EXPECT_LE(peak.Beyond(), size_t{1} << 20) << "bytes " << large.size();
    EXPECT_EQ(button.Font()->Style(), StyleBit(fsBold) | StyleBit(fsItalic));
}

// A glyph's picture is taken only when it decodes: its header being whole is
// not enough. Pictures marked as JPEG- or PNG-compressed, of no planes, or
// whose colour table is missing were taken, and the button then showed no
// glyph. Each row is also decoded by Qt, as the button would show it: what
// the reader takes and what decodes are the same pictures.
TEST_F(RecordReaderTest, GlyphPictureIsTakenOnlyWhenItDecodes) {
    ShowTheTool();
    TSpeedButton& up = *ComponentChangeForm->btnComponentUp;
    const RecordBytes record = EncodeRecord(up);
    const RecordBytes head = Slice(record, 0, FindShortText(record, "Glyph.Data"));
    const std::string arrow = up.Glyph()->BmpBytes();
    auto le32 = [](uint32_t v) { return RecordBytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
    auto bytes = [](const std::string& s) { return RecordBytes(s.begin(), s.end()); };
    // The picture in a Glyph.Data value whose inner length is off by innerOff.
    auto glyph = [&](const std::string& bmp, int innerOff = 0) {
        return Rec({head, "Glyph.Data", {0x0A}, le32(uint32_t(bmp.size() + 4)),
                    le32(uint32_t(int64_t(bmp.size()) + innerOff)), bytes(bmp), {0x00, 0x00}});
    };
    auto patched = [](std::string bmp, size_t at, std::initializer_list<uint8_t> value) {
        for (uint8_t v : value) bmp[at++] = char(v);
        return bmp;
    };
    // A 2 x 2 picture of 8 bits a pixel, with a table of `colours` entries (0: none at all).
    auto eight_bit = [&](uint32_t colours, uint32_t used) {
        std::string bmp = patched(arrow.substr(0, 54), 28, {8, 0});
        bmp = patched(bmp, 18, {2, 0, 0, 0, 2, 0, 0, 0});
        bmp = patched(bmp, 46, {uint8_t(used), 0, 0, 0});
        bmp += std::string(colours * 4, '\x7F');
        bmp += std::string(8, '\x01');
        uint32_t pixels_at = 54 + colours * 4;
        return patched(bmp, 10, {uint8_t(pixels_at), uint8_t(pixels_at >> 8), 0, 0});
    };
    struct {
        const char* What;
        std::string Bmp;
        int InnerOff;
        bool Taken;
    } rows[] = {
        {"the arrow as drawn", arrow, 0, true},
        {"marked as compressed as JPEG", patched(arrow, 30, {4}), 0, false},
        {"marked as compressed as PNG", patched(arrow, 30, {5}), 0, false},
        {"of no planes", patched(arrow, 26, {0}), 0, false},
        {"of 8 bits a pixel with its colour table", eight_bit(2, 2), 0, true},
        {"of 8 bits a pixel with no colour table", eight_bit(0, 0), 0, false},
        {"of 8 bits a pixel with a table shorter than it says", eight_bit(2, 200), 0, false},
        // The outer length holds the picture; the inner one says a byte less or more.
        {"whose inner length is a byte short", arrow, -1, false},
        {"whose inner length is a byte long", arrow, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        up.Glyph()->LoadFromBmp(arrow);
        const RecordBytes before = EncodeRecord(up);
        try {
            ReadInto(up, glyph(row.Bmp, row.InnerOff));
            EXPECT_TRUE(row.Taken) << "a picture that does not decode was taken";
            EXPECT_EQ(up.Glyph()->BmpBytes(), row.Bmp);
        } catch (const Exception& e) {
            EXPECT_FALSE(row.Taken) << e.Message();
            EXPECT_EQ(e.Message(), "Error reading btnComponentUp.Glyph.Data: Invalid property value");
            EXPECT_EQ(EncodeRecord(up), before);
        }
        if (row.InnerOff == 0) {
            QImage image = QImage::fromData(reinterpret_cast<const uchar*>(row.Bmp.data()), int(row.Bmp.size()), "BMP");
            EXPECT_EQ(!image.isNull(), row.Taken) << "as Qt decodes it";
        }
    }
}

// The reader's choices that no saved file shows by itself: a 16-bit integer
// keeps its sign (no round trip had a negative position), and identifiers
// match their names without regard to case, as the names of colours and
// set members are matched ("fsbold", "clwindowtext").
TEST_F(RecordReaderTest, NegativeIntegersAndIdentifiersInAnyCaseReadAsTheirValues) {
    ShowTheTool();
    TButton& button = *Form3->Button1;
    const RecordBytes worked = WorkedRecord();
    const size_t end = worked.size() - 2;
    struct {
        const char* What;
        RecordBytes Entries;
        std::function<void()> Check;
    } rows[] = {
        {"Left -200 as a 16-bit integer", Rec({"Left", {0x03, 0x38, 0xFF}}), [&] { EXPECT_EQ(button.Left(), -200); }},
        {"Top -129 as a 16-bit integer", Rec({"Top", {0x03, 0x7F, 0xFF}}), [&] { EXPECT_EQ(button.Top(), -129); }},
        {"Width -100000 as a 32-bit integer", Rec({"Width", {0x04, 0x60, 0x79, 0xFE, 0xFF}}),
         [&] { EXPECT_EQ(button.Width(), -100000); }},
        {"Height -1 as an 8-bit integer", Rec({"Height", {0x02, 0xFF}}), [&] { EXPECT_EQ(button.Height(), -1); }},
        {"set members and a colour in small letters",
         Rec({"Font.Color", {0x07}, "clwindowtext", "Font.Style", {0x0B}, "fsbold", "FSITALIC", {0x00}}),
         [&] {
             EXPECT_EQ(button.Font()->Style(), StyleBit(fsBold) | StyleBit(fsItalic));
             EXPECT_EQ(button.Font()->Color(), clWindowText);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        button.SetBounds(240, 224, 129, 105);
        button.Font()->SetColor(clRed);
        button.Font()->SetStyle(0);
        ReadInto(button, Rec({Slice(worked, 0, end), row.Entries, {0x00, 0x00}}));
        row.Check();
    }
}

// A flags byte before the class name, and the integer its flag 2 announces,
// are skipped; the class name is not compared with the control's.
TEST_F(RecordReaderTest, FlagsByteAndClassNameDoNotAffectTheControl) {
    const RecordBytes worked = WorkedRecord();
    struct Row {
        const char* name;
        RecordBytes bytes;
    };
    const Row rows[] = {
        {"no flags", worked},
        {"flags 0: 0xF0", Rec({kSignature, {0xF0}, Slice(worked, 4, 83)})},
        {"inherited: 0xF1", Rec({kSignature, {0xF1}, Slice(worked, 4, 83)})},
        {"inline: 0xF4", Rec({kSignature, {0xF4}, Slice(worked, 4, 83)})},
        {"child position as an 8-bit integer", Rec({kSignature, {0xF2, 0x02, 0x07}, Slice(worked, 4, 83)})},
        {"child position as a 16-bit integer", Rec({kSignature, {0xF2, 0x03, 0x10, 0x01}, Slice(worked, 4, 83)})},
        {"all flags, position as a 32-bit integer", Rec({kSignature, {0xFF, 0x04, 1, 2, 3, 4}, Slice(worked, 4, 83)})},
        {"another class name", Rec({kSignature, "TLabel", Slice(worked, 12, 83)})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Disturb(*Form3->Button1);
        EXPECT_EQ(ReadInto(*Form3->Button1, row.bytes), static_cast<int64_t>(row.bytes.size()));
        EXPECT_EQ(EncodeRecord(*Form3->Button1), worked);
    }
}

// While a window bears the record's name, compared without case, "_1", "_2"
// ... is added; the rename then follows the component rules.
TEST_F(RecordReaderTest, RecordNamedLikeAWindowRenamesTheControlWithASuffix) {
    struct Row {
        const char* record_name;
        const char* name_after;
    };
    const Row rows[] = {
        {"Form1", "Form1_1"},
        {"FORM3", "FORM3_1"},
        {"componentchangeform", "componentchangeform_1"},
        {"Form1_1", "Form1_1"},
        {"BUTTON1", "BUTTON1"},
        {"Knob", "Knob"},
        {"", ""},
        {"Button1", "Button1"},
    };
    TButton& button = *Form3->Button1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record_name);
        ReadInto(button, WorkedRecordNamed(row.record_name));
        EXPECT_EQ(button.Name(), row.name_after);
        EXPECT_EQ(Form3->FindComponent(row.name_after), row.name_after[0] ? &button : nullptr);
        button.SetName("Button1");
    }

    // A second window named like the first suffix: the next number.
    auto* extra = new TForm(Application);
    extra->SetName("Form1_1");
    ReadInto(button, WorkedRecordNamed("Form1"));
    EXPECT_EQ(button.Name(), "Form1_2");
    delete extra;
    button.SetName("Button1");

    // The suffixed name is borne by another control of the window.
    Form3->Label1->SetName("Form1_1");
    const RecordBytes before = EncodeRecord(button);
    try {
        ReadInto(button, WorkedRecordNamed("Form1"));
        ADD_FAILURE() << "renamed onto another control's name";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named Form1_1 already exists");
    }
    EXPECT_EQ(button.Name(), "Button1");
    EXPECT_EQ(EncodeRecord(button), before);
}

// Checked through its setter: the siblings uncheck, and, while the record is
// read, the button's click handler does not run (the style command would
// change the selected control or ask for a selection).
TEST_F(RecordReaderTest, RecordCheckingARadioButtonUnchecksItsSiblingsWithoutRunningItsHandler) {
    ShowTheTool();
    auto* tool = ComponentChangeForm;
    ASSERT_TRUE(tool->RBNormal->Checked());
    SelectedControl = Form3->Button1;
    const RecordBytes checked =
        Rec({kSignature, "TRadioButton", "RBBlod", "Left", {0x02, 0x07}, "Top", {0x02, 0x25}, "Width", {0x02, 0x2E},
             "Height", {0x02, 0x0E}, "Caption", {0x06}, "Blod", "Checked", {0x09}, "TabOrder", {0x02, 0x00},
             "TabStop", {0x09}, {0x00}, {0x00}});
    ReadInto(*tool->RBBlod, checked);

    EXPECT_TRUE(tool->RBBlod->Checked());
    EXPECT_TRUE(tool->RBBlod->TabStop());
    for (TRadioButton* sibling : {tool->RBItalic, tool->RBUnderline, tool->RBStrikeOut, tool->RBNormal}) {
        EXPECT_FALSE(sibling->Checked()) << sibling->Name();
        EXPECT_FALSE(sibling->TabStop()) << sibling->Name();
    }
    EXPECT_TRUE(tool->RBPosMove->Checked());  // another parent, another group
    EXPECT_EQ(EncodeRecord(*tool->RBBlod), checked);
    EXPECT_EQ(EncodeRecord(*Form3->Button1), WorkedRecord());
    EXPECT_TRUE(boxes_.Texts().empty());

    // The handler is still there for the user.
    SelectedControl = nullptr;
    Click(*tool->RBItalic);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Please select object !!!"});
}

// The end of reading: a label with automatic size fits its caption, whatever
// size the record gave it; one without keeps the record's size.
TEST_F(RecordReaderTest, LabelWithAutomaticSizeFitsItsCaptionAfterReading) {
    const std::string caption = "A caption long enough to widen the label";
    struct Row {
        const char* name;
        TLabel* label;
        bool auto_size;
    };
    const Row rows[] = {{"sample window label, AutoSize true", Form3->Label1, true},
                        {"main window label, AutoSize false", Form1->Label1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordBytes record = Rec({kSignature, "TLabel", "Label1", "Left", {0x03, 0xE8, 0x00}, "Top", {0x02, 0x10},
                                  "Width", {0x03, 0x81, 0x00}, "Height", {0x02, 0x41}, Piece("AutoSize"),
                                  Piece{row.auto_size ? 0x09 : 0x08}, "Caption", {0x06}, Piece(std::string_view(caption)), {0x00}, {0x00}});
        ReadInto(*row.label, record);
        EXPECT_EQ(row.label->Caption(), caption);
        EXPECT_EQ(row.label->Left(), 232);
        EXPECT_EQ(row.label->Top(), 16);
        if (row.auto_size) {
            TSize fit = WidgetSet().TextExtent(*row.label->Font(), caption);
            EXPECT_EQ(row.label->Width(), fit.Width);
            EXPECT_EQ(row.label->Height(), fit.Height);
            EXPECT_NE(row.label->Width(), 129);
        } else {
            EXPECT_EQ(row.label->Width(), 129);
            EXPECT_EQ(row.label->Height(), 65);
        }
    }
}

// A record without font entries leaves a font of the control's own as it is;
// one that gives ParentFont true brings the window's font back by the end of reading.
TEST_F(RecordReaderTest, ParentFontDecidesWhetherTheControlTakesItsWindowsFontAgain) {
    TButton& button = *Form3->Button1;
    button.Font()->SetStyle(StyleBit(fsBold));
    ASSERT_FALSE(button.ParentFont());

    ReadInto(button, WorkedRecord());
    EXPECT_FALSE(button.ParentFont());
    EXPECT_EQ(button.Font()->Style(), StyleBit(fsBold));

    ReadInto(button, WithEntry(WorkedRecord(), Rec({"ParentFont", {0x09}})));
    EXPECT_TRUE(button.ParentFont());
    EXPECT_TRUE(button.Font()->SameAs(*Form3->Font()));
    EXPECT_EQ(EncodeRecord(button), WorkedRecord());

    // Font entries without ParentFont: the font is the control's own from then on.
    ReadInto(button, WithEntry(WorkedRecord(), Rec({"Font.Height", {0x02, 0xEC}})));
    EXPECT_FALSE(button.ParentFont());
    EXPECT_EQ(button.Font()->Height(), -20);
    EXPECT_EQ(button.Font()->Style(), 0);
}

// The restore after a Load that failed while it applied its file: what the
// file set and the control's old record left out (the memo's lines, the
// font's style) goes back to what leaving it out stands for, read from the
// old record alone, without writing out the 8 MB of lines the file brought;
// and the font, which stopped following the window's when its style was set,
// follows it again.
TEST_F(RecordReaderTest, RestoreAfterAFailedApplyGivesBackWhatTheOldRecordLeftOut) {
    TMemo& memo = *Form3->Memo1;
    memo.Lines()->Clear();
    const RecordBytes before = EncodeRecord(memo);
    ASSERT_EQ(FindShortText(before, "Lines.Strings"), std::string::npos);
    ASSERT_EQ(FindShortText(before, "Font.Style"), std::string::npos);
    ASSERT_TRUE(memo.ParentFont());

    RecordBytes lines{0x01};
    const std::string line(80, 'x');
    for (int i = 0; i < 100000; ++i) {
        lines.push_back(0x06);
        const RecordBytes text = Piece(line).Bytes;
        lines.insert(lines.end(), text.begin(), text.end());
    }
    lines.push_back(0x00);
    const RecordBytes file =
        WithEntry(WithEntry(before, Rec({"Lines.Strings", lines})), Rec({"Font.Style", {0x0B}, "fsBold", {0x00}}));
    TControlRecords taken({&memo});
    std::vector<TResolvedRecord> records{ResolvedRecordOf(file, memo)};
    ApplyRecord(records[0]);
    ASSERT_EQ(memo.Lines()->Count(), 100000);
    ASSERT_FALSE(memo.ParentFont());
    const std::vector<TResolvedRecord> touched = PropertiesSetBy(records);
    records.clear();

    PeakHeld peak;
    taken.Restore(touched);
    EXPECT_LE(peak.Beyond(), size_t{1} << 20) << "the state the file brought was written out";
    EXPECT_EQ(memo.Lines()->Count(), 0);
    EXPECT_EQ(memo.Font()->Style(), 0);
    EXPECT_TRUE(memo.ParentFont());
    EXPECT_EQ(EncodeRecord(memo), before);
}

// What a Load keeps of a layout file while it checks it is the records'
// entries as places in the file's bytes: with 10,000 small controls more,
// the heap holds at most three times the file for them, so that the budget
// is not spent and Load reads the file once. A whole value kept for each
// entry took eight and a half times the program's own file, spent the budget
// with the small controls and read their file twice. The controls then take
// the state of the file from those places.
TEST_F(RecordReaderTest, LoadKeepsTheRecordsOfManySmallControlsWithinThreeTimesTheFileAndReadsItOnce) {
    ShowTheTool();
    for (int extras : {0, 10000}) {
        SCOPED_TRACE(std::to_string(extras) + " extra controls");
        std::vector<TButton*> made;
        for (int i = 0; i < extras; ++i) {
            auto* b = new TButton(Form3);
            b->SetName("Extra" + IntToStr(i));
            b->SetParent(Form3);
            made.push_back(b);
        }
        TMemoryStream stream;
        ForEachSavedControl([&](TControl& c) { stream.WriteComponent(c); });
        const size_t file = stream.Bytes().size();
        stream.SetPosition(0);

        const size_t held_before = g_held.load();
        TLayoutPlace place;
        TCheckedLayout checked = CheckLayoutRecords(stream, place);
        const size_t kept = g_held.load() - held_before;
        size_t counted = 0;
        for (const auto& record : checked.Records) counted += KeptBytes(record);
        RecordProperty("kept_per_file_byte_" + std::to_string(extras), std::to_string(double(kept) / double(file)));

        EXPECT_TRUE(checked.Kept) << "the records were let go, and Load reads the file again";
        ASSERT_EQ(checked.Records.size(), SavedControls().size());
        EXPECT_LE(kept, 3 * file) << "kept " << kept << " bytes for a file of " << file;
        EXPECT_LE(counted, kept) << "the budget counts less than the heap holds";

        // The records kept are the file's state: a control moved since is put back.
        TButton& last = extras ? *made.back() : *Form1->Button1;
        const int left = last.Left();
        last.SetLeft(left + 7);
        stream.SetPosition(0);
        ComponentChangeForm->ApplyLayout(stream, place);
        EXPECT_EQ(last.Left(), left);
        for (TButton* b : made) delete b;
        ShowTheTool();
    }
}

// Reading and writing are linear in the record's size: no per-item lookups
// that grow with the list.
TEST_F(RecordReaderTest, RecordsOfTenThousandItemsAreWrittenAndReadQuickly) {
    using Clock = std::chrono::steady_clock;
    constexpr int kItems = 10000;
    TListBox& list = *Form3->ListBox1;
    TMemo& memo = *Form3->Memo1;
    list.Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) list.Items()->Add("Item " + IntToStr(i));
    list.Items()->EndUpdate();
    std::vector<std::string> lines;
    for (int i = 0; i < kItems; ++i) lines.push_back("Line " + IntToStr(i));
    memo.Lines()->SetTexts(lines);

    auto start = Clock::now();
    const RecordBytes list_record = EncodeRecord(list);
    const RecordBytes memo_record = EncodeRecord(memo);
    list.Items()->Clear();
    memo.Lines()->Clear();
    ReadInto(list, list_record);
    ReadInto(memo, memo_record);
    auto elapsed = Clock::now() - start;

    EXPECT_EQ(list.Items()->Count(), kItems);
    EXPECT_EQ(list.Items()->Strings(kItems - 1), "Item 9999");
    EXPECT_EQ(memo.Lines()->Count(), kItems);
    EXPECT_EQ(EncodeRecord(list), list_record);
    EXPECT_EQ(EncodeRecord(memo), memo_record);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 500 * kTimeScale);
}

// Names are looked up through the window's index, never by a walk over its
// components: a window with many controls reads all their records, each one
// renaming its control, in linear time.
TEST_F(RecordReaderTest, ReadingEveryRecordOfAWindowWithTwentyThousandControlsIsLinear) {
    using Clock = std::chrono::steady_clock;
    constexpr int kControls = 20000;
    std::vector<TButton*> buttons;
    for (int i = 0; i < kControls; ++i) {
        auto* b = new TButton(Form3);  // owned by the window, placed nowhere
        b->SetName("Extra" + IntToStr(i));
        buttons.push_back(b);
    }
    TMemoryStream stream;
    auto start = Clock::now();
    for (TButton* b : buttons) stream.WriteComponent(*b);
    auto writing = Clock::now() - start;
    for (int i = 0; i < kControls; ++i) {
        buttons[i]->SetName("Old" + IntToStr(i));
        buttons[i]->SetLeft(1);
    }
    stream.SetPosition(0);
    start = Clock::now();
    for (TButton* b : buttons) stream.ReadComponent(*b);
    auto elapsed = writing + (Clock::now() - start);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(buttons.back()->Name(), "Extra19999");
    EXPECT_EQ(buttons.back()->Left(), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000 * kTimeScale);
}
