#include "Measures.h"

#include "AnchorWindows.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/Platform.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QListView>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TPlatformRun> platform;
    std::unique_ptr<AnchorMainWindow> anchorMain;
    std::unique_ptr<AnchorToolWindow> anchorTool;
    std::unique_ptr<AnchorSampleWindow> anchorSample;
    std::vector<TComponentRecord> decoded;  // the records of the 35 controls, as read back
    int boxes = 0;
};

Fixture* F = nullptr;
// The number of extra controls of the measure that runs.
int g_count = 0;

std::string LayoutPath() { return LayoutStream ? ComponentChangeForm->LayoutFileName : std::string(); }

QWidget* WidgetOf(const TControl& control) {
    auto* peer = dynamic_cast<TQtPeer*>(control.Peer());
    if (!peer || !peer->Widget()) throw std::runtime_error("a control without its widget: " + control.Name());
    return peer->Widget();
}

void Press(const TControl& button) { static_cast<QAbstractButton*>(WidgetOf(button))->click(); }

std::vector<TControl*> SavedControls() {
    std::vector<TControl*> controls;
    for (int p = 1; p < Application->ComponentCount(); ++p) {
        TComponent* window = Application->Components(p);
        for (int i = 0; i < window->ComponentCount(); ++i)
            if (TControl* c = AsControl(window->Components(i))) controls.push_back(c);
    }
    return controls;
}

// What the event loop does between two of the user's actions, outside the measure.
void Settle(benchmark::State& state) {
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
}

void ShowTool() {
    if (!ComponentChangeForm->Visible()) ComponentChangeForm->Show();
}

// The tool and the sample window on screen, the sample's Button1 selected.
void ReadyToEdit() {
    if (!Form3->Visible()) Form3->Show();
    ShowTool();
    ComponentChangeForm->CBFormSelect->UserPicked(ComponentChangeForm->CBFormSelect->Items()->IndexOf("Form3"));
    auto* list = ComponentChangeForm->LBComponentSelect;
    int at = list->Items()->IndexOf("Button1");
    list->MouseUp(TMouseButton::mbLeft, 0, 5, at * list->ItemHeight() + 2);
    if (SelectedControl != Form3->Button1) throw std::runtime_error("the sample's Button1 is not selected");
    QApplication::processEvents();
}

// ---- the bytes of a record, written and read with QDataStream --------------------------------

void WriteValue(QDataStream& out, const TValue& v) {
    out << static_cast<quint8>(v.Kind);
    switch (v.Kind) {
    case TValueKind::Integer:
        if (v.Integer >= -128 && v.Integer <= 127) out << static_cast<qint8>(v.Integer);
        else if (v.Integer >= -32768 && v.Integer <= 32767) out << static_cast<qint16>(v.Integer);
        else out << static_cast<qint32>(v.Integer);
        break;
    case TValueKind::String:
    case TValueKind::Ident:
    case TValueKind::Binary:
        out << static_cast<quint32>(v.Text.size());
        out.writeRawData(v.Text.data(), static_cast<int>(v.Text.size()));
        break;
    case TValueKind::Set:
        for (const auto& m : v.Members) {
            out << static_cast<quint8>(m.size());
            out.writeRawData(m.data(), static_cast<int>(m.size()));
        }
        out << quint8(0);
        break;
    case TValueKind::List:
        for (const auto& item : v.Items) WriteValue(out, item);
        out << quint8(0xFF);
        break;
    default: break;
    }
}

void WriteRecord(QDataStream& out, const TComponentRecord& r) {
    out.writeRawData("TPF0", 4);
    for (const std::string* s : {&r.ClassName, &r.Name}) {
        out << static_cast<quint8>(s->size());
        out.writeRawData(s->data(), static_cast<int>(s->size()));
    }
    for (const auto& e : r.Entries) {
        out << static_cast<quint8>(e.Path.size());
        out.writeRawData(e.Path.data(), static_cast<int>(e.Path.size()));
        WriteValue(out, e.Value);
    }
    out << quint8(0) << quint8(0);
}

struct ReadBack {
    QByteArray Path;
    qint64 Integer = 0;
    QByteArray Text;
    std::vector<QByteArray> Parts;
};

QByteArray Bytes(QDataStream& in, quint32 n) {
    QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
    in.readRawData(b.data(), static_cast<int>(n));
    return b;
}

void ReadValue(QDataStream& in, quint8 kind, ReadBack& v) {
    switch (static_cast<TValueKind>(kind)) {
    case TValueKind::Integer: {
        qint32 n;
        in >> n;  // the widths differ; the cost of a read is what counts here
        v.Integer = n;
        break;
    }
    case TValueKind::String:
    case TValueKind::Ident:
    case TValueKind::Binary: {
        quint32 n;
        in >> n;
        v.Text = Bytes(in, n);
        break;
    }
    case TValueKind::Set:
        for (quint8 n; in >> n, n != 0;) v.Parts.push_back(Bytes(in, n));
        break;
    case TValueKind::List:
        for (quint8 k; in >> k, k != 0xFF;) {
            ReadBack item;
            ReadValue(in, k, item);
            v.Parts.push_back(std::move(item.Text));
        }
        break;
    default: break;
    }
}

// Reads what WriteRecord wrote: the names, then each entry's path and value.
size_t ReadRecord(QDataStream& in, std::vector<ReadBack>& entries) {
    char signature[4];
    in.readRawData(signature, 4);
    for (int i = 0; i < 2; ++i) {
        quint8 n;
        in >> n;
        Bytes(in, n);
    }
    entries.clear();
    for (quint8 n; in >> n, n != 0;) {
        ReadBack e;
        e.Path = Bytes(in, n);
        quint8 kind;
        in >> kind;
        ReadValue(in, kind, e);
        entries.push_back(std::move(e));
    }
    quint8 end;
    in >> end;
    return entries.size();
}

// ---- the measures -----------------------------------------------------------------------------

void EncodeMorvane(benchmark::State& state) {
    std::vector<TControl*> controls = SavedControls();
    for (auto _ : state)
        for (TControl* c : controls) benchmark::DoNotOptimize(EncodeRecord(*c));
    state.counters["per"] = static_cast<double>(controls.size());
}

void EncodeAnchor(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& r : F->decoded) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            WriteRecord(out, r);
            benchmark::DoNotOptimize(bytes.data());
        }
    state.counters["per"] = static_cast<double>(F->decoded.size());
}

void DecodeMorvane(benchmark::State& state) {
    std::vector<TControl*> controls = SavedControls();
    std::vector<std::vector<uint8_t>> records;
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
    for (const auto& r : F->decoded) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        WriteRecord(out, r);
        records.push_back(bytes);
    }
    std::vector<ReadBack> entries;
    for (auto _ : state)
        for (const QByteArray& bytes : records) {
            QDataStream in(bytes);
            in.setByteOrder(QDataStream::LittleEndian);
            std::vector<ReadBack> read;
            benchmark::DoNotOptimize(ReadRecord(in, read));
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

// Showing a window: the show, then what Qt does before the window is on
// screen and painted.
void ShowToolMorvane(benchmark::State& state) {
    for (auto _ : state) {
        ComponentChangeForm->Show();
        QApplication::processEvents();
        state.PauseTiming();
        ComponentChangeForm->Close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void ShowToolAnchor(benchmark::State& state) {
    QWidget* w = F->anchorTool->Window.get();
    for (auto _ : state) {
        w->show();
        QApplication::processEvents();
        state.PauseTiming();
        w->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void CloseToolMorvane(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ComponentChangeForm->Show();
        QApplication::processEvents();
        state.ResumeTiming();
        ComponentChangeForm->Close();
    }
}

void CloseToolAnchor(benchmark::State& state) {
    QWidget* w = F->anchorTool->Window.get();
    for (auto _ : state) {
        state.PauseTiming();
        w->show();
        QApplication::processEvents();
        state.ResumeTiming();
        w->hide();
    }
}

void ShowAnchorSample() {
    if (!F->anchorSample->Window->isVisible()) F->anchorSample->Window->show();
    QApplication::processEvents();
}

// The editing commands, each followed by the repaint of the window it changed.
void MoveMorvane(benchmark::State& state) {
    ReadyToEdit();
    bool right = true;
    for (auto _ : state) {
        Press(right ? *ComponentChangeForm->btnComponentRight : *ComponentChangeForm->btnComponentLeft);
        WidgetOf(*Form3)->repaint();
        right = !right;
        Settle(state);
    }
}

void MoveAnchor(benchmark::State& state) {
    ShowAnchorSample();
    QPushButton* b = F->anchorSample->Button1;
    bool right = true;
    for (auto _ : state) {
        b->move(b->x() + (right ? 1 : -1), b->y());
        F->anchorSample->Window->repaint();
        right = !right;
        Settle(state);
    }
}

void StyleMorvane(benchmark::State& state) {
    ReadyToEdit();
    bool bold = true;
    for (auto _ : state) {
        Press(bold ? *ComponentChangeForm->RBBlod : *ComponentChangeForm->RBItalic);
        WidgetOf(*Form3)->repaint();
        bold = !bold;
        Settle(state);
    }
    Press(*ComponentChangeForm->RBNormal);
}

void StyleAnchor(benchmark::State& state) {
    ShowAnchorSample();
    bool bold = true;
    for (auto _ : state) {
        F->anchorSample->Button1->setFont(AnchorFont(11, bold, !bold));
        F->anchorSample->Window->repaint();
        bold = !bold;
        Settle(state);
    }
}

void SizeMorvane(benchmark::State& state) {
    ReadyToEdit();
    auto* box = static_cast<QComboBox*>(WidgetOf(*ComponentChangeForm->CBSize));
    bool ten = true;
    for (auto _ : state) {
        emit box->activated(ten ? 4 : 5);
        WidgetOf(*Form3)->repaint();
        ten = !ten;
        Settle(state);
    }
}

void SizeAnchor(benchmark::State& state) {
    ShowAnchorSample();
    bool ten = true;
    for (auto _ : state) {
        F->anchorSample->Button1->setFont(AnchorFont(ten ? 13 : 16));
        F->anchorSample->Window->repaint();
        ten = !ten;
        Settle(state);
    }
}

void SelectMorvane(benchmark::State& state) {
    ReadyToEdit();
    auto* view = static_cast<QListView*>(WidgetOf(*ComponentChangeForm->LBComponentSelect));
    int at = ComponentChangeForm->LBComponentSelect->Items()->IndexOf("Button1");
    QPoint p = view->visualRect(view->model()->index(at, 0)).center();
    for (auto _ : state) {
        QMouseEvent release(QEvent::MouseButtonRelease, p, view->viewport()->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &release);
        WidgetOf(*ComponentChangeForm)->repaint();
        Settle(state);
    }
}

void SelectAnchor(benchmark::State& state) {
    QWidget* w = F->anchorTool->Window.get();
    if (!w->isVisible()) w->show();
    QApplication::processEvents();
    for (auto _ : state) {
        QPushButton* b = F->anchorSample->Button1;
        F->anchorTool->StatusBar1->showMessage(QStringLiteral("Button1 is at (%1, %2)").arg(b->x()).arg(b->y()));
        w->repaint();
        Settle(state);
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
    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;
    // Last made first, as a window frees what it owns.
    void Clear() {
        while (!made_.empty()) {
            delete made_.back();
            made_.pop_back();
        }
    }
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
    ShowTool();
    Press(*ComponentChangeForm->btnSave);
    QFile file(QString::fromStdString(LayoutPath()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Save wrote no file");
    QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// What any program must do to replace a file durably: a temporary file in
// the same folder, written, flushed to disk and renamed over the old one.
void DurableWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) throw std::runtime_error("no temporary file");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        throw std::runtime_error("write failed");
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("rename failed");
}

size_t PlainRead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open");
    // Into memory whole, as a load must hold it.
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<char> bytes(static_cast<size_t>(info.st_size));
    size_t total = 0;
    for (ssize_t got; total < bytes.size() && (got = ::read(fd, bytes.data() + total, bytes.size() - total)) > 0;)
        total += static_cast<size_t>(got);
    ::close(fd);
    return total;
}

// A button of the tool window, which Save and Load close: shown again outside the measure.
void PressInTool(benchmark::State& state, const TControl& button) {
    state.PauseTiming();
    ShowTool();
    QApplication::processEvents();
    state.ResumeTiming();
    Press(button);
}

// The bytes Save writes with that many extra controls, and a place beside them for the floor's writes.
std::vector<uint8_t> SavedBytesWithExtras(std::string& floorPath) {
    Extras extras(g_count);
    floorPath = F->dir.filePath(QStringLiteral("anchor.cs")).toStdString();
    return SavedBytes();
}

void SaveMorvane(benchmark::State& state) {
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
    SavedBytes();
    for (auto _ : state) PressInTool(state, *ComponentChangeForm->btnLoad);
    if (ComponentChangeForm->Visible()) throw std::runtime_error("Load did not run to its end");
}

void LoadAnchor(benchmark::State& state) {
    Extras extras(g_count);
    SavedBytes();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(LayoutPath()));
}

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
    Extras extras(0);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) extras.Make(i);
        state.PauseTiming();
        extras.Clear();
        state.ResumeTiming();
    }
    state.counters["per"] = count;
}

void Register(const std::string& name, void (*fn)(benchmark::State&), int count, double minTime) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn, count](benchmark::State& state) {
        g_count = count;
        fn(state);
    });
    if (minTime > 0) b->MinTime(minTime);
    else b->Iterations(1);
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

std::vector<MeasurePair> RegisterMeasures(const std::vector<int>& extraCounts) {
    F = new Fixture;
    if (!F->dir.isValid()) throw std::runtime_error("no temporary folder");
    F->platform = std::make_unique<TPlatformRun>(F->dir.filePath(QStringLiteral("morvane")).toStdString());
    SetMessageBoxObserver([](const TMessageBoxRequest&) { ++F->boxes; });
    Application->Initialize();
    Application->SetTitle("Morvane");
    Application->CreateForm(Form1);
    Application->CreateForm(ComponentChangeForm);
    Application->CreateForm(Form3);
    Application->MainForm()->Show();
    F->anchorMain = std::make_unique<AnchorMainWindow>();
    F->anchorTool = std::make_unique<AnchorToolWindow>();
    F->anchorSample = std::make_unique<AnchorSampleWindow>();
    F->anchorMain->Window->show();
    QApplication::processEvents();
    for (TControl* c : SavedControls()) {
        std::vector<uint8_t> bytes = EncodeRecord(*c);
        size_t consumed = 0;
        F->decoded.push_back(DecodeRecord(bytes.data(), bytes.size(), *c, FormNamed, consumed));
    }

    std::vector<MeasurePair> pairs;
    auto both = [&](const std::string& label, const std::string& name, void (*morvane)(benchmark::State&),
                    void (*anchor)(benchmark::State&), int arg, double minTime, const std::string& unit) {
        Register(name + "/morvane", morvane, arg, minTime);
        Register(name + "/anchor", anchor, arg, minTime);
        pairs.push_back({label, name, unit});
    };
    both("encode of a record (QDataStream)", "encode", EncodeMorvane, EncodeAnchor, 0, 0.05, "µs");
    both("decode plus resolve of a record (QDataStream)", "decode", DecodeMorvane, DecodeAnchor, 0, 0.05, "µs");
    both("Big5 there and back, a caption (kept converters)", "big5", Big5Morvane, Big5Anchor, 0, 0.05, "µs");
    both("showing the tool window", "show_tool", ShowToolMorvane, ShowToolAnchor, 0, 0.05, "µs");
    both("closing the tool window", "close_tool", CloseToolMorvane, CloseToolAnchor, 0, 0.05, "µs");
    both("move a control, with its repaint", "move", MoveMorvane, MoveAnchor, 0, 0.05, "µs");
    both("font style, with its repaint", "style", StyleMorvane, StyleAnchor, 0, 0.05, "µs");
    both("font size, with its repaint", "size", SizeMorvane, SizeAnchor, 0, 0.05, "µs");
    both("selection, with its repaint", "select", SelectMorvane, SelectAnchor, 0, 0.05, "µs");
    both("Save (durable write of the same bytes)", "save_0", SaveMorvane, SaveAnchor, 0, 0.05, "µs");
    both("Load (plain read of the same file)", "load_0", LoadMorvane, LoadAnchor, 0, 0.05, "µs");
    both("Save plus Load (both floors)", "saveload_0", SaveLoadMorvane, SaveLoadAnchor, 0, 0.05, "µs");
    for (int n : extraCounts) {
        std::string count = IntToStr(n);
        double t = n >= 100000 ? 0 : 0.05;
        both("Save, " + count + " extra controls", "save_" + count, SaveMorvane, SaveAnchor, n, t, "µs");
        both("Load, " + count + " extra controls", "load_" + count, LoadMorvane, LoadAnchor, n, t, "µs");
    }
    Register("make/" + IntToStr(extraCounts.empty() ? 0 : extraCounts.front()), MakeControls,
             extraCounts.empty() ? 0 : extraCounts.front(), 0.05);
    for (size_t i = 1; i < extraCounts.size(); ++i)
        Register("make/" + IntToStr(extraCounts[i]), MakeControls, extraCounts[i], extraCounts[i] >= 100000 ? 0 : 0.05);
    return pairs;
}

void TearDownMeasures() {
    SetMessageBoxObserver(nullptr);
    delete F;
    F = nullptr;
    Form1 = nullptr;
    ComponentChangeForm = nullptr;
    Form3 = nullptr;
}
