// The proof that the bench's anchors do the work of what they are compared
// with: the anchor's record reader reads back all that its writer wrote, and
// each action's timed region holds the same steps on both sides.

#include "AnchorRecordCodec.h"
#include "BenchProgram.h"
#include "StepMeasures.h"
#include "StepTrace.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"
#include "toolkit/qt/Platform.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <functional>

namespace {

// Writes r with the anchor's writer and reads the bytes back with its reader. The two flags tell
// different things: read is the reader's own verdict, atEnd whether it took every byte, since a
// reader may succeed and still stop early.
TComponentRecord RoundTrip(const TComponentRecord& r, bool& read, bool& atEnd) {
    QByteArray bytes = AnchorRecordBytes(r);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    TComponentRecord back;
    read = ReadAnchorRecord(in, back);
    atEnd = in.atEnd();
    return back;
}

// The value under test stands between two plain integers, so a reader that takes a byte too many
// or too few for it goes wrong on Top or at the end of the record.
TComponentRecord WithValue(TValue v) {
    TComponentRecord r;
    r.ClassName = "TButton";
    r.Name = "Button1";
    r.Entries.push_back({"Left", TValue::Int(240)});
    r.Entries.push_back({"Value", std::move(v)});
    r.Entries.push_back({"Top", TValue::Int(224)});
    return r;
}

TValue Kind(TValueKind kind, int64_t integer = 0, std::string text = {}) {
    TValue v = TValue::Of(kind);
    v.Integer = integer;
    v.SetBytes(text);
    return v;
}

TValue ListOf(std::vector<TValue> items) {
    TValue list = TValue::Of(TValueKind::List);
    for (auto& item : items) AddListItem(list, std::move(item));
    return list;
}

// One item pairs a null with two named values, the other an integer with none, so both parts of an
// item are tried with and without content.
TValue Collection() {
    TValue c = TValue::Of(TValueKind::Collection);
    c.MutableCollectionItems().push_back({TValue::Of(TValueKind::Null), {{"Width", TValue::Int(50)}, {"Text", TValue::Str("a")}}});
    c.MutableCollectionItems().push_back({TValue::Int(7), {}});
    return c;
}

// Record is a function so that the values are built when a test asks for them, not while the table
// is set up at program start.
struct CodecRow {
    const char* Name;
    std::function<TComponentRecord()> Record;
};

// The first three integer rows are the lowest values of one, two and four signed bytes; INT64_MIN
// lies beyond them all. The 70000 characters exceed what a length of one byte (255) or two bytes
// (65535) can count. Strings with zero bytes inside pass their length, as a bare literal would end
// at the first zero.
const CodecRow kCodecRows[] = {
    {"IntegerOfOneByte", [] { return WithValue(TValue::Int(-128)); }},
    {"IntegerOfTwoBytes", [] { return WithValue(TValue::Int(-32768)); }},
    {"IntegerOfFourBytes", [] { return WithValue(TValue::Int(INT32_MIN)); }},
    {"IntegerWiderThanFourBytes", [] { return WithValue(TValue::Int(INT64_MIN)); }},
    {"Int64ThatFitsOneByte", [] { return WithValue(Kind(TValueKind::Int64, 5)); }},
    {"Int64OfEightBytes", [] { return WithValue(Kind(TValueKind::Int64, INT64_MAX)); }},
    {"Currency", [] { return WithValue(Kind(TValueKind::Currency, -123456789)); }},
    {"FloatWithItsBytes", [] { TValue v = Kind(TValueKind::Float, 0, std::string("\x01\x02\0\x04", 4)); v.SetFloat(2.5); return WithValue(v); }},
    {"Date", [] { TValue v = Kind(TValueKind::Date, 0, "12345678"); v.SetFloat(-1e300); return WithValue(v); }},
    {"EmptyString", [] { return WithValue(TValue::Str("")); }},
    {"StringLongerThanALengthByte", [] { return WithValue(TValue::Str(std::string(70000, 'x'))); }},
    {"Big5String", [] { return WithValue(TValue::Str("\xb3\x6f\xac\x4f")); }},
    {"Ident", [] { return WithValue(TValue::Ident("clBtnFace")); }},
    {"BinaryWithZeros", [] { return WithValue(Kind(TValueKind::Binary, 0, std::string("\0\xff\0", 3))); }},
    {"WideString", [] { return WithValue(Kind(TValueKind::WideString, 0, std::string("a\0b\0", 4))); }},
    {"EmptySet", [] { return WithValue(TValue::Of(TValueKind::Set)); }},
    {"SetOfMembers", [] { TValue v = TValue::Of(TValueKind::Set); v.MutableMembers() = {"fsBold", "fsItalic"}; return WithValue(v); }},
    {"ListOfTexts", [] { return WithValue(ListOf({TValue::Str("Memo1"), TValue::Str(""), TValue::Str("line")})); }},
    {"ListOfTextsAndOthers", [] { return WithValue(ListOf({TValue::Str("a"), TValue::Int(300), ListOf({TValue::Bool(true)})})); }},
    {"EmptyList", [] { return WithValue(TValue::Of(TValueKind::List)); }},
    {"Collection", [] { return WithValue(Collection()); }},
    {"NullNilTrueFalse", [] {
         TComponentRecord r = WithValue(TValue::Of(TValueKind::Null));
         r.Entries.push_back({"A", TValue::Of(TValueKind::Nil)});
         r.Entries.push_back({"B", TValue::Bool(true)});
         r.Entries.push_back({"C", TValue::Bool(false)});
         return r;
     }},
    {"FlagsChildPositionAndChildren", [] {
         TComponentRecord r = WithValue(TValue::Int(1));
         r.HasFlags = true;
         r.Flags = 2;
         r.ChildPosition = TValue::Int(3);
         r.Children.push_back(WithValue(TValue::Str("child")));
         return r;
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CodecRow's namespace; a
// failure then shows the row's name rather than its raw bytes.
void PrintTo(const CodecRow& row, std::ostream* out) { *out << row.Name; }

class AnchorCodecRows : public testing::TestWithParam<CodecRow> {};

TEST_P(AnchorCodecRows, ReaderReadsBackAllThatTheWriterWrote) {
    TComponentRecord r = GetParam().Record();
    bool read = false, atEnd = false;
    TComponentRecord back = RoundTrip(r, read, atEnd);
    EXPECT_TRUE(read);
    EXPECT_TRUE(atEnd) << "the reader stopped before the end of what was written";
    EXPECT_EQ(DescribeRecord(back), DescribeRecord(r));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Values, AnchorCodecRows, testing::ValuesIn(kCodecRows),
                         [](const testing::TestParamInfo<CodecRow>& row) { return std::string(row.param.Name); });

TEST(AnchorCodec, RecordCutShortAnywhereIsRefused) {
    TComponentRecord r = WithValue(ListOf({TValue::Str("a"), TValue::Int(70000), Collection()}));
    QByteArray whole = AnchorRecordBytes(r);
    // Tries every proper prefix, from no bytes to all but the last one. The full length is left
    // out, as that one has to succeed.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        QByteArray cut = whole.left(n);
        QDataStream in(cut);
        in.setByteOrder(QDataStream::LittleEndian);
        TComponentRecord back;
        EXPECT_FALSE(ReadAnchorRecord(in, back)) << "read whole from the first " << n << " of " << whole.size() << " bytes";
    }
}

// The program and the anchor, started once for the tests that need them.
class BenchProof : public testing::Test {
protected:
    // GoogleTest calls this once before the first BenchProof test and the teardown after the last,
    // so the tests share one running program and find it as the previous test left it.
    static void SetUpTestSuite() { StartBenchProgram(); }
    static void TearDownTestSuite() { StopBenchProgram(); }
};

TEST_F(BenchProof, EveryRecordOfTheProgramReadsBackWhole) {
    std::vector<TControl*> controls = SavedControls();
    // Pins the count, so that the loop cannot pass by walking over fewer controls or none.
    ASSERT_EQ(controls.size(), 32u);
    for (TControl* c : controls) {
        std::vector<uint8_t> bytes = EncodeRecord(*c);
        size_t consumed = 0;
        TComponentRecord r = DecodeRecord(bytes.data(), bytes.size(), *c, FormNamed, consumed);
        ASSERT_GE(r.Entries.size(), 1u) << c->Name();
        bool read = false, atEnd = false;
        TComponentRecord back = RoundTrip(r, read, atEnd);
        EXPECT_TRUE(read) << c->Name();
        EXPECT_TRUE(atEnd) << c->Name();
        EXPECT_EQ(DescribeRecord(back), DescribeRecord(r)) << c->Name();
    }
}

// Goes by address, because titles cannot tell the sides apart: the steps are expected to paint
// windows of the same titles on both.
bool IsAnchorWindow(const QWidget* w) {
    BenchProgram& b = Bench();
    return w == b.AnchorMain->Window.get() || w == b.AnchorTool->Window.get() || w == b.AnchorSample->Window.get();
}

// Before and After hold the side's State text around the step. The side's own Before is something
// else: a preparation that runs ahead of the timed region.
struct StepSeen {
    std::vector<std::string> Inputs;
    std::set<std::string> Painted;
    std::string Before, After;
};

// A few steps of one side, each traced over its timed region alone.
std::vector<StepSeen> Trace(const StepSide& side, bool anchor, const std::string& measure) {
    side.Ready();
    StepTrace trace;
    std::vector<StepSeen> seen;
    for (int i = 0; i < 4; ++i) {
        if (side.Before) side.Before();
        StepSeen step;
        step.Before = side.State();
        // Drops what the preparation and State gave rise to, so that the lists hold the events of
        // TimedStep alone.
        trace.Clear();
        TimedStep(side, i);
        step.Inputs = trace.Inputs;
        step.Painted = trace.Painted;
        step.After = side.State();
        for (const QWidget* w : trace.PaintedWindows)
            EXPECT_EQ(IsAnchorWindow(w), anchor) << measure << ": a step painted a window of the other side";
        // Nothing the step asked for is left to the event loop after the timed region.
        trace.Clear();
        // QWidget::update() leaves the painting to the event loop, so a repaint that the step only
        // asked for would take place in this call and fill Painted.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(trace.Painted.empty()) << measure << (anchor ? " (anchor)" : " (Morvane)") << ", step " << i
                                           << ": painted after its timed region";
        seen.push_back(step);
    }
    return seen;
}

std::string Joined(const std::set<std::string>& s) {
    std::string out;
    for (const auto& x : s) out += x + "; ";
    return out;
}

// For each measure the four Morvane steps run before the anchor's four, and the pairs are then
// compared by index. Inputs must match in number and order; Painted is a set, so a window painted
// twice counts once.
TEST_F(BenchProof, EachActionTimesTheSameStepsOnBothSides) {
    for (const StepMeasure& m : StepMeasures()) {
        std::vector<StepSeen> morvane = Trace(m.Morvane, false, m.Name);
        std::vector<StepSeen> anchor = Trace(m.Anchor, true, m.Name);
        for (size_t i = 0; i < morvane.size(); ++i) {
            SCOPED_TRACE(m.Name + ", step " + std::to_string(i));
            EXPECT_EQ(morvane[i].Inputs, anchor[i].Inputs);
            EXPECT_EQ(Joined(morvane[i].Painted), Joined(anchor[i].Painted));
            // The handler ran on both sides, and did the same.
            EXPECT_NE(morvane[i].Before, morvane[i].After);
            EXPECT_EQ(morvane[i].Before, anchor[i].Before);
            EXPECT_EQ(morvane[i].After, anchor[i].After);
            if (m.Name != "close_tool") {
                EXPECT_FALSE(morvane[i].Painted.empty());
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Qt reads the platform when its application object is made, so the default has to be in place
    // before StartQt. A value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    StartQt(argc, argv);
    int failed = RUN_ALL_TESTS();
    // The suite's teardown has run inside RUN_ALL_TESTS by now, so the bench program is stopped
    // before Qt is.
    StopQt();
    return failed;
}
