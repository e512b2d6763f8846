// Save and Load of the layout file "ComStyle.cs", through the real windows and
// real files: what a save writes, what a load restores and leaves alone, and
// that no damaged file or failing disk leaves the windows or the old file half
// changed.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "record/MemoryStream.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "support/RecordBytes.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"
#include "toolkit/FileIO.h"
#include "toolkit/SysUtils.h"
#include "toolkit/UserFilePlace.h"
#include "toolkit/StatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The controls of the layout file, in its order, with the program as it is.
struct TSavedControl {
    const char* Window;
    const char* ClassName;
    const char* Name;
};

const TSavedControl kSavedControls[] = {
    {"Form1", "TLabel", "Label1"},
    {"Form1", "TEdit", "Edit1"},
    {"Form1", "TButton", "Button1"},
    {"Form1", "TButton", "Button2"},
    {"Form1", "TButton", "Button3"},
    {"Form1", "TRichEdit", "RichEdit1"},
    {"ComponentChangeForm", "TComboBox", "CBFormSelect"},
    {"ComponentChangeForm", "TListBox", "LBComponentSelect"},
    {"ComponentChangeForm", "TStatusBar", "StatusBar1"},
    {"ComponentChangeForm", "TGroupBox", "GBFontStyle"},
    {"ComponentChangeForm", "TLabel", "Label1"},
    {"ComponentChangeForm", "TSpeedButton", "btnSetting"},
    {"ComponentChangeForm", "TRadioButton", "RBBlod"},
    {"ComponentChangeForm", "TRadioButton", "RBItalic"},
    {"ComponentChangeForm", "TRadioButton", "RBUnderline"},
    {"ComponentChangeForm", "TRadioButton", "RBStrikeOut"},
    {"ComponentChangeForm", "TComboBox", "CBSize"},
    {"ComponentChangeForm", "TRadioButton", "RBNormal"},
    {"ComponentChangeForm", "TGroupBox", "GBComponentPos"},
    {"ComponentChangeForm", "TSpeedButton", "btnComponentUp"},
    {"ComponentChangeForm", "TSpeedButton", "btnComponentLeft"},
    {"ComponentChangeForm", "TSpeedButton", "btnComponentRight"},
    {"ComponentChangeForm", "TSpeedButton", "btnComponentDown"},
    {"ComponentChangeForm", "TEdit", "edComponentShift"},
    {"ComponentChangeForm", "TRadioButton", "RBPosMove"},
    {"ComponentChangeForm", "TRadioButton", "RBSizeChange"},
    {"ComponentChangeForm", "TButton", "btnSave"},
    {"ComponentChangeForm", "TButton", "btnLoad"},
    {"ComponentChangeForm", "TListBox", ""},
    {"ComponentChangeForm", "TListBox", ""},
    {"ComponentChangeForm", "TListBox", ""},
    {"Form3", "TLabel", "Label1"},
    {"Form3", "TMemo", "Memo1"},
    {"Form3", "TButton", "Button1"},
    {"Form3", "TListBox", "ListBox1"},
};
constexpr size_t kRecordCount = std::size(kSavedControls);
static_assert(kRecordCount == 35);

constexpr size_t kStatusBarRecord = 8;
constexpr size_t kGroupBoxRecord = 9;  // the tenth
constexpr size_t kFirstHiddenList = 28;
constexpr size_t kMemoRecord = 32;
constexpr size_t kSampleButtonRecord = 33;

// The sample window's Button1, unchanged, on a display of 96 pixels per inch.
const RecordBytes kWorkedRecord = {
    0x54, 0x50, 0x46, 0x30, 0x07, 0x54, 0x42, 0x75, 0x74, 0x74, 0x6F, 0x6E, 0x07, 0x42, 0x75, 0x74, 0x74,
    0x6F, 0x6E, 0x31, 0x04, 0x4C, 0x65, 0x66, 0x74, 0x03, 0xF0, 0x00, 0x03, 0x54, 0x6F, 0x70, 0x03, 0xE0,
    0x00, 0x05, 0x57, 0x69, 0x64, 0x74, 0x68, 0x03, 0x81, 0x00, 0x06, 0x48, 0x65, 0x69, 0x67, 0x68, 0x74,
    0x02, 0x69, 0x07, 0x43, 0x61, 0x70, 0x74, 0x69, 0x6F, 0x6E, 0x06, 0x07, 0x42, 0x75, 0x74, 0x74, 0x6F,
    0x6E, 0x31, 0x08, 0x54, 0x61, 0x62, 0x4F, 0x72, 0x64, 0x65, 0x72, 0x02, 0x01, 0x00, 0x00};

// Every control of every window in the order the layout file holds them.
RecordBytes ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    QByteArray all = file.readAll();
    return RecordBytes(all.begin(), all.end());
}

void WriteBytes(const std::string& path, const RecordBytes& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// A control record with the given header and entries (each a path and a value).
RecordBytes Record(const std::string& className, const std::string& name, const RecordBytes& entries) {
    return Rec({{'T', 'P', 'F', '0'}, ShortText(className), ShortText(name), entries, {0x00, 0x00}});
}

RecordBytes Entry(const std::string& path, const RecordBytes& value) { return Rec({ShortText(path), value}); }

// Where the header of a record ends and its entries begin.
size_t HeaderSize(const RecordBytes& record) {
    size_t classLength = record.at(4);
    return 4 + 1 + classLength + 1 + record.at(5 + classLength);
}

// A record's entries under another header.
RecordBytes Reheaded(const RecordBytes& record, const std::string& className, const std::string& name) {
    size_t header = HeaderSize(record);
    return Rec({{'T', 'P', 'F', '0'}, ShortText(className), ShortText(name),
                Slice(record, header, record.size())});
}

// The record with the first occurrence of one byte string replaced by another.
RecordBytes TextReplaced(const RecordBytes& record, const std::string& from, const std::string& to) {
    auto at = std::search(record.begin(), record.end(), from.begin(), from.end());
    EXPECT_NE(at, record.end()) << from;
    if (at == record.end()) return record;
    auto start = static_cast<size_t>(at - record.begin());
    return Replaced(record, start, start + from.size(), RecordBytes(to.begin(), to.end()));
}

struct TFileRecord {
    size_t Offset = 0;
    RecordBytes Bytes;
    TComponentRecord Decoded;
};

// Walks the layout file record by record, each decoded against the control in
// its place, and checks each against the table of saved controls. Needs the
// tool window shown, so that its hidden component lists exist.
std::vector<TFileRecord> WalkRecords(const RecordBytes& file) {
    std::vector<TControl*> controls = SavedControls();
    EXPECT_EQ(controls.size(), kRecordCount) << "the tool window must be shown to walk a layout file";
    std::vector<TFileRecord> records;
    size_t offset = 0;
    while (offset < file.size() && records.size() < controls.size()) {
        TFileRecord r;
        r.Offset = offset;
        size_t consumed = 0;
        try {
            r.Decoded = DecodeRecord(file.data() + offset, file.size() - offset, *controls[records.size()], FormNamed, consumed);
        } catch (const Exception& e) {
            ADD_FAILURE() << "record " << records.size() + 1 << ": " << e.Message();
            return records;
        }
        r.Bytes = Slice(file, offset, offset + consumed);
        const TSavedControl& expected = kSavedControls[records.size()];
        EXPECT_EQ(r.Decoded.ClassName, expected.ClassName) << "record " << records.size() + 1;
        EXPECT_EQ(r.Decoded.Name, expected.Name) << "record " << records.size() + 1;
        EXPECT_EQ(Slice(r.Bytes, 0, 4), (RecordBytes{'T', 'P', 'F', '0'})) << "record " << records.size() + 1;
        EXPECT_EQ(Slice(r.Bytes, r.Bytes.size() - 2, r.Bytes.size()), (RecordBytes{0, 0})) << "record " << records.size() + 1;
        offset += consumed;
        records.push_back(std::move(r));
    }
    EXPECT_EQ(offset, file.size()) << "bytes after the last record";
    return records;
}

std::string Hex(const RecordBytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
        .toHex(' ')
        .toStdString();
}

void ExpectSameRecords(const std::vector<RecordBytes>& now, const std::vector<RecordBytes>& expected) {
    ASSERT_EQ(now.size(), expected.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(Hex(now[i]), Hex(expected[i]))
            << "record " << i + 1 << (i < kRecordCount ? std::string(" ") + kSavedControls[i].Name : "");
}

const TValue* ValueOf(const TComponentRecord& record, const std::string& path) {
    for (const auto& entry : record.Entries)
        if (entry.Path == path) return &entry.Value;
    return nullptr;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                                  QDir::Hidden | QDir::System))
        names.push_back(name.toStdString());
    return names;
}

void RemoveEntry(const std::string& path) {
    QFileInfo info(QString::fromStdString(path));
    ::chmod(path.c_str(), 0700);
    if (info.isDir() && !info.isSymLink()) QDir(info.filePath()).removeRecursively();
    else ::unlink(path.c_str());
}

// No write fault outlives the test that set it.
struct TWriteFaultGuard {
    explicit TWriteFaultGuard(TWriteStep failing) {
        SetWriteFault([failing](TWriteStep step) { return step == failing; });
    }
    ~TWriteFaultGuard() { SetWriteFault(nullptr); }
};

// --- a later run of the program in a process of its own -------------------
//
// The test program starts itself again, running only LayoutFileChildProcess,
// which shows the tool window in the folder it is given, clicks Load or Save
// and reports what it sees, one "layout-child: key=value" line each.

constexpr const char* kChildFolder = "MORVANE_LAYOUT_CHILD_FOLDER";
constexpr const char* kChildCommand = "MORVANE_LAYOUT_CHILD_COMMAND";     // "load" or "save"
constexpr const char* kChildUser = "MORVANE_LAYOUT_CHILD_UID";            // run the command as this user
constexpr const char* kChildAddressSpace = "MORVANE_LAYOUT_CHILD_SPARE_MB";  // memory left to the command
constexpr const char* kChildDenied = "MORVANE_LAYOUT_CHILD_DENIED";  // the command must meet a refused access
constexpr const char* kChildOwnPath = "MORVANE_LAYOUT_CHILD_OWN_PATH";  // the program file is where the child runs from
constexpr const char* kChildWatchedLeft = "MORVANE_LAYOUT_CHILD_WATCHED_LEFT";  // report whether Form1's Button1 got there
constexpr const char* kChildReport = "layout-child: ";

struct TChildReport {
    int ExitCode = -1;
    std::string Output;
    std::multimap<std::string, std::string> Values;
    std::string Value(const std::string& key) const {
        auto it = Values.find(key);
        return it == Values.end() ? std::string("(none)") : it->second;
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (auto [it, end] = Values.equal_range("box"); it != end; ++it) boxes.push_back(it->second);
        return boxes;
    }
};

// program: what to start, by default this test program; workingDir: where.
TChildReport RunChild(const std::string& folder, const std::string& command,
                      const std::map<std::string, std::string>& extra = {}, const QString& program = {},
                      const QString& workingDir = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(kChildFolder, QString::fromStdString(folder));
    env.insert(kChildCommand, QString::fromStdString(command));
    for (const auto& [key, value] : extra) env.insert(QString::fromStdString(key), QString::fromStdString(value));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty()) child.setWorkingDirectory(workingDir);
    child.start(program.isEmpty() ? QFile::symLinkTarget("/proc/self/exe") : program,
                {"--gtest_filter=LayoutFileChildProcess.*"});
    TChildReport report;
    if (!child.waitForStarted(30000) || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        report.Output = child.readAll().toStdString();
        ADD_FAILURE() << "the child process did not run to its end:\n" << report.Output;
        return report;
    }
    report.ExitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    report.Output = child.readAll().toStdString();
    for (const QString& line : QString::fromStdString(report.Output).split('\n')) {
        if (!line.startsWith(kChildReport)) continue;
        QString pair = line.mid(static_cast<qsizetype>(std::strlen(kChildReport)));
        qsizetype eq = pair.indexOf('=');
        report.Values.emplace(pair.left(eq).toStdString(), pair.mid(eq + 1).toStdString());
    }
    return report;
}

// The bytes of a file whose name need not be text.
RecordBytes BytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return RecordBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A folder whose name need not be text, which QTemporaryDir could not remove.
struct TRemovedAtEnd {
    std::string Path;
    ~TRemovedAtEnd() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
};

void SparseFile(const std::string& path, qint64 size) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(size));
}

}  // namespace

class LayoutFileTest : public ProgramTest {
protected:
    TComponentChangeForm& Tool() { return *ComponentChangeForm; }

    // Types the window's name into the form combo box, over whatever it shows.
    void PickForm(const std::string& name) {
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(*Tool().CBFormSelect));
        ASSERT_NE(combo, nullptr);
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        TypeInto(*Tool().CBFormSelect, name);
    }

    void PickComponent(const std::string& name) {
        QListView* view = ListViewOf(*Tool().LBComponentSelect);
        ASSERT_NE(view, nullptr);
        auto found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, QString::fromStdString(name), -1,
                                          Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        QPoint at = view->visualRect(found.front()).center();
        MouseUpAt(*Tool().LBComponentSelect, at.x(), at.y());
    }

    // Picks the sample window's Button1 in the browser, as a user would.
    void PickSampleButton() {
        PickForm("Form3");
        PickComponent("Button1");
        ASSERT_EQ(SelectedControl, Form3->Button1);
    }

    void Save() { Click(*Tool().btnSave); }
    void Load() { Click(*Tool().btnLoad); }

    std::string CreateError() { return "Cannot create file " + LayoutFile() + "."; }

    // Saves a layout, then changes the windows so that the first record, the
    // tenth and the sample window's Button1 differ from the file: a load that
    // applies any of them shows. Leaves the tool window shown.
    RecordBytes SaveThenChange() {
        ShowTool();
        Form1->Label1->SetLeft(Form1->Label1->Left() + 5);
        Tool().GBFontStyle->SetLeft(Tool().GBFontStyle->Left() + 2);
        Form3->Button1->SetLeft(Form3->Button1->Left() + 1);
        Save();
        EXPECT_FALSE(Tool().Visible());
        RecordBytes saved = ReadBytes(LayoutFile());
        ShowTool();
        Form1->Label1->SetLeft(Form1->Label1->Left() - 5);
        Tool().GBFontStyle->SetLeft(Tool().GBFontStyle->Left() - 2);
        Form3->Button1->SetLeft(Form3->Button1->Left() - 3);
        boxes_.Clear();
        return saved;
    }
};

TEST_F(LayoutFileTest, MovedButtonIsSavedAndStandsThereAgainInALaterRun) {
    ShowTool();
    PickSampleButton();
    EXPECT_EQ(Tool().edComponentShift->Text(), "1");
    ASSERT_TRUE(Tool().RBPosMove->Checked());
    Click(*Tool().btnComponentRight);
    ASSERT_EQ(Form3->Button1->Left(), 241);

    Save();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(Tool().Visible());
    EXPECT_EQ(LayoutStream->Size(), 0);
    RecordBytes file = ReadBytes(LayoutFile());
    ShowTool();
    auto records = WalkRecords(file);
    ASSERT_EQ(records.size(), kRecordCount);
    const TValue* left = ValueOf(records[kSampleButtonRecord].Decoded, "Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Integer, 241);
    const TValue* status = ValueOf(records[kStatusBarRecord].Decoded, "SimpleText");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Bytes(), "Button1 is at (240, 224)");

    Restart();
    ASSERT_EQ(Form3->Button1->Left(), 240);
    ShowTool();
    Load();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Form3->Button1->Left(), 241);
    EXPECT_EQ(Tool().StatusBar1->SimpleText(), "Button1 is at (240, 224)");
    EXPECT_FALSE(Tool().Visible());
    // The stream keeps the file, its position after the last record read.
    EXPECT_EQ(LayoutStream->Bytes(), file);
    EXPECT_EQ(LayoutStream->Position(), LayoutStream->Size());
}

TEST_F(LayoutFileTest, StatusBarStaysAtTheBottomEdgeAfterALoadSavedAtAnotherWindowSize) {
    ShowTool();
    Tool().StatusBar1->SetSimpleText("Edit1 is at (20, 46)");
    WidgetOf(Tool())->resize(400, 500);
    QApplication::processEvents();
    ASSERT_EQ(Tool().StatusBar1->Top(), 482);
    Save();
    RecordBytes file = ReadBytes(LayoutFile());
    ShowTool();
    const std::vector<TFileRecord> saved = WalkRecords(file);
    const TValue* savedTop = ValueOf(saved[kStatusBarRecord].Decoded, "Top");
    ASSERT_NE(savedTop, nullptr);
    ASSERT_EQ(savedTop->Integer, 482);

    Restart();
    ShowTool();
    Load();
    ASSERT_TRUE(boxes_.Shown().empty()) << boxes_.Texts().front();
    TStatusBar& bar = *Tool().StatusBar1;
    EXPECT_EQ(bar.SimpleText(), "Edit1 is at (20, 46)");
    EXPECT_EQ(std::vector<int>({bar.Left(), bar.Top(), bar.Width(), bar.Height()}),
              std::vector<int>({0, 361, 269, 18}));
    ShowTool();
    EXPECT_EQ(WidgetOf(bar)->geometry(), QRect(0, 361, 269, 18));
    // Any setter keeps it there too.
    bar.SetTop(5);
    bar.SetWidth(40);
    EXPECT_EQ(std::vector<int>({bar.Top(), bar.Width()}), std::vector<int>({361, 269}));
}

TEST_F(LayoutFileTest, AnotherProcessLoadsWhatThisOneSaved) {
    ShowTool();
    PickSampleButton();
    Click(*Tool().btnComponentRight);
    Save();
    ASSERT_FALSE(Tool().Visible());

    TChildReport child = RunChild(Folder(), "load");
    EXPECT_EQ(child.ExitCode, 0) << child.Output;
    EXPECT_EQ(child.Value("button1-left"), "241") << child.Output;
    EXPECT_EQ(child.Value("tool-window"), "closed");
    EXPECT_TRUE(child.Boxes().empty()) << child.Output;
}

TEST_F(LayoutFileTest, SaveOfTheUnchangedProgramHoldsTheWorkedRecord) {
    ShowTool();
    Save();
    RecordBytes file = ReadBytes(LayoutFile());
    ShowTool();
    auto records = WalkRecords(file);
    ASSERT_EQ(records.size(), kRecordCount);
    EXPECT_EQ(Hex(records[kSampleButtonRecord].Bytes), Hex(kWorkedRecord));
    // The hidden component lists, one per window: the tool window's own is empty.
    for (size_t list = kFirstHiddenList; list < kFirstHiddenList + 3; ++list) {
        SCOPED_TRACE(list + 1);
        const auto& entries = records[list].Decoded.Entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().Path, "Visible");
        EXPECT_EQ(entries.back().Value.Kind, TValueKind::False);
        EXPECT_EQ(ValueOf(records[list].Decoded, "Items.Strings") == nullptr, list == kFirstHiddenList + 1);
    }
}

TEST_F(LayoutFileTest, SecondSaveReplacesTheWholeFirstOne) {
    ShowTool();
    for (int i = 0; i < 50; ++i) Form3->Memo1->Lines()->Add("a line that only the first save holds");
    Save();
    size_t firstSize = ReadBytes(LayoutFile()).size();

    ShowTool();
    PickSampleButton();
    Click(*Tool().btnComponentRight);
    Form3->Memo1->Lines()->Clear();
    Save();
    RecordBytes file = ReadBytes(LayoutFile());
    EXPECT_LT(file.size(), firstSize);
    ShowTool();
    auto records = WalkRecords(file);  // also fails on any byte after the 35th record
    ASSERT_EQ(records.size(), kRecordCount);
    EXPECT_EQ(ValueOf(records[kSampleButtonRecord].Decoded, "Left")->Integer, 241);
    EXPECT_EQ(ValueOf(records[kMemoRecord].Decoded, "Lines.Strings"), nullptr);
}

// The hidden component lists are made anew at every showing; those of an
// earlier showing once stayed in the tool window's tab list after they were
// freed, and the next ones were saved with other tab orders.
TEST_F(LayoutFileTest, SavesOfTheSameStateInLaterShowingsAreEqual) {
    ShowTool();
    Save();
    RecordBytes first = ReadBytes(LayoutFile());
    for (int showing = 2; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        ShowTool();
        Save();
        EXPECT_EQ(Hex(ReadBytes(LayoutFile())), Hex(first));
    }
}

TEST_F(LayoutFileTest, ChangeMadeAfterALoadIsWhatTheNextLoadBrings) {
    ShowTool();
    Save();
    ShowTool();
    Load();
    ASSERT_FALSE(Tool().Visible());

    ShowTool();
    PickSampleButton();
    Click(*Tool().btnComponentRight);
    Save();
    ShowTool();
    PickForm("Form3");
    PickComponent("Button1");
    for (int i = 0; i < 4; ++i) Click(*Tool().btnComponentRight);
    ASSERT_EQ(Form3->Button1->Left(), 245);
    Load();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Form3->Button1->Left(), 241);
    ShowTool();
    EXPECT_EQ(WalkRecords(ReadBytes(LayoutFile())).size(), kRecordCount);
}

TEST_F(LayoutFileTest, LoadLeavesWhatTheRecordsDoNotHold) {
    ShowTool();
    PickSampleButton();
    Click(*Tool().RBBlod);  // the sample Button1's font is saved, bold
    Form1->Edit1->SetText("");
    Form3->Memo1->Lines()->Clear();
    ASSERT_TRUE(Form3->Label1->ParentFont());
    Save();

    ShowTool();
    PickSampleButton();
    Click(*Tool().RBNormal);
    PickComponent("Label1");
    ASSERT_EQ(SelectedControl, Form3->Label1);
    Click(*Tool().RBItalic);  // a font that followed its window's when saved
    Click(*Form1->Button3);   // fills Edit1 and RichEdit1, both empty when saved
    Form3->Memo1->Lines()->Add("typed after the save");
    Form3->ListBox1->Items()->Add("added after the save");
    ASSERT_EQ(Form3->Button1->Font()->Style(), 0);
    ASSERT_EQ(Form3->Label1->Font()->Style(), StyleBit(fsItalic));
    std::vector<std::string> richLines = Form1->RichEdit1->Lines()->Texts();
    ASSERT_FALSE(richLines.empty());

    Load();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Form3->Button1->Font()->Style(), StyleBit(fsBold));
    EXPECT_FALSE(Form3->Button1->ParentFont());
    EXPECT_EQ(Form3->Label1->Font()->Style(), StyleBit(fsItalic));
    EXPECT_FALSE(Form3->Label1->ParentFont());
    EXPECT_EQ(Form1->Edit1->Text(), "morvane");
    EXPECT_EQ(Form1->RichEdit1->Lines()->Texts(), richLines);
    EXPECT_EQ(Form3->Memo1->Lines()->Texts(), std::vector<std::string>{"typed after the save"});
    EXPECT_EQ(Form3->ListBox1->Items()->Texts(), std::vector<std::string>{"added after the save"});
}

TEST_F(LayoutFileTest, RestoringTheStyleButtonsRunsNoStyleCommand) {
    ShowTool();
    Click(*Tool().RBBlod);  // nothing selected: the command only says so
    ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{"Please select object !!!"});
    ASSERT_TRUE(Tool().RBBlod->Checked());
    Save();

    struct {
        const char* What;
        bool SelectFirst;
    } rows[] = {{"nothing selected", false}, {"the sample Button1 selected", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        Restart();
        ShowTool();
        if (row.SelectFirst) PickSampleButton();
        ASSERT_TRUE(Tool().RBNormal->Checked());
        ASSERT_FALSE(Tool().RBBlod->Checked());
        boxes_.Clear();
        Load();
        EXPECT_TRUE(boxes_.Shown().empty());
        EXPECT_TRUE(Tool().RBBlod->Checked());
        EXPECT_FALSE(Tool().RBNormal->Checked());
        EXPECT_EQ(Form3->Button1->Font()->Style(), 0);
        EXPECT_TRUE(Form3->Button1->ParentFont());
        EXPECT_FALSE(Tool().Visible());
    }
}

TEST_F(LayoutFileTest, EveryHandlerRunsItsCommandAfterALoad) {
    ShowTool();
    Save();
    ShowTool();
    Load();
    ASSERT_FALSE(Tool().Visible());

    Click(*Form1->Button3);
    EXPECT_EQ(Form1->Edit1->Text(), "morvane");
    Click(*Form1->Button2);
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(Tool().Visible());
    PickForm("Form3");
    EXPECT_EQ(Tool().LBComponentSelect->Items()->Count(), 4);
    PickComponent("Button1");
    EXPECT_EQ(Tool().StatusBar1->SimpleText(), "Button1 is at (240, 224)");

    TButton& b = *Form3->Button1;
    Click(*Tool().btnComponentRight);
    Click(*Tool().btnComponentDown);
    EXPECT_EQ(b.Left(), 241);
    EXPECT_EQ(b.Top(), 225);
    Click(*Tool().btnComponentLeft);
    Click(*Tool().btnComponentUp);
    EXPECT_EQ(b.Left(), 240);
    EXPECT_EQ(b.Top(), 224);
    Click(*Tool().RBSizeChange);
    Click(*Tool().btnComponentRight);
    EXPECT_EQ(b.Width(), 130);

    struct {
        TRadioButton* Button;
        TFontStyles Style;
    } styles[] = {{Tool().RBItalic, StyleBit(fsItalic)}, {Tool().RBUnderline, StyleBit(fsUnderline)},
                  {Tool().RBStrikeOut, StyleBit(fsStrikeOut)}, {Tool().RBBlod, StyleBit(fsBold)},
                  {Tool().RBNormal, 0}};
    for (const auto& s : styles) {
        SCOPED_TRACE(s.Button->Name());
        Click(*s.Button);
        EXPECT_EQ(b.Font()->Style(), s.Style);
    }
    TypeInto(*Tool().CBSize, "2");  // "8" becomes "82"
    EXPECT_EQ(b.Font()->Size(), 82);
    EXPECT_TRUE(boxes_.Shown().empty());

    Save();
    EXPECT_FALSE(Tool().Visible());
    ShowTool();
    EXPECT_EQ(WalkRecords(ReadBytes(LayoutFile())).size(), kRecordCount);
    Load();
    EXPECT_FALSE(Tool().Visible());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LayoutFileTest, DamagedOrMissingFileChangesNoControl) {
    const RecordBytes saved = SaveThenChange();
    std::vector<TFileRecord> records = WalkRecords(saved);
    ASSERT_EQ(records.size(), kRecordCount);
    const TFileRecord& tenth = records[kGroupBoxRecord];
    const RecordBytes firstNine = Slice(saved, 0, tenth.Offset);
    const RecordBytes afterTenth = Slice(saved, tenth.Offset + tenth.Bytes.size(), saved.size());
    auto withTenth = [&](const RecordBytes& record) { return Rec({firstNine, record, afterTenth}); };
    size_t tenthHeader = HeaderSize(tenth.Bytes);
    ASSERT_EQ(Slice(tenth.Bytes, tenthHeader, tenthHeader + 5), ShortText("Left"));
    const std::string path = LayoutFile();
    auto write = [&](const RecordBytes& bytes) { return [&path, bytes] { WriteBytes(path, bytes); }; };
    const std::string mismatch = ", but the control in its place is TGroupBox GBFontStyle.";

    struct {
        const char* What;
        std::function<void()> Make;
        std::string Message;
        bool FromTheExceptionDisplay;
        bool StreamHoldsTheFile;
    } rows[] = {
        {"no file", [] {}, "File not exist !!!", false, false},
        {"a directory of that name", [&] { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path))); },
         "File not exist !!!", false, false},
        {"a named pipe of that name, which would block a read",
         [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "File not exist !!!", false, false},
        {"a link to nowhere", [&] { ASSERT_EQ(::symlink("nowhere", path.c_str()), 0); }, "File not exist !!!",
         false, false},
        // It reports a size of 0 and reads on for gigabytes: read no further than a layout file may hold.
        {"a link to a file of /proc that never ends", [&] { ASSERT_EQ(::symlink("/proc/self/pagemap", path.c_str()), 0); },
         "Out of memory while expanding memory stream.", true, false},
        {"an empty file", write({}), "Stream read error.", true, true},
        {"nine whole records", write(firstNine), "Stream read error.", true, true},
        {"cut inside the tenth record's name", write(Rec({firstNine, Slice(tenth.Bytes, 0, tenthHeader - 3)})),
         "Stream read error.", true, true},
        {"cut inside the tenth record's first value",
         write(Rec({firstNine, Slice(tenth.Bytes, 0, tenthHeader + 5 + 1)})),
         "Error reading GBFontStyle.Left: Stream read error.", true, true},
        {"cut before the tenth record's end of children",
         write(Rec({firstNine, Slice(tenth.Bytes, 0, tenth.Bytes.size() - 1)})), "Stream read error.", true, true},
        {"no signature at the first record", write(TextReplaced(saved, "TPF0", "TPF1")), "Invalid stream format.",
         true, true},
        {"no signature at the tenth record", write(withTenth(TextReplaced(tenth.Bytes, "TPF0", "FPT0"))),
         "Invalid stream format.", true, true},
        {"the eleventh record in the tenth place", write(withTenth(records[kGroupBoxRecord + 1].Bytes)),
         "Record 10 of the layout file is TLabel Label1" + mismatch, true, true},
        {"a class name that differs in one byte", write(withTenth(Reheaded(tenth.Bytes, "TGroupBoy", "GBFontStyle"))),
         "Record 10 of the layout file is TGroupBoy GBFontStyle" + mismatch, true, true},
        {"a component name that differs only in case",
         write(withTenth(Reheaded(tenth.Bytes, "TGroupBox", "gbFontStyle"))),
         "Record 10 of the layout file is TGroupBox gbFontStyle" + mismatch, true, true},
        {"a name that another control of the window bears",
         write(withTenth(Reheaded(tenth.Bytes, "TGroupBox", "Label1"))),
         "Record 10 of the layout file is TGroupBox Label1" + mismatch, true, true},
        {"a name that is no identifier", write(withTenth(Reheaded(tenth.Bytes, "TGroupBox", "GB Font"))),
         "Record 10 of the layout file is TGroupBox GB Font" + mismatch, true, true},
        // The name counts before the rest: a rename to it would fail, the cut would
        // fail, and neither is what is wrong with this record.
        {"a cut record named like another control of the window",
         write(Rec({firstNine, Slice(Reheaded(tenth.Bytes, "TGroupBox", "Label1"), 0, tenthHeader + 2)})),
         "Record 10 of the layout file is TGroupBox Label1" + mismatch, true, true},
        {"a name with bytes that are not text", write(withTenth(Reheaded(tenth.Bytes, "TGroupBox", "GB\x01\xFF"))),
         "Record 10 of the layout file is TGroupBox GB\\x01\\xFF" + mismatch, true, true},
        {"a property name with bytes that are not text",
         write(withTenth(TextReplaced(tenth.Bytes, "Caption", std::string("Capt\x7Fon")))),
         "Error reading GBFontStyle.Capt\\x7Fon: Property does not exist.", true, true},
        {"no name", write(withTenth(Reheaded(tenth.Bytes, "TGroupBox", ""))),
         "Record 10 of the layout file is TGroupBox (unnamed)" + mismatch, true, true},
        {"a property the control does not have", write(withTenth(TextReplaced(tenth.Bytes, "Caption", "Captiom"))),
         "Error reading GBFontStyle.Captiom: Property does not exist.", true, true},
        {"a path through a property that holds no object",
         write(withTenth(Record("TGroupBox", "GBFontStyle", Entry("Left.Top", {0x02, 0x01})))),
         "Error reading GBFontStyle.Left.Top: Invalid property path.", true, true},
        {"a value of the wrong kind",
         write(withTenth(Record("TGroupBox", "GBFontStyle", Entry("Left", {0x06, 0x01, 'x'})))),
         "Error reading GBFontStyle.Left: Invalid property value.", true, true},
        {"a value code that does not exist",
         write(withTenth(Record("TGroupBox", "GBFontStyle", Entry("Left", {0x7F})))),
         "Error reading GBFontStyle.Left: Invalid property value.", true, true},
        {"a text longer than the file", write(withTenth(Record("TGroupBox", "GBFontStyle",
                                                              Entry("Caption", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F})))),
         "Error reading GBFontStyle.Caption: Stream read error.", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        RemoveEntry(path);
        row.Make();
        std::vector<RecordBytes> before = RecordsOfSavedControls();
        boxes_.Clear();
        Load();
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].Text, row.Message);
        EXPECT_EQ(boxes_.Shown()[0].ErrorIcon, row.FromTheExceptionDisplay);
        EXPECT_TRUE(Tool().Visible());
        ExpectSameRecords(RecordsOfSavedControls(), before);
        QFileInfo file(QString::fromStdString(path));
        EXPECT_EQ(LayoutStream->Size(), row.StreamHoldsTheFile ? file.size() : 0);
    }

    // A doubled flags byte makes the second one the class name's length: the
    // names that come of it are shown with their bytes escaped, not as binary.
    WriteBytes(path, withTenth(Rec({Slice(tenth.Bytes, 0, 4), {0xF0, 0xF0}, Slice(tenth.Bytes, 4, tenth.Bytes.size() - 4)})));
    boxes_.Clear();
    Load();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    const std::string& text = boxes_.Shown()[0].Text;
    EXPECT_EQ(text.rfind("Record 10 of the layout file is \\x09TGroupBox\\x0BGBFontStyle\\x04Left", 0), 0u) << text;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << text;
    RemoveEntry(path);
}

// A file swapped for a named pipe after Load found it a regular file: the
// read is refused at once, where it used to wait in open() for a writer.
TEST_F(LayoutFileTest, FileSwappedForAPipeWhileLoadingIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(LayoutFile().c_str(), 0600), 0);
    TMemoryStream stream;
    try {
        stream.LoadFromFile(LayoutFile());
        ADD_FAILURE() << "a pipe was read";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + LayoutFile());
    }
    EXPECT_EQ(stream.Size(), 0);
}

TEST_F(LayoutFileTest, RecordsBeyondTheLastControlAreIgnored) {
    const RecordBytes saved = SaveThenChange();
    std::vector<TFileRecord> records = WalkRecords(saved);
    ASSERT_EQ(records.size(), kRecordCount);
    WriteBytes(LayoutFile(), Rec({saved, records[0].Bytes, {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c'}}));
    Load();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(Tool().Visible());
    EXPECT_EQ(LayoutStream->Position(), static_cast<int64_t>(saved.size()));
    ShowTool();
    EXPECT_EQ(Form1->Label1->Left(), 25);
    EXPECT_EQ(Form3->Button1->Left(), 241);
    std::vector<RecordBytes> savedRecords;
    for (const auto& r : records) savedRecords.push_back(r.Bytes);
    ExpectSameRecords(RecordsOfSavedControls(), savedRecords);
}

TEST_F(LayoutFileTest, FailedSaveKeepsTheOldFile) {
    const RecordBytes saved = SaveThenChange();
    const std::string path = LayoutFile();
    const std::vector<std::string> onlyTheLayoutFile{"ComStyle.cs"};

    struct {
        const char* What;
        std::function<void()> Make;
        TWriteStep FailingStep;
        bool Faulty;
    } rows[] = {
        {"the disk refuses the temporary file", [] {}, TWriteStep::Open, true},
        {"the disk fails while writing", [] {}, TWriteStep::Write, true},
        {"the disk fails to keep what was written", [] {}, TWriteStep::Sync, true},
        {"the disk reports a lost write when the file is closed", [] {}, TWriteStep::Close, true},
        {"the disk fails at the rename", [] {}, TWriteStep::Rename, true},
        {"a directory of that name",
         [&] {
             RemoveEntry(path);
             ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path + "/inside")));
         },
         TWriteStep::Open, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        RemoveEntry(path);
        WriteBytes(path, saved);
        row.Make();
        std::vector<RecordBytes> before = RecordsOfSavedControls();
        boxes_.Clear();
        {
            std::unique_ptr<TWriteFaultGuard> fault;
            if (row.Faulty) fault = std::make_unique<TWriteFaultGuard>(row.FailingStep);
            Save();
        }
        EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()});
        EXPECT_TRUE(Tool().Visible());
        ExpectSameRecords(RecordsOfSavedControls(), before);
        EXPECT_EQ(FolderEntries(Folder()), onlyTheLayoutFile);
        if (QFileInfo(QString::fromStdString(path)).isDir())
            EXPECT_EQ(FolderEntries(path), std::vector<std::string>{"inside"});
        else
            EXPECT_EQ(ReadBytes(path), saved);
        // The records stay in the stream until the next save or load.
        EXPECT_GT(LayoutStream->Size(), static_cast<int64_t>(saved.size()) / 2);
    }

    // A load empties the stream first, even when it finds no file.
    RecordBytes kept = LayoutStream->Bytes();
    RemoveEntry(path);
    boxes_.Clear();
    Load();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"File not exist !!!"});
    EXPECT_EQ(LayoutStream->Size(), 0);

    // Once the disk works again the records of the failed saves reach the file.
    boxes_.Clear();
    Save();
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(ReadBytes(path), kept);
    EXPECT_NE(kept, saved);
}

// A save replaces the file with one of the same permissions: a file kept
// private stays private. A new file gets those the user's umask leaves.
TEST_F(LayoutFileTest, SaveKeepsTheOldFilesPermissions) {
    const RecordBytes saved = SaveThenChange();
    const std::string path = LayoutFile();
    for (mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        Save();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_NE(ReadBytes(path), saved) << "the save did replace the file";
        ShowTool();
    }
    RemoveEntry(path);
    const mode_t mask = ::umask(027);
    Save();
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file that reports a size of 0, as those of /proc do, is read only up to the
// limit it is read with, however much more it holds.
TEST_F(LayoutFileTest, FileThatReportsNoSizeIsReadOnlyUpToTheLimit) {
    const std::string proc = "/proc/self/status";
    struct stat info {};
    ASSERT_EQ(::stat(proc.c_str(), &info), 0);
    ASSERT_EQ(info.st_size, 0);
    const std::vector<uint8_t> whole = ReadWholeFile(proc, 1 << 20);
    ASSERT_GT(whole.size(), 100u);
    EXPECT_THROW(ReadWholeFile(proc, 100), EFileTooLarge);
    EXPECT_EQ(ReadWholeFile(proc, whole.size() + 100).size(), whole.size());
}

// Save and Load share one size limit: Save writes no file that Load would
// refuse. A layout of exactly the limit is written and loaded; one byte more
// is refused by Save with its own message, before the old file is touched, the
// tool window left open, and by Load (a file padded by one byte) with its
// message and nothing applied.
TEST_F(LayoutFileTest, LayoutPastTheSizeLimitIsRefusedBySaveAsLoadWouldRefuseIt) {
    const size_t limit = TMemoryStream::kMaxFileSize;
    const std::string path = LayoutFile();
    ShowTool();
    Form3->Memo1->SetText(std::string(1000, 'x'));
    Save();
    const size_t small = ReadBytes(path).size();
    // The memo's one line is a long text: the file grows byte for byte with it.
    const std::string atTheLimit(1000 + (limit - small), 'x');

    ShowTool();
    Form3->Memo1->SetText(atTheLimit);
    Save();
    EXPECT_TRUE(boxes_.Texts().empty());
    RecordBytes whole = ReadBytes(path);
    EXPECT_EQ(whole.size(), limit);

    ShowTool();
    Form3->Memo1->SetText(atTheLimit + "x");
    boxes_.Clear();
    Save();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()});
    EXPECT_TRUE(Tool().Visible());
    EXPECT_TRUE(ReadBytes(path) == whole) << "the old file as it was";
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"ComStyle.cs"});

    Form3->Memo1->SetText("short");
    boxes_.Clear();
    Load();
    EXPECT_TRUE(boxes_.Texts().empty());
    EXPECT_EQ(Form3->Memo1->Lines()->Count(), 1);
    EXPECT_TRUE(Form3->Memo1->Lines()->Count() == 1 && Form3->Memo1->Lines()->Get(0) == atTheLimit)
        << "the memo's line after the load has " << Form3->Memo1->Text().size() << " bytes";

    // Bytes after the last record are otherwise ignored; past the limit they are not read.
    whole.push_back(0);
    WriteBytes(path, whole);
    ShowTool();
    Form3->Memo1->SetText("short");
    std::vector<RecordBytes> before = RecordsOfSavedControls();
    boxes_.Clear();
    Load();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Out of memory while expanding memory stream."});
    EXPECT_TRUE(Tool().Visible());
    ExpectSameRecords(RecordsOfSavedControls(), before);
}

// A save writes only where a regular file or nothing stands, also at the end
// of a link: a device, a pipe, a socket or a folder is refused and left as it
// was. As root, a save through a link to a device used to replace the device
// with a file. The device is a null device made in the test's own folder (as
// root only); no device of the system is ever put at risk.
TEST_F(LayoutFileTest, SaveThroughALinkToADeviceChangesNothing) {
    const std::string path = LayoutFile();
    const std::string device = Folder() + "/null", pipe = Folder() + "/pipe", folder = Folder() + "/folder";
    struct {
        const char* What;
        std::function<bool()> Make;  // false: cannot be made here
        std::string Standing;        // what the save must leave in place
    } rows[] = {
        {"a link to a device",
         [&] { return ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && ::symlink("null", path.c_str()) == 0; },
         device},
        {"a named pipe", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }, path},
        {"a link to a named pipe",
         [&] { return ::mkfifo(pipe.c_str(), 0600) == 0 && ::symlink("pipe", path.c_str()) == 0; }, pipe},
        {"a link to a folder",
         [&] { return QDir().mkdir(QString::fromStdString(folder)) && ::symlink(folder.c_str(), path.c_str()) == 0; },
         folder},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        for (const auto& name : {path, device, pipe, folder}) RemoveEntry(name);
        if (!row.Make()) {
            std::printf("[ skipped  ] %s: %s\n", row.What, std::strerror(errno));
            continue;
        }
        ShowTool();
        struct stat before {};
        ASSERT_EQ(::stat(row.Standing.c_str(), &before), 0);
        std::vector<std::string> entries = FolderEntries(Folder());
        boxes_.Clear();
        Save();
        EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{CreateError()});
        EXPECT_TRUE(Tool().Visible());
        struct stat after {};
        ASSERT_EQ(::stat(row.Standing.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(FolderEntries(Folder()), entries);
        Tool().Close();
    }
    for (const auto& name : {path, device, pipe, folder}) RemoveEntry(name);
}

// The program copied into a folder whose name is not valid UTF-8 and started
// from another folder that holds a layout file of its own: Save writes beside
// the program. The path used to be decoded as text, came back as another, and
// the save overwrote the file of the working directory without a word.
TEST_F(LayoutFileTest, FolderWhoseNameIsNotUtf8KeepsTheLayoutFileInIt) {
    const std::string bad = Folder() + "/bad\xff\xfename";
    ASSERT_EQ(::mkdir(bad.c_str(), 0700), 0);
    TRemovedAtEnd removed{bad};
    const std::string copy = bad + "/layout_file_test";
    std::error_code error;
    std::filesystem::create_hard_link(RunningProgramPath(), copy, error);
    if (error) std::filesystem::copy_file(RunningProgramPath(), copy, error);
    ASSERT_FALSE(error) << error.message();
    // Started through a link of a plain name, since a process is started by a name as text.
    ASSERT_EQ(::symlink(copy.c_str(), (Folder() + "/start").c_str()), 0);
    const std::string other = Folder() + "/other";
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(other)));
    const RecordBytes unrelated = {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
    WriteBytes(other + "/ComStyle.cs", unrelated);

    TChildReport child = RunChild(Folder(), "save", {{kChildOwnPath, "1"}}, QString::fromStdString(Folder() + "/start"),
                                  QString::fromStdString(other));
    EXPECT_EQ(child.ExitCode, 0) << child.Output;
    EXPECT_EQ(child.Boxes(), std::vector<std::string>{}) << child.Output;
    EXPECT_EQ(child.Value("tool-window"), "closed");
    EXPECT_EQ(ReadBytes(other + "/ComStyle.cs"), unrelated);
    ShowTool();
    EXPECT_EQ(WalkRecords(BytesOf(bad + "/ComStyle.cs")).size(), kRecordCount);
}

// Paths are opened as the system's bytes and shown as Big5 text: a program
// file named in Chinese shows its name in Chinese and is saved in Big5 (it
// was saved as UTF-8 bytes); bytes that do not decode and characters that
// Big5 cannot hold show as "?"; a folder of any name keeps its layout file.
TEST_F(LayoutFileTest, ProgramPathsAreOpenedAsTheirBytesAndShownAsBig5) {
    struct {
        const char* What;
        std::string Folder, File;   // as the system's bytes (UTF-8 where they decode)
        std::string ShownFolder, ShownFile;  // as Big5
    } rows[] = {
        {"a folder and a file named in Chinese", "\xe8\xb3\x87\xe6\x96\x99", "\xe7\xa8\x8b\xe5\xbc\x8f",
         "\xb8\xea\xae\xc6", "\xb5\x7b\xa6\xa1"},
        {"a folder whose name is not UTF-8", "bad\xff\xfename", "morvane", "bad??name", "morvane"},
        {"a folder named with an emoji", "\xf0\x9f\x98\x80", "morvane", "?", "morvane"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        const std::string folder = Folder() + "/" + row.Folder;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        TRemovedAtEnd removed{folder};
        run_.reset();
        run_ = std::make_unique<ProgramRun>(folder, row.File);
        const std::string shown = Folder() + "/" + row.ShownFolder;
        EXPECT_EQ(Application->ExeName(), shown + "/" + row.ShownFile);
        Click(*Form1->Button3);
        EXPECT_EQ(Form1->Edit1->Text(), row.ShownFile);
        EXPECT_EQ(WidgetOf(*Form1->Edit1)->property("text").toString(),
                  QString::fromUtf8(row.File.data(), static_cast<qsizetype>(row.File.size())).replace(QChar(0xFFFD), '?'));

        ShowTool();
        {
            TWriteFaultGuard fault(TWriteStep::Open);
            boxes_.Clear();
            Save();
        }
        EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Cannot create file " + shown + "/ComStyle.cs."});
        boxes_.Clear();
        Save();
        EXPECT_TRUE(boxes_.Shown().empty());
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(LayoutFile())));
        ShowTool();
        std::vector<TFileRecord> records = WalkRecords(BytesOf(folder + "/ComStyle.cs"));
        ASSERT_EQ(records.size(), kRecordCount);
        EXPECT_EQ(records[1].Bytes, EncodeRecord(*Form1->Edit1));
        const std::string text = "Text";
        auto at = std::search(records[1].Bytes.begin(), records[1].Bytes.end(), text.begin(), text.end());
        ASSERT_NE(at, records[1].Bytes.end());
        EXPECT_EQ(std::string(at + 6, at + 6 + static_cast<long>(row.ShownFile.size())), row.ShownFile);

        Form1->Edit1->SetText("changed");
        Load();
        EXPECT_TRUE(boxes_.Shown().empty());
        EXPECT_EQ(Form1->Edit1->Text(), row.ShownFile);
    }
}

// Rows that need a file or folder that the program may not read or write. As
// root every access is allowed, so the command then runs in a child process
// that has given up root first.
TEST_F(LayoutFileTest, FileOrFolderWithoutAccessChangesNothing) {
    const RecordBytes saved = SaveThenChange();
    const std::string path = LayoutFile();
    const std::string folder = Folder();
    struct {
        const char* What;
        const char* Command;
        mode_t FolderMode, FileMode;
        std::string Message;
        bool StreamEmpty;  // a failed load empties it, a failed save keeps its records
    } rows[] = {
        // The folder is this user's, or the file would be looked for in the state folder.
        {"Load: a file without read access", "load", 0777, 0000, "Cannot open file " + path + ".", true},
        {"Save: a file without write access", "save", 0777, 0444, "Cannot create file " + path + ".", false},
    };
    std::string skipped;
    std::map<std::string, std::string> user{{kChildDenied, "1"}};
    if (::geteuid() == 0) user[kChildUser] = "65534";  // nobody
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        ::chmod(folder.c_str(), 0700);
        RemoveEntry(path);
        WriteBytes(path, saved);
        ASSERT_EQ(::chmod(path.c_str(), row.FileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.FolderMode), 0);
        TChildReport child = RunChild(folder, row.Command, user);
        ::chmod(folder.c_str(), 0700);
        ::chmod(path.c_str(), 0600);
        if (child.Value("skipped") != "(none)") {
            skipped += std::string(row.What) + ": " + child.Value("skipped") + "; ";
            continue;
        }
        EXPECT_EQ(child.ExitCode, 0) << child.Output;
        EXPECT_EQ(child.Boxes(), std::vector<std::string>{row.Message}) << child.Output;
        EXPECT_EQ(child.Value("tool-window"), "open");
        EXPECT_EQ(child.Value("unchanged"), "yes");
        EXPECT_EQ(child.Value("stream-size") == "0", row.StreamEmpty) << child.Value("stream-size");
        EXPECT_EQ(ReadBytes(path), saved);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"ComStyle.cs"});
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(LayoutFileTest, FileTooBigForMemoryChangesNothing) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer does not run under a limit of address space";
    // A sparse file: large, yet it takes no room on the disk.
    SparseFile(LayoutFile(), qint64{64} << 30);
    TChildReport child = RunChild(Folder(), "load", {{kChildAddressSpace, "512"}});
    EXPECT_EQ(child.ExitCode, 0) << child.Output;
    EXPECT_EQ(child.Boxes(), std::vector<std::string>{"Out of memory while expanding memory stream."}) << child.Output;
    EXPECT_EQ(child.Value("tool-window"), "open");
    EXPECT_EQ(child.Value("unchanged"), "yes");
    EXPECT_EQ(child.Value("stream-size"), "0");
}

// The records as one file, with these bytes added to the last record's entries.
RecordBytes WithEntriesInTheLastRecord(std::vector<TFileRecord> records, const RecordBytes& entries) {
    RecordBytes& last = records.back().Bytes;
    last = Replaced(last, last.size() - 2, last.size() - 2, entries);
    RecordBytes file;
    for (const auto& r : records) file.insert(file.end(), r.Bytes.begin(), r.Bytes.end());
    return file;
}

// The entry of a list of four million empty items.
RecordBytes FourMillionListItems() {
    RecordBytes items{0x01};
    constexpr size_t kItems = size_t{1} << 22;
    items.reserve(2 * kItems + 2);
    for (size_t i = 0; i < kItems; ++i) items.insert(items.end(), {0x06, 0x00});
    items.push_back(0x00);
    return Entry("Items.Strings", items);
}

// A file of 8 MB of tiny parts that fails at its very end is refused with
// its message within eight times its size: checking a list of empty items
// took 130 times, a run of small entries 60 times, and inside a limit of
// memory the program was killed or said "Out of memory." instead.
TEST_F(LayoutFileTest, RefusedFileOfTinyPartsIsRefusedWithinEightTimesItsSize) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer does not run under a limit of address space";
    ShowTool();
    Save();
    ShowTool();
    const auto records = WalkRecords(ReadBytes(LayoutFile()));
    ASSERT_EQ(ValueOf(records.back().Decoded, "Items.Strings"), nullptr);
    RecordBytes left_entries;
    for (int i = 0; i < 1200000; ++i) left_entries.insert(left_entries.end(), {0x04, 'L', 'e', 'f', 't', 0x02, 0x01});
    const struct {
        const char* What;
        RecordBytes Entries;
    } rows[] = {{"four million empty list items", FourMillionListItems()},
                {"1.2 million entries of Left", left_entries}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        RecordBytes file = WithEntriesInTheLastRecord(records, row.Entries);
        file.pop_back();
        WriteBytes(LayoutFile(), file);
        const std::string spare = std::to_string(8 * file.size() / (1024 * 1024));
        TChildReport child = RunChild(Folder(), "load", {{kChildAddressSpace, spare}});
        EXPECT_EQ(child.ExitCode, 0) << child.Output;
        EXPECT_EQ(child.Boxes(), std::vector<std::string>{"Stream read error."}) << child.Output;
        EXPECT_EQ(child.Value("tool-window"), "open");
        EXPECT_EQ(child.Value("unchanged"), "yes");
    }
}

// Form1's Button1 at Left 999 early in the file, and a list of four million
// empty items in its last record: the file passes its checks, then memory
// runs out while it is applied.
TEST_F(LayoutFileTest, LoadIsAllOrNothingWhenMemoryRunsOut) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer does not run under a limit of address space";
    ShowTool();
    Save();
    ShowTool();
    auto records = WalkRecords(ReadBytes(LayoutFile()));
    ASSERT_EQ(records.size(), kRecordCount);
    constexpr size_t kForm1Button1 = 2;
    ASSERT_EQ(std::string(kSavedControls[kForm1Button1].Window) + "." + kSavedControls[kForm1Button1].Name, "Form1.Button1");
    RecordBytes& button = records[kForm1Button1].Bytes;
    std::string left = "\x04Left";
    auto at = std::search(button.begin(), button.end(), left.begin(), left.end());
    ASSERT_NE(at, button.end());
    size_t value = static_cast<size_t>(at - button.begin()) + left.size();
    ASSERT_EQ(button.at(value), 0x02) << "Left as an 8-bit integer";
    button = Replaced(button, value, value + 2, {0x03, 0xE7, 0x03});
    ASSERT_EQ(ValueOf(records.back().Decoded, "Items.Strings"), nullptr);
    WriteBytes(LayoutFile(), WithEntriesInTheLastRecord(records, FourMillionListItems()));

    // Where memory runs out depends on the machine. At every limit the Load
    // ends by itself, the file applied whole or "Out of memory." shown and
    // every control as before; Qt's list widget, which made an item of its
    // own for each text, ended the program at some limits. At one limit at
    // least, memory must have run out once applying began.
    bool applied = false;
    for (const char* spare : {"100", "300", "500", "700", "900"}) {
        SCOPED_TRACE(std::string("spare MB ") + spare);
        TChildReport child = RunChild(Folder(), "load", {{kChildAddressSpace, spare}, {kChildWatchedLeft, "999"}});
        ASSERT_EQ(child.ExitCode, 0) << child.Output;
        if (child.Boxes().empty()) {
            EXPECT_EQ(child.Value("tool-window"), "closed") << "applied whole";
            continue;
        }
        applied = applied || child.Value("watched-left") == "reached";
        EXPECT_EQ(child.Boxes(), std::vector<std::string>{"Out of memory."}) << child.Output;
        EXPECT_EQ(child.Value("tool-window"), "open");
        EXPECT_EQ(child.Value("unchanged"), "yes") << child.Output;
    }
    EXPECT_TRUE(applied) << "at no limit did memory run out while the file was applied";
}

// Checking a layout file keeps its records within a budget of three times
// the file and a megabyte: an ordinary file's records are all kept, so that
// it is read once, while one whose records would hold far more than its
// bytes has all it kept let go, and is read again once it has passed.
TEST_F(LayoutFileTest, OrdinaryFilesRecordsAreKeptWhileALargeOnesAreLetGo) {
    ShowTool();
    Save();
    ShowTool();
    const RecordBytes saved = ReadBytes(LayoutFile());
    const auto records = WalkRecords(saved);
    ASSERT_EQ(ValueOf(records.back().Decoded, "Items.Strings"), nullptr);
    const struct {
        const char* What;
        RecordBytes File;
        bool Kept;
    } rows[] = {{"the saved file", saved, true},
                {"four million empty list items in the last record",
                 WithEntriesInTheLastRecord(records, FourMillionListItems()), false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        TMemoryStream stream;
        stream.Write(row.File.data(), row.File.size());
        stream.SetPosition(0);
        TLayoutPlace place;
        TCheckedLayout checked = CheckLayoutRecords(stream, place);
        EXPECT_EQ(checked.Count, static_cast<int>(kRecordCount));
        EXPECT_EQ(stream.Remaining(), 0u);
        EXPECT_EQ(checked.Kept, row.Kept);
        if (!row.Kept) {
            EXPECT_TRUE(checked.Records.empty()) << "records kept before the budget was spent";
            continue;
        }
        ASSERT_EQ(checked.Records.size(), kRecordCount);
        stream.SetPosition(0);
        const std::vector<TResolvedRecord> read_again = ReadLayoutRecords(stream);
        for (size_t i = 0; i < kRecordCount; ++i) {
            SCOPED_TRACE(kSavedControls[i].Name);
            EXPECT_EQ(checked.Records[i].Target, read_again[i].Target);
            EXPECT_EQ(checked.Records[i].Entries.size(), read_again[i].Entries.size());
        }
    }
}

// Run only as the child of the tests above, which name its folder.
TEST(LayoutFileChildProcess, RunsOneCommandInTheFolderItIsGiven) {
    const char* folder = std::getenv(kChildFolder);
    if (!folder) GTEST_SKIP() << "runs only as a child process of LayoutFileTest";
    std::string command = std::getenv(kChildCommand) ? std::getenv(kChildCommand) : "load";
    auto report = [](const std::string& key, const std::string& value) {
        std::printf("%s%s=%s\n", kChildReport, key.c_str(), value.c_str());
        std::fflush(stdout);
    };
    if (const char* uid = std::getenv(kChildUser)) {
        auto id = static_cast<uid_t>(std::atoi(uid));
        ASSERT_EQ(::setgroups(0, nullptr), 0);
        ASSERT_EQ(::setgid(id), 0);
        ASSERT_EQ(::setuid(id), 0);
    }
    if (std::getenv(kChildDenied)) {
        std::string path = std::string(folder) + "/ComStyle.cs";
        bool denied = command == "load" ? ::access(path.c_str(), R_OK) != 0
                                        : ::access(folder, W_OK) != 0 || ::access(path.c_str(), W_OK) != 0;
        if (!denied) {
            report("skipped", "this user may still " + std::string(command == "load" ? "read" : "write") + " there");
            return;
        }
    }
    MessageBoxes boxes;
    std::string program = ProgramFilePath();
    size_t slash = program.rfind('/');
    ProgramRun run(std::getenv(kChildOwnPath) ? program.substr(0, slash) : std::string(folder),
                   std::getenv(kChildOwnPath) ? program.substr(slash + 1) : std::string("morvane"));
    Click(*Form1->Button2);
    std::vector<RecordBytes> before = RecordsOfSavedControls();
    // Whether the Load moved Form1's Button1 to that place at some moment, as its widget saw it.
    struct TMoveWatch : QObject {
        int Left = 0;
        bool Reached = false;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Move && static_cast<QWidget*>(object)->x() == Left) Reached = true;
            return false;
        }
    } watch;
    if (const char* left = std::getenv(kChildWatchedLeft)) {
        watch.Left = std::atoi(left);
        WidgetOf(*Form1->Button1)->installEventFilter(&watch);
    }

    rlimit old{};
    if (const char* spare = std::getenv(kChildAddressSpace)) {
        // The address space in use now, and a little more: enough to run, too little for the file.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        ASSERT_GT(pages, 0);
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
        rlimit limit = old;
        limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                         static_cast<rlim_t>(std::atol(spare)) * 1024 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    Click(command == "save" ? *ComponentChangeForm->btnSave : *ComponentChangeForm->btnLoad);
    if (std::getenv(kChildAddressSpace)) {
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
    }

    report("button1-left", std::to_string(Form3->Button1->Left()));
    if (std::getenv(kChildWatchedLeft)) report("watched-left", watch.Reached ? "reached" : "not reached");
    report("tool-window", ComponentChangeForm->Visible() ? "open" : "closed");
    std::vector<RecordBytes> after = RecordsOfSavedControls();
    report("unchanged", after == before ? "yes" : "no");
    for (size_t i = 0; i < std::min(after.size(), before.size()); ++i)
        if (after[i] != before[i]) report("changed", std::to_string(i + 1));
    report("stream-size", std::to_string(LayoutStream->Size()));
    for (const auto& text : boxes.Texts()) report("box", text);
}

namespace {

// One line without a place to break, as long as a layout file may bring it.
std::string UnbrokenLine(size_t length) {
    std::string line(length, 'a');
    for (size_t i = 0; i < length; ++i) line[i] = static_cast<char>('a' + i * 7 % 26);
    return line;
}

// Qt lays out a line that has no place to break in a time that grows with the
// square of its length: a memo of one line of 1 MB took two minutes to load,
// and a caption of 16 MB cost half a second at each hover and five at a click.
// The control keeps the whole text; its widget shows only what can be seen.
TEST_F(LayoutFileTest, LongUnbrokenLineOrCaptionLoadsAtOnceAndIsSavedWhole) {
    using Clock = std::chrono::steady_clock;
    auto millisecondsSince = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    const long bound = 5000L * kTimeScale;  // milliseconds, far above what a mended load takes
    struct Case {
        const char* name;
        TControl* control;
        size_t length;
        bool typed;  // the user can type into the control
    };
    const Case cases[] = {
        {"Memo1, one line of 1 MB", Form3->Memo1, 1u << 20, true},
        {"RichEdit1, one line of 1 MB", Form1->RichEdit1, 1u << 20, true},
        {"Edit1, a text of 1 MB", Form1->Edit1, 1u << 20, true},
        {"Button1, a caption of 16 MB", Form3->Button1, 16u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.control->Text();
        ShowTool();
        const std::string text = UnbrokenLine(c.length);
        c.control->SetText(text);
        Save();
        ASSERT_TRUE(boxes_.Shown().empty());
        const RecordBytes saved = ReadBytes(LayoutFile());
        c.control->SetText("short");

        ShowTool();
        Clock::time_point start = Clock::now();
        Load();
        QApplication::processEvents();
        EXPECT_LT(millisecondsSince(start), bound) << "Load";
        EXPECT_TRUE(boxes_.Shown().empty());
        // A memo holds its text as lines, and the loaded lines end with a line break.
        auto holdsTheText = [&] { return c.control->Text() == text || c.control->Text() == text + "\r\n"; };
        ASSERT_TRUE(holdsTheText());

        QWidget* w = WidgetOf(*c.control);
        ASSERT_NE(w, nullptr);
        if (c.typed) {
            // What the widget shows is cut, so it takes no typing that would
            // put the cut text in place of the whole one.
            w->activateWindow();
            w->setFocus();
            QTest::keyClicks(w, "z");
            QTest::keyClick(w, Qt::Key_Backspace);
            QApplication::processEvents();
            EXPECT_TRUE(holdsTheText()) << "typing into the cut text";
        }

        // The windows answer: a hover over the sample button, a click on it,
        // and the main window's Button3, which adds lines to RichEdit1.
        QWidget* button = WidgetOf(*Form3->Button1);
        start = Clock::now();
        for (int i = 0; i < 4; ++i) {
            QTest::mouseMove(button, QPoint(2 + i, button->height() / 2));
            button->repaint();
        }
        Click(*Form3->Button1);
        QApplication::processEvents();
        EXPECT_LT(millisecondsSince(start), bound) << "hover and click over Button1";

        ShowTool();
        Save();
        EXPECT_TRUE(boxes_.Shown().empty());
        EXPECT_TRUE(ReadBytes(LayoutFile()) == saved) << "the saved file holds the whole text";

        const int lines = Form1->RichEdit1->Lines()->Count();
        start = Clock::now();
        Click(*Form1->Button3);
        QApplication::processEvents();
        EXPECT_LT(millisecondsSince(start), bound) << "Button3";
        EXPECT_EQ(Form1->RichEdit1->Lines()->Count(), lines + 4);

        c.control->SetText(before);
    }
}

}  // namespace
