// The record's decoder and reader on raw bytes, with one bare button and none
// of the program's windows: every value code, every cut point, every byte
// that does not fit, each with its exact message and offset.

#include "support/RecordBytes.h"
#include "record/Decoder.h"
#include "record/Encoder.h"
#include "record/RecordReader.h"
#include "toolkit/Buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <string>
#include <vector>

// Every allocation of this program is counted, for the rows that must make none.
std::atomic<long> g_allocations{0};

// Counts the call before it allocates. A size of 0 becomes 1 because malloc(0) may return null,
// while operator new has to return a usable pointer or throw.
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array allocation is counted too, and counted once.
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms are replaced along with the plain ones: the memory comes from malloc, so each of
// these ways of giving it back has to end in free.
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// One value alone, as the decoder meets it.
struct TDecoded {
    // May hold views into the decoded bytes, so those bytes have to stay alive and unchanged for
    // as long as this value is looked at.
    TValue Value;
    TValueRead Read = TValueRead::Whole;
    std::optional<TDecodeFault> Fault;
    size_t Position = 0;
};

// Takes the size apart from the bytes so that a test can cut the data short without copying it.
// The fault and the position are read only after Value has run, since they tell how that call
// ended. With `parts` null nobody is asked whether a part is acceptable.
TDecoded DecodeValue(const RecordBytes& bytes, size_t size, const TValueParts* parts = nullptr) {
    TDecoder d(bytes.data(), size);
    TDecoded out;
    out.Read = d.Value(out.Value, parts);
    out.Fault = d.Fault();
    out.Position = d.Position();
    return out;
}

// The length comes from the view, so zero bytes inside the data survive; building a string from a
// plain literal would stop at the first zero.
std::string Bytes(std::string_view s) { return std::string(s); }

// The low n bytes of v, lowest first: Le(300, 4) gives 2C 01 00 00. n may be at most 8, since a
// shift by 64 bits is undefined. A negative number cast to uint64_t keeps its two's complement
// bytes.
RecordBytes Le(uint64_t v, int n) {
    RecordBytes out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

// The bytes of a number as an integer, to be handed to Le. T may be at most 8 bytes wide. A 4-byte
// float fills the first four bytes of `bits`, which are the low ones on a little-endian machine,
// so Le(BitsOf(1.5f), 4) gives 00 00 C0 3F.
template <class T>
uint64_t BitsOf(T number) {
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof number);
    return bits;
}

// A value of each code, with where each of its parts begins: a cut inside a
// part fails at that part's first byte.
struct TValueRow {
    const char* what;
    RecordBytes bytes;
    // Offsets in ascending order starting at 0, as PartCutAt needs. A length and the text it
    // measures are separate parts: 06 02 'h' 'i' has parts at 0, 1 and 2.
    std::vector<size_t> parts;
    std::function<void(const TValue&)> check;
};

// One row for each code from 0x00 to 0x13, with a second one for lists. A plain string handed to
// Rec becomes a length byte followed by its characters, which is why "a" takes up two offsets in
// `parts`. A new row needs its offsets worked out the same way, and the count in the test below
// changed.
std::vector<TValueRow> EveryValueCode() {
    return {
        {"0x00 Null", {0x00}, {0}, [](const TValue& v) { EXPECT_EQ(v.Kind, TValueKind::Null); }},
        {"0x01 List of a text and an integer", Rec({{0x01, 0x06}, "a", {0x02, 0x05, 0x00}}), {0, 1, 2, 3, 4, 5, 6},
         [](const TValue& v) {
             ASSERT_EQ(v.Kind, TValueKind::List);
             // ASSERT leaves only this lambda, so a wrong count skips the indexing below while the
             // loop over the rows goes on.
             ASSERT_EQ(v.Items().size(), 2u);
             EXPECT_EQ(v.Items()[0].Bytes(), "a");
             EXPECT_EQ(v.Items()[1].Integer, 5);
         }},
        // Once an item is no text, the texts after it are items like any other, in their place.
        {"0x01 List of an integer and two texts", Rec({{0x01, 0x02, 0x05, 0x06}, "a", {0x06}, "b", {0x00}}),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         [](const TValue& v) {
             ASSERT_EQ(v.Kind, TValueKind::List);
             ASSERT_EQ(v.Items().size(), 3u);
             EXPECT_EQ(v.Items()[0].Integer, 5);
             EXPECT_EQ(v.Items()[1].Bytes(), "a");
             EXPECT_EQ(v.Items()[2].Bytes(), "b");
         }},
        {"0x02 Int8", {0x02, 0xFF}, {0, 1}, [](const TValue& v) { EXPECT_EQ(v.Integer, -1); }},
        {"0x03 Int16", {0x03, 0x38, 0xFF}, {0, 1}, [](const TValue& v) { EXPECT_EQ(v.Integer, -200); }},
        {"0x04 Int32", {0x04, 0x60, 0x79, 0xFE, 0xFF}, {0, 1}, [](const TValue& v) { EXPECT_EQ(v.Integer, -100000); }},
        {"0x05 Extended", Rec({{0x05}, Le(0x8000000000000000u, 8), {0xFF, 0x3F}}), {0, 1, 9},
         [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Float);
             EXPECT_EQ(v.Float(), 1.0);
             // The ten stored bytes are kept beside the converted number, so the value can be
             // written back exactly and not by way of a double.
             EXPECT_EQ(v.Bytes(), Bytes(std::string_view("\0\0\0\0\0\0\0\x80\xFF\x3F", 10)));
         }},
        {"0x06 String", Rec({{0x06}, "hi"}), {0, 1, 2}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::String);
             EXPECT_EQ(v.Bytes(), "hi");
         }},
        {"0x07 Ident", Rec({{0x07}, "clRed"}), {0, 1, 2}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Ident);
             EXPECT_EQ(v.Bytes(), "clRed");
         }},
        {"0x08 False", {0x08}, {0}, [](const TValue& v) { EXPECT_EQ(v.Kind, TValueKind::False); }},
        {"0x09 True", {0x09}, {0}, [](const TValue& v) { EXPECT_EQ(v.Kind, TValueKind::True); }},
        {"0x0A Binary", {0x0A, 0x03, 0, 0, 0, 'a', 'b', 'c'}, {0, 1, 5}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Binary);
             EXPECT_EQ(v.Bytes(), "abc");
         }},
        {"0x0B Set", Rec({{0x0B}, "fsBold", "fsItalic", {0x00}}), {0, 1, 2, 8, 9, 17}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Set);
             // The members stay in the order of the bytes. The empty name, a single 0x00, closes
             // the set and is no member itself.
             EXPECT_EQ(v.Members(), (std::vector<std::string>{"fsBold", "fsItalic"}));
         }},
        {"0x0C LString", {0x0C, 0x02, 0, 0, 0, 'h', 'i'}, {0, 1, 5}, [](const TValue& v) {
             // The same kind as the short form 0x06; only Code tells the two apart, and the
             // encoder has to bring back the four-byte length.
             EXPECT_EQ(v.Kind, TValueKind::String);
             EXPECT_EQ(v.Bytes(), "hi");
         }},
        {"0x0D Nil", {0x0D}, {0}, [](const TValue& v) { EXPECT_EQ(v.Kind, TValueKind::Nil); }},
        {"0x0E Collection of one item with its order", Rec({{0x0E, 0x02, 0x07, 0x01}, "Text", {0x06}, "a", {0x00, 0x00}}),
         {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13},
         [](const TValue& v) {
             ASSERT_EQ(v.Kind, TValueKind::Collection);
             ASSERT_EQ(v.CollectionItems().size(), 1u);
             // The order is an integer value of its own, 02 07, standing in front of the 0x01 that
             // opens the item's entries.
             EXPECT_EQ(v.CollectionItems()[0].Order.Integer, 7);
             ASSERT_EQ(v.CollectionItems()[0].Entries.size(), 1u);
             EXPECT_EQ(v.CollectionItems()[0].Entries[0].Path, "Text");
             EXPECT_EQ(v.CollectionItems()[0].Entries[0].Value.Bytes(), "a");
         }},
        {"0x0F Single", Rec({{0x0F}, Le(BitsOf(1.5f), 4)}), {0, 1}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Float);
             EXPECT_EQ(v.Float(), 1.5);
             // Four bytes, not eight: the value keeps the width it was stored in, though Float()
             // gives back a wider number.
             EXPECT_EQ(v.Bytes().size(), 4u);
         }},
        {"0x10 Currency", Rec({{0x10}, Le(25000, 8)}), {0, 1}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Currency);
             // The stored integer is expected as it stands, with no scaling.
             EXPECT_EQ(v.Integer, 25000);
         }},
        {"0x11 Date", Rec({{0x11}, Le(BitsOf(2.25), 8)}), {0, 1}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Date);
             EXPECT_EQ(v.Float(), 2.25);
         }},
        {"0x12 WString", {0x12, 0x01, 0, 0, 0, 0x41, 0x00}, {0, 1, 5}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::WideString);
             // The length in the record counts units of two bytes, so a length of 1 yields two
             // bytes here, the second of them zero.
             EXPECT_EQ(v.Bytes(), Bytes(std::string_view("A\0", 2)));
         }},
        {"0x13 Int64", Rec({{0x13}, Le(uint64_t(-5000000000LL), 8)}), {0, 1}, [](const TValue& v) {
             EXPECT_EQ(v.Kind, TValueKind::Int64);
             EXPECT_EQ(v.Integer, -5000000000LL);
         }},
    };
}

// Where a cut at `cut` bytes fails: the part it falls in begins there.
size_t PartCutAt(const std::vector<size_t>& parts, size_t cut) {
    // The last offset not beyond the cut wins, which is right only for ascending offsets. With
    // parts {0, 1, 9}, a cut at 5 gives 1, as the part begun at 1 is incomplete; a cut at 9 gives
    // 9, as that part has no byte at all.
    size_t at = 0;
    for (size_t p : parts)
        if (p <= cut) at = p;
    return at;
}

TEST(RecordDecoderTest, EveryValueCodeDecodesWholeAndKeepsItsCode) {
    std::vector<TValueRow> rows = EveryValueCode();
    ASSERT_EQ(rows.size(), 21u);  // 0x00 to 0x13, every code the format has, lists twice
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordBytes bytes = Rec({row.bytes, {0xEE}});  // a byte after the value is not read
        TDecoded d = DecodeValue(bytes, bytes.size());
        // Stops the test here on a failed read, as the checks below look inside the value.
        ASSERT_EQ(d.Read, TValueRead::Whole);
        EXPECT_FALSE(d.Fault);
        EXPECT_EQ(d.Position, row.bytes.size());
        // The kind alone would not do: several codes share one, and the way back to bytes depends
        // on the code.
        EXPECT_EQ(d.Value.Code, row.bytes[0]);
        row.check(d.Value);
        EXPECT_EQ(EncodeValue(d.Value), row.bytes) << "written back in the very same form";
    }
}

TEST(RecordDecoderTest, EveryValueCutAtEveryPointFailsAtThePartItEndsIn) {
    for (const auto& row : EveryValueCode()) {
        // The full length is left out, since there the value decodes whole. A cut of 0 is included
        // and fails at offset 0, where the code itself is missing.
        for (size_t cut = 0; cut < row.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(row.what) + ", cut after " + std::to_string(cut) + " bytes");
            TDecoded d = DecodeValue(row.bytes, cut);
            EXPECT_EQ(d.Read, TValueRead::Faulted);
            ASSERT_TRUE(d.Fault);
            EXPECT_STREQ(d.Fault->Message, "Stream read error");
            EXPECT_EQ(d.Fault->Offset, PartCutAt(row.parts, cut));
        }
    }
}

TEST(RecordDecoderTest, EveryByteThatIsNoValueCodeIsRefusedAtItsOffset) {
    // An int counter, because a uint8_t would wrap from 0xFF to 0 and the loop would never end.
    for (int code = 0x14; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        // The code is tried alone and as a list item. In the second form 01 opens the list and 02
        // 00 is a whole integer item, so the unknown code stands at offset 3.
        for (const RecordBytes& bytes : {RecordBytes{uint8_t(code)}, RecordBytes{0x01, 0x02, 0x00, uint8_t(code), 0x00}}) {
            TDecoded d = DecodeValue(bytes, bytes.size());
            ASSERT_TRUE(d.Fault);
            EXPECT_STREQ(d.Fault->Message, "Invalid property value");
            EXPECT_EQ(d.Fault->Offset, bytes.size() == 1 ? 0u : 3u);
        }
    }
}

TEST(RecordDecoderTest, UnfitStructureIsRefusedAtTheByteThatDoesNotFit) {
    struct Row {
        const char* what;
        RecordBytes bytes;
        const char* message;
        size_t offset;
    };
    RecordBytes nested_collections;
    // Each pass appends four bytes, 0E 01 01 'A': a collection, its first item, and an entry path
    // whose value comes next. After 17 passes there are 68 bytes, so the 0x0E added in the row is
    // the 18th collection and is refused at offset 68. The list row works alike: its 18th 0x01
    // stands at offset 17.
    for (int i = 0; i < 17; ++i) nested_collections = Rec({nested_collections, {0x0E, 0x01}, "A"});
    // In the two length rows the fault lies at offset 5, where the text should begin, and not at
    // the length, which was itself read whole. The wide text asks for one unit of two bytes and
    // finds only one byte.
    const Row rows[] = {
        {"lists nested 17 deep", Rec({RecordBytes(18, 0x01), RecordBytes(18, 0x00)}), "Invalid property value", 17},
        {"collection item that is not a list", {0x0E, 0x06, 0x00}, "Invalid property value", 1},
        {"collection item whose order is not followed by a list", {0x0E, 0x02, 0x05, 0x06}, "Invalid property value", 3},
        {"collections nested 17 deep", Rec({nested_collections, {0x0E}}), "Invalid property value", 68},
        {"length of a long text past the data", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, "Stream read error", 5},
        {"wide text whose units pass the data", {0x12, 0x01, 0, 0, 0, 0x41}, "Stream read error", 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TDecoded d = DecodeValue(row.bytes, row.bytes.size());
        ASSERT_TRUE(d.Fault);
        EXPECT_STREQ(d.Fault->Message, row.message);
        EXPECT_EQ(d.Fault->Offset, row.offset);
    }
}

// Parts that take texts and one set member only.
class TextsAndBold final : public TValueParts {
public:
    // Goes by kind, so short and long texts are both taken, while an identifier is not.
    bool TakesListItem(TValueKind kind) const override { return kind == TValueKind::String; }
    bool TakesSetMember(std::string_view name) const override {
        // Counts the questions, so the test can tell that they stop after the first refusal.
        ++asked;
        return name == "fsBold";
    }
    // Refuses items, not the collection itself: an empty one has nothing to refuse and still reads
    // whole.
    bool TakesCollectionItems() const override { return false; }
    // Mutable because the question that counts is a const method.
    mutable int asked = 0;
};

// A refused part is not kept, and the rest of its value is read through: a
// fault there still counts, and comes before the refusal.
TEST(RecordDecoderTest, ValueRefusedInAPartIsReadThroughKeepingNothing) {
    struct Row {
        const char* what;
        RecordBytes bytes;
        TValueRead read;
        size_t position;  // after the value, or the fault's offset
    };
    // Positions follow from the bytes. The refused set is 1 + 7 + 7 + 7 + 1 = 23 long, all of it
    // read. In the cut set the length 5 at offset 8 is followed by just three bytes (02 'f' 's'),
    // so the fault is at 9, where that name begins, and it outranks the refusal of "fsWide".
    const Row rows[] = {
        {"set of a taken member", Rec({{0x0B}, "fsBold", {0x00}}), TValueRead::Whole, 9},
        {"set with a member refused", Rec({{0x0B}, "fsBold", "fsWide", "fsBold", {0x00}}), TValueRead::Refused, 23},
        {"set with a member refused, then cut", Rec({{0x0B}, "fsWide", {0x05}, "fs"}), TValueRead::Faulted, 9},
        {"list of texts", Rec({{0x01, 0x06}, "a", {0x06}, "b", {0x00}}), TValueRead::Whole, 8},
        {"list with an integer", Rec({{0x01, 0x06}, "a", {0x02, 0x01, 0x06}, "b", {0x00}}), TValueRead::Refused, 10},
        {"list with an integer, then an unknown code", Rec({{0x01, 0x02, 0x01, 0x14, 0x00}}), TValueRead::Faulted, 3},
        {"collection with an item", Rec({{0x0E, 0x01}, "A", {0x09, 0x00, 0x00}}), TValueRead::Refused, 7},
        {"empty collection", {0x0E, 0x00}, TValueRead::Whole, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TextsAndBold parts;
        TDecoded d = DecodeValue(row.bytes, row.bytes.size(), &parts);
        EXPECT_EQ(d.Read, row.read);
        EXPECT_EQ(d.Fault ? d.Fault->Offset : d.Position, row.position);
        // In the set of three members "fsBold" and "fsWide" are asked about, and the second
        // "fsBold" no longer is.
        EXPECT_LE(parts.asked, 2) << "nothing is asked once the value is refused";
        if (row.read != TValueRead::Whole) {
            EXPECT_TRUE(d.Value.Items().empty() && d.Value.CollectionItems().empty());
        }
    }
}

// A bare button, owned by nothing: the control that the reader's rows read into.
class RecordReaderOnBytesTest : public ::testing::Test {
protected:
    RecordReaderOnBytesTest() { button_.SetName("Button1"); }
    TButton button_{nullptr};
    // Answers that every name is free, so the name in the record is used without a suffix.
    TNameTaken no_name_taken_ = [](const std::string&) { return false; };
};

// Where the worked record's parts begin, each entry found by its name: a cut
// fails at the part it falls in, and names the entry when it falls in a value.
struct TWorkedParts {
    // The header's parts: the signature at 0, the class name's length at 4 and its text at 5, the
    // component name's length at 12 and its text at 13. The entries begin at 20.
    std::vector<size_t> parts{0, 4, 5, 12, 13};
    struct Value {
        std::string path;
        // The value covers from its code at `from` up to, but not including, `to`.
        size_t from, to;
    };
    std::vector<Value> values;

    TWorkedParts() {
        const RecordBytes worked = WorkedRecord();
        // Has to follow the order of the entries in the record: the offsets are appended as they
        // are found, and each value is taken to end where the next path begins.
        const char* paths[] = {"Left", "Top", "Width", "Height", "Caption", "TabOrder"};
        for (const char* path : paths) {
            size_t p = FindShortText(worked, path);
            // Past the length byte and the path's characters, which is where the value's code
            // stands.
            size_t v = p + 1 + std::strlen(path);
            parts.insert(parts.end(), {p, p + 1, v, v + 1});
            // A short text has one part more, as its length byte at v + 1 is followed by the
            // characters at v + 2.
            if (worked[v] == 0x06) parts.push_back(v + 2);
            values.push_back({path, v, 0});
        }
        for (size_t i = 0; i < values.size(); ++i)
            values[i].to = i + 1 < values.size() ? FindShortText(worked, values[i + 1].path) : worked.size() - 2;
        // The first zero ends the entries, the second the child records; each can be cut off by
        // itself.
        parts.insert(parts.end(), {worked.size() - 2, worked.size() - 1});
    }
    // A cut exactly at `from` already names the entry, because its path has been read whole and
    // only the value is missing. A cut at `to` falls on the next path's length, where no entry is
    // known yet, so the message is bare.
    std::string MessageAt(size_t cut) const {
        for (const auto& v : values)
            if (cut >= v.from && cut < v.to) return "Error reading Button1." + v.path + ": Stream read error";
        return "Stream read error";
    }
};

TEST_F(RecordReaderOnBytesTest, WorkedRecordCutAtEveryOffsetFailsWithItsMessageAndOffset) {
    const RecordBytes worked = WorkedRecord();
    const TWorkedParts parts;
    const RecordBytes before = EncodeRecord(button_);
    int wrapped = 0;
    for (size_t cut = 0; cut < worked.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const std::string message = parts.MessageAt(cut);
        // Adds one for each cut that names an entry; the sum is checked after the loop, so that a
        // MessageAt that never named one could not pass unnoticed.
        wrapped += message != "Stream read error";

        TDecodedFile file = DecodeRecords(worked.data(), cut);
        if (cut == 0) {
            EXPECT_FALSE(file.Failure) << "no bytes: no record";
            continue;
        }
        ASSERT_TRUE(file.Failure);
        EXPECT_EQ(file.Failure->Message, message);
        EXPECT_EQ(file.Failure->Offset, PartCutAt(parts.parts, cut));
        // The header is 20 bytes long: 4 for the signature and 8 for each of the two names with
        // its length byte.
        EXPECT_EQ(file.Failure->InHeader, cut < 20);

        size_t consumed = 0;
        try {
            // The same cut goes through the reader that throws, which has to give the same message
            // as the decoder that reports.
            ReadRecord(worked.data(), cut, button_, no_name_taken_, consumed);
            ADD_FAILURE() << "read a cut record";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // A failed read leaves the button as it was, even when entries before the cut were whole
        // and valid.
        EXPECT_EQ(EncodeRecord(button_), before);
    }
    // The lengths of the six values, code included, in the order of the paths. Caption's 9 are a
    // code, a length and seven characters. Each byte of a value gives one cut that names its
    // entry.
    EXPECT_EQ(wrapped, 3 + 3 + 3 + 2 + 9 + 2);
}

// The first failure that reading entry by entry meets is the one raised,
// whatever follows it in the bytes.
TEST_F(RecordReaderOnBytesTest, FirstFailureMetEntryByEntryIsTheOneRaised) {
    const RecordBytes worked = WorkedRecord();
    const size_t end = worked.size() - 2;
    // Puts entries after the record's own and closes it again, so the result is whole. Rows that
    // need a cut leave out the two zeros.
    auto with = [&](const RecordBytes& entries) { return Rec({Slice(worked, 0, end), entries, {0x00, 0x00}}); };
    // Replaces bytes 12 to 19, the name with its length byte. "1Button" is as long as the name it
    // replaces, so `left` below still points at the right byte.
    auto named = [&](std::string_view name) { return Rec({Slice(worked, 0, 12), Piece(name), Slice(worked, 20, worked.size())}); };
    // The offset of Left's value code: one length byte and four characters after the entry's
    // start.
    const size_t left = FindShortText(worked, "Left") + 5;
    struct Row {
        const char* what;
        RecordBytes bytes;
        std::string message;
    };
    // Most rows hold two failures, and the message tells which one was met first. Font.Charset is
    // given 00 01, which is 256 and out of range, before a path "Top" that has no value. Within a
    // single value the bytes come first: the cut set reports the read error and not its refused
    // member.
    const Row rows[] = {
        {"wrong signature before anything", Replaced(worked, 0, 1, {0x55}), "Invalid stream format"},
        {"a bad name before a refused entry", Replaced(named("1Button"), left, left + 1, {0x14}),
         "''1Button'' is not a valid component name"},
        {"a missing property before a cut", Rec({Slice(worked, 0, end), "Colour", {0x03, 0x01}}),
         "Error reading Button1.Colour: Property does not exist"},
        {"a refused kind before a huge length", with(Rec({"Caption", {0x12, 0xFF, 0xFF, 0xFF, 0xFF}})),
         "Error reading Button1.Caption: Invalid property value"},
        {"a refused set member before a cut in the same set: the bytes fail first",
         Rec({Slice(worked, 0, end), "Font.Style", {0x0B}, "fsWide", {0x05}, "fs"}),
         "Error reading Button1.Font.Style: Stream read error"},
        {"a refused set member, the set whole", with(Rec({"Font.Style", {0x0B}, "fsWide", {0x00}})),
         "Error reading Button1.Font.Style: Invalid property value"},
        {"a value out of range before a cut", Rec({Slice(worked, 0, end), "Font.Charset", {0x03, 0x00, 0x01}, "Top"}),
         "Error reading Button1.Font.Charset: Invalid property value"},
        {"a refused entry before child records",
         Rec({Slice(worked, 0, end), "Colour", {0x02, 0x01, 0x00}, "TButton", "Inner", {0x00, 0x00, 0x00}}),
         "Error reading Button1.Colour: Property does not exist"},
        {"child records", Rec({Slice(worked, 0, end + 1), "TButton", "Inner", {0x00, 0x00, 0x00}}),
         "Button1: a control record cannot hold the records of other controls"},
    };
    const RecordBytes before = EncodeRecord(button_);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        size_t consumed = 0;
        try {
            ReadRecord(row.bytes.data(), row.bytes.size(), button_, no_name_taken_, consumed);
            ADD_FAILURE() << "read a refused record";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), row.message);
        }
        EXPECT_EQ(EncodeRecord(button_), before);
    }
}

// Whether a name is taken is asked of the one who reads, never of the
// program: a taken name gains "_1", "_2" ..., and the messages use it.
TEST_F(RecordReaderOnBytesTest, NameTakenIsAskedOfTheReader) {
    const RecordBytes worked = WorkedRecord();
    std::vector<std::string> asked;
    // Takes two names, so the search has to go past "_1", and notes each question in order.
    TNameTaken taken = [&](const std::string& name) {
        asked.push_back(name);
        return name == "Button1" || name == "Button1_1";
    };
    size_t consumed = 0;
    TResolvedRecord read = ReadRecord(worked.data(), worked.size(), button_, taken, consumed);
    EXPECT_EQ(read.Name, "Button1_2");
    // Each candidate is asked about once, and the asking stops at the first free name.
    EXPECT_EQ(asked, (std::vector<std::string>{"Button1", "Button1_1", "Button1_2"}));
    EXPECT_EQ(consumed, worked.size());
    EXPECT_EQ(read.Entries.size(), 6u);

    // Swaps the code of Left's value for 0x14, which is no value code, leaving the rest of the
    // record as it was.
    const RecordBytes damaged = Replaced(worked, FindShortText(worked, "Left") + 5, FindShortText(worked, "Left") + 6, {0x14});
    try {
        ReadRecord(damaged.data(), damaged.size(), button_, taken, consumed);
        ADD_FAILURE() << "read a damaged record";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Error reading Button1_2.Left: Invalid property value");
    }
    // Applies the record read before the damaged one, whose failure must not have disturbed it.
    ApplyRecord(read);
    EXPECT_EQ(button_.Name(), "Button1_2");
    EXPECT_EQ(button_.Left(), 240);
}

// The common values of a record (an integer, a text, a name, a truth) are
// read and checked as views into the record's bytes, with no allocation.
TEST_F(RecordReaderOnBytesTest, CommonValueIsCheckedInPlaceAllocatingNothing) {
    struct Row {
        const char* what;
        const char* path;
        RecordBytes bytes;
        // True where the value has text of its own in the record, so that the address of its bytes
        // can be checked.
        bool viewsBytes;
    };
    const Row rows[] = {
        {"integer", "Left", {0x03, 0xF0, 0x00}, false},
        {"text", "Caption", Rec({{0x06}, "Button1"}), true},
        {"long text", "Caption", Rec({{0x0C}, Le(300, 4), RecordBytes(300, 'x')}), true},
        {"identifier", "Font.Color", Rec({{0x07}, "clRed"}), true},
        {"truth", "Visible", {0x08}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The property and its parts are looked up before the counter is read, so that whatever
        // they allocate is not charged to the decoding.
        const TPropInfo& prop = *ResolvePath(button_, row.path).second;
        TPartsOf parts(prop);
        const long before = g_allocations;
        TDecoder d(row.bytes.data(), row.bytes.size());
        TValue value;
        TValueRead read = d.Value(value, &parts);
        CheckFound(prop, value);
        // Taken before the first assertion, as the test library may allocate for its own use.
        const long made = g_allocations - before;
        ASSERT_EQ(read, TValueRead::Whole);
        EXPECT_EQ(made, 0);
        if (row.viewsBytes) {
            // In these rows the text is the last thing in the bytes, so a view has to begin its
            // own length before the end. The count alone would miss a copy of a short text, which
            // a std::string can hold without allocating.
            const char* end = reinterpret_cast<const char*>(row.bytes.data() + row.bytes.size());
            EXPECT_EQ(value.Bytes().data(), end - value.Bytes().size()) << "a view into the record";
        }
    }
}

// A value kept holds its own bytes, in its items too, and outlives the
// record; a copy holds its own as well.
TEST(RecordValueTest, KeptValueOutlivesItsRecord) {
    struct Row {
        const char* what;
        RecordBytes bytes;
    };
    const Row rows[] = {
        {"short text, held inside the value", Rec({{0x06}, "Button1"})},
        {"long text, held apart", Rec({{0x0C}, Le(300, 4), RecordBytes(300, 'x')})},
        {"number, its bytes", {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"list of texts and names", Rec({{0x01, 0x06}, "a", {0x02, 0x05, 0x07}, "clRed", {0x00}})},
        {"collection", Rec({{0x0E, 0x01}, "Text", {0x0C}, Le(20, 4), RecordBytes(20, 'y'), {0x00, 0x00}})},
        {"wide text", Rec({{0x12}, Le(2, 4), {'a', 0, 'b', 0}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A copy to be overwritten, while row.bytes stays whole as the expected result.
        RecordBytes record = row.bytes;
        TValue kept, copied;
        {
            TDecoder d(record.data(), record.size());
            TValue read;
            ASSERT_EQ(d.Value(read), TValueRead::Whole);
            // Copied while `read` may still view the record, and never told to Keep, so this shows
            // that copying alone gives a value its own bytes.
            copied = read;
            kept = std::move(read);
            // The move may carry views along; Keep is what makes the value independent, so it has
            // to run while the record is still intact.
            kept.Keep();
        }
        // Overwrites the record instead of freeing it: a view left anywhere, nested items
        // included, would show up as 0xEE in the encoded bytes, with no read of freed memory.
        std::fill(record.begin(), record.end(), 0xEE);
        EXPECT_EQ(EncodeValue(kept), row.bytes);
        EXPECT_EQ(EncodeValue(copied), row.bytes);
    }
}

}  // namespace
