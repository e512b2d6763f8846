/*
 * Registers pairs of benchmarks, one side running the program's own code and the other a floor for
 * the same work, and measures the heap that a layout check keeps. RegisterMeasures starts the
 * program and fills g_decoded before it registers anything; the benchmarks run later and read that
 * vector, so TearDownMeasures must come after them. Each registered wrapper sets g_count just
 * before its measure runs, and the measures of Save, Load and control making take their number of
 * extra buttons from it. The "per" counter tells RunCollector how many operations one iteration
 * held.
 */
#include "Measures.h"

#include "AnchorRecordCodec.h"
#include "BenchProgram.h"
#include "StepMeasures.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The records of the program's controls, as read back.
std::vector<TComponentRecord> g_decoded;
// The number of extra controls of the measure that runs.
int g_count = 0;

// click() runs the connected handlers before it returns, so the caller's timing covers them. The
// cast is unchecked: pass only controls whose widget is a QAbstractButton.
void Press(const TControl& button) { static_cast<QAbstractButton*>(WidgetOf(button))->click(); }

// ---- the measures -----------------------------------------------------------------------------

void EncodeMorvane(benchmark::State& state) {
    std::vector<TControl*> controls = SavedControls();
    for (auto _ : state)
        for (TControl* c : controls) benchmark::DoNotOptimize(EncodeRecord(*c));
    // One iteration encodes every saved control, so the time is divided by their number: 80 µs
    // over 40 controls counts as 2 µs a record.
    state.counters["per"] = static_cast<double>(controls.size());
}

// Works on the records in g_decoded, which come from the same saved controls that EncodeMorvane
// encodes, so both sides handle the same data.
void EncodeAnchor(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& r : g_decoded) benchmark::DoNotOptimize(AnchorRecordBytes(r).data());
    state.counters["per"] = static_cast<double>(g_decoded.size());
}

void DecodeMorvane(benchmark::State& state) {
    std::vector<TControl*> controls = SavedControls();
    std::vector<std::vector<uint8_t>> records;
    // Encoded once, ahead of the timed loop; records[i] belongs to controls[i], and the loop below
    // relies on the two lists keeping the same order.
    for (TControl* c : controls) records.push_back(EncodeRecord(*c));
    for (auto _ : state)
        for (size_t i = 0; i < controls.size(); ++i) {
            size_t consumed = 0;
            benchmark::DoNotOptimize(ReadRecord(records[i].data(), records[i].size(), *controls[i], FormNamed, consumed));
        }
    state.counters["per"] = static_cast<double>(controls.size());
}

void DecodeAnchor(benchmark::State& state) {
    std::vector<QByteArray> records;
    for (const auto& r : g_decoded) records.push_back(AnchorRecordBytes(r));
    // One record is reused for every read, so its construction is not timed.
    TComponentRecord read;
    for (auto _ : state)
        for (const QByteArray& bytes : records) {
            QDataStream in(bytes);
            // QDataStream reads big-endian unless told otherwise.
            in.setByteOrder(QDataStream::LittleEndian);
            // A run marked with an error is left out of the figures by RunCollector.
            if (!ReadAnchorRecord(in, read)) state.SkipWithError("the anchor could not read its own record");
            benchmark::DoNotOptimize(read.Entries.data());
        }
    state.counters["per"] = static_cast<double>(records.size());
}

// The program's texts that hold Chinese characters, and one that is plain ASCII.
std::vector<std::string> Captions() {
    return {Form1->Label1->Caption(), Form1->Button2->Caption(), Form1->Button3->Caption(), "Button1 is at (240, 224)"};
}

void Big5Morvane(benchmark::State& state) {
    std::vector<std::string> texts = Captions();
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(ToBig5(FromBig5(t)));
    // Four captions an iteration, so 8 µs for the loop's body counts as 2 µs for one caption there
    // and back.
    state.counters["per"] = static_cast<double>(texts.size());
}

// One decoder and one encoder kept for the whole run.
void Big5Anchor(benchmark::State& state) {
    std::vector<std::string> texts = Captions();
    QStringDecoder decoder("Big5");
    QStringEncoder encoder("Big5");
    for (auto _ : state)
        for (const auto& t : texts) {
            QString s = decoder.decode(QByteArrayView(t.data(), static_cast<qsizetype>(t.size())));
            QByteArray b = encoder.encode(s);
            benchmark::DoNotOptimize(std::string(b.constData(), static_cast<size_t>(b.size())));
        }
    state.counters["per"] = static_cast<double>(texts.size());
}

// The steps of a user's action, each timed whole: input, handler, repaint.
void RunSteps(benchmark::State& state, const StepSide& side) {
    // Ready runs once and outside the loop, so its cost is not timed. Step numbers start again
    // from 0 in each run, which lets steps that go by odd and even begin from the state Ready
    // leaves.
    side.Ready();
    int i = 0;
    for (auto _ : state) {
        // Without a Before the clock is not stopped at all, which spares the short steps the cost
        // of pausing and resuming.
        if (side.Before) {
            state.PauseTiming();
            side.Before();
            state.ResumeTiming();
        }
        TimedStep(side, i++);
    }
}

// ---- Save and Load ------------------------------------------------------------------------------

// Extra buttons on the sample window, hidden as it is at start.
class Extras {
public:
    explicit Extras(int count) {
        if (Form3->Visible()) Form3->Hide();
        for (int i = 0; i < count; ++i) Make(i);
    }
    ~Extras() { Clear(); }
    // made_ holds raw pointers that Clear deletes; a copy would delete the same buttons twice.
    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;
    // Last made first, as a window frees what it owns.
    void Clear() {
        while (!made_.empty()) {
            delete made_.back();
            made_.pop_back();
        }
    }
    // Names go by index, Extra0, Extra1 and so on, so the same index must not be made again before
    // Clear.
    void Make(int i) {
        auto* b = new TButton(Form3);
        b->SetName("Extra" + IntToStr(i));
        b->SetParent(Form3);
        made_.push_back(b);
    }

private:
    std::vector<TButton*> made_;
};

std::vector<uint8_t> SavedBytes() {
    // Save closes the tool window, so it is shown again before each press. The file stays on disk
    // afterwards, and the Load measures read it.
    ShowTool();
    Press(*ComponentChangeForm->btnSave);
    QFile file(QString::fromStdString(LayoutPath()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Save wrote no file");
    QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// What any program must do to replace a file durably: a temporary file in
// the same folder, written, its data flushed to disk, renamed over the old
// one, and the folder flushed so that the rename itself lasts.
void DurableWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    // mkstemp needs the six X's at the end and overwrites them in place with the name it chose.
    // The same folder also means the same file system, which rename cannot cross.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) throw std::runtime_error("no temporary file");
    // A short write counts as a failure. The data must reach the disk before the rename, or a
    // crash could leave the new name on a file without its contents.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
        throw std::runtime_error("write failed");
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename failed");
    // "/tmp/a/x.cs" gives "/tmp/a/". Without a slash rfind returns npos, which plus 1 wraps to 0,
    // so the folder is empty and "." is opened instead.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) throw std::runtime_error("folder sync failed");
    ::close(dir);
}

size_t PlainRead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open");
    // Into memory whole, as a load must hold it.
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<char> bytes(static_cast<size_t>(info.st_size));
    size_t total = 0;
    // read may return less than was asked, so it is repeated until the buffer is full, the file
    // ends or a read fails; the total tells how much came.
    for (ssize_t got; total < bytes.size() && (got = ::read(fd, bytes.data() + total, bytes.size() - total)) > 0;)
        total += static_cast<size_t>(got);
    ::close(fd);
    return total;
}

// A button of the tool window, which Save and Load close: shown again outside the measure.
void PressInTool(benchmark::State& state, const TControl& button) {
    state.PauseTiming();
    ShowTool();
    // Lets the window's own showing and painting finish while the clock stands still, so that only
    // the press is timed.
    QApplication::processEvents();
    state.ResumeTiming();
    Press(button);
}

// The bytes Save writes with that many extra controls, and a place beside them for the floor's writes.
std::vector<uint8_t> SavedBytesWithExtras(std::string& floorPath) {
    // These buttons live only until this function returns: the saved bytes still include them, but
    // the anchor's loop runs without them.
    Extras extras(g_count);
    floorPath = Bench().Dir.filePath(QStringLiteral("anchor.cs")).toStdString();
    return SavedBytes();
}

void SaveMorvane(benchmark::State& state) {
    // Made before the loop and freed after it, so neither is part of the time.
    Extras extras(g_count);
    for (auto _ : state) PressInTool(state, *ComponentChangeForm->btnSave);
}

void SaveAnchor(benchmark::State& state) {
    std::string path;
    std::vector<uint8_t> bytes = SavedBytesWithExtras(path);
    for (auto _ : state) DurableWrite(path, bytes);
}

void LoadMorvane(benchmark::State& state) {
    Extras extras(g_count);
    // Writes the file to load while the extra buttons exist, so its records match the controls
    // Load will find. The returned bytes are not needed.
    SavedBytes();
    for (auto _ : state) PressInTool(state, *ComponentChangeForm->btnLoad);
    // A Load that completes closes the tool window; one still on screen means the last press
    // stopped early.
    if (ComponentChangeForm->Visible()) throw std::runtime_error("Load did not run to its end");
}

void LoadAnchor(benchmark::State& state) {
    // The extras serve only to give the file the size that LoadMorvane's has.
    Extras extras(g_count);
    SavedBytes();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(LayoutPath()));
}

// Each iteration's time is the sum of the two presses, with both showings of the tool left out, to
// match the write plus read of SaveLoadAnchor.
void SaveLoadMorvane(benchmark::State& state) {
    Extras extras(g_count);
    for (auto _ : state) {
        PressInTool(state, *ComponentChangeForm->btnSave);
        PressInTool(state, *ComponentChangeForm->btnLoad);
    }
}

void SaveLoadAnchor(benchmark::State& state) {
    std::string path;
    std::vector<uint8_t> bytes = SavedBytesWithExtras(path);
    for (auto _ : state) {
        DurableWrite(path, bytes);
        benchmark::DoNotOptimize(PlainRead(path));
    }
}

// Making controls on a hidden window: named, placed on it, owned by it.
void MakeControls(benchmark::State& state) {
    int count = g_count;
    // Makes no button, but hides the window, so that the buttons made below are not painted.
    Extras extras(0);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) extras.Make(i);
        state.PauseTiming();
        // Freed with the clock stopped: only the making is measured, and the names are free again
        // for the next iteration.
        extras.Clear();
        state.ResumeTiming();
    }
    // With a count of 0 this is 0, and RunCollector then does not divide by it.
    state.counters["per"] = count;
}

void Register(const std::string& name, std::function<void(benchmark::State&)> fn, int count, double minTime) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn, count](benchmark::State& state) {
        // Set when the benchmark runs, not when it is registered: all are registered first, and
        // one shared value would otherwise keep the last count.
        g_count = count;
        fn(state);
    });
    // A minTime of 0 asks for exactly one iteration, for measures too long to repeat.
    if (minTime > 0) b->MinTime(minTime);
    else b->Iterations(1);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

std::vector<MeasurePair> RegisterMeasures(const std::vector<int>& extraCounts) {
    // Comes first, since the saved controls and the step measures both need the running program.
    StartBenchProgram();
    for (TControl* c : SavedControls()) {
        std::vector<uint8_t> bytes = EncodeRecord(*c);
        size_t consumed = 0;
        g_decoded.push_back(DecodeRecord(bytes.data(), bytes.size(), *c, FormNamed, consumed));
    }

    std::vector<MeasurePair> pairs;
    // Registers the two sides next to each other and notes their common name, by which the
    // collected times are looked up later.
    auto both = [&](const std::string& label, const std::string& name, void (*morvane)(benchmark::State&),
                    void (*anchor)(benchmark::State&), int arg, double minTime, const std::string& unit) {
        Register(name + "/morvane", morvane, arg, minTime);
        Register(name + "/anchor", anchor, arg, minTime);
        pairs.push_back({label, name, unit});
    };
    both("encode of a record (QDataStream)", "encode", EncodeMorvane, EncodeAnchor, 0, 0.05, "µs");
    both("decode plus resolve of a record (QDataStream)", "decode", DecodeMorvane, DecodeAnchor, 0, 0.05, "µs");
    both("Big5 there and back, a caption (kept converters)", "big5", Big5Morvane, Big5Anchor, 0, 0.05, "µs");
    for (const StepMeasure& step : StepMeasures()) {
        // The side is copied into the lambda because the list of steps is gone by the time the
        // benchmark runs.
        Register(step.Name + "/morvane", [side = step.Morvane](benchmark::State& s) { RunSteps(s, side); }, 0, 0.05);
        Register(step.Name + "/anchor", [side = step.Anchor](benchmark::State& s) { RunSteps(s, side); }, 0, 0.05);
        pairs.push_back({step.Label, step.Name, "µs"});
    }
    both("Save (durable write of the same bytes)", "save_0", SaveMorvane, SaveAnchor, 0, 0.05, "µs");
    both("Load (plain read of the same file)", "load_0", LoadMorvane, LoadAnchor, 0, 0.05, "µs");
    both("Save plus Load (both floors)", "saveload_0", SaveLoadMorvane, SaveLoadAnchor, 0, 0.05, "µs");
    for (int n : extraCounts) {
        std::string count = IntToStr(n);
        // 1000 extra controls run for at least 0.05 s; 100000 or more run a single iteration.
        double t = n >= 100000 ? 0 : 0.05;
        both("Save, " + count + " extra controls", "save_" + count, SaveMorvane, SaveAnchor, n, t, "µs");
        both("Load, " + count + " extra controls", "load_" + count, LoadMorvane, LoadAnchor, n, t, "µs");
    }
    // Making controls has no anchor, so no pair is added for it. The first count is registered
    // here, or 0 if there are none, and the loop below takes the rest.
    Register("make/" + IntToStr(extraCounts.empty() ? 0 : extraCounts.front()), MakeControls,
             extraCounts.empty() ? 0 : extraCounts.front(), 0.05);
    for (size_t i = 1; i < extraCounts.size(); ++i)
        Register("make/" + IntToStr(extraCounts[i]), MakeControls, extraCounts[i], extraCounts[i] >= 100000 ? 0 : 0.05);
    return pairs;
}

namespace {

// The bytes the heap holds in use: its arena's and those it mapped apart.
size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

std::vector<KeptMeasure> MeasureKeptRecords(const std::vector<int>& extraCounts) {
    std::vector<KeptMeasure> measures;
    for (int n : extraCounts) {
        Extras extras(n);
        std::vector<uint8_t> bytes = SavedBytes();
        TMemoryStream stream;
        stream.Write(bytes.data(), bytes.size());
        stream.SetPosition(0);
        TLayoutPlace place;
        ShowTool();  // as a Load finds the windows
        // The file's bytes, the stream and the window already exist here, so they cancel out of
        // the difference. Anything allocated between this reading and the next would be counted as
        // kept.
        const size_t before = HeapInUse();
        TCheckedLayout checked = CheckLayoutRecords(stream, place);
        // Read while checked is still alive, since what it holds is the thing being measured.
        const size_t kept = HeapInUse() - before;
        std::string label = n ? "records kept while Load checks, " + IntToStr(n) + " extra controls"
                              : "records kept while Load checks, the program's own layout";
        label += checked.Kept ? " (the file read once)" : " (let go: the file read twice)";
        measures.push_back({label + " vs the file's bytes", kept / 1024.0, bytes.size() / 1024.0});
    }
    return measures;
}

void TearDownMeasures() {
    // Only for use once the benchmarks are over: the encode and decode anchors read these records.
    g_decoded.clear();
    StopBenchProgram();
}
