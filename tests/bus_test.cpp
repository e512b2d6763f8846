// The program's interface on the session bus, driven by gdbus over a real
// dbus-daemon of the test's own: each call against the same action done on
// the tool window's controls, every refusal with its message, the signals as
// gdbus monitor sees them, and calls that must change nothing.

#include "app/Unit2.h"
#include "app/Unit3.h"
#include "bus/SessionBus.h"
#include "record/Encoder.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "support/PrivateBus.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// One bus for the whole run, built at the first call and shared by both fixtures. Each fixture
// checks that Address() is not empty before it goes on, and shows Problem() otherwise.
TPrivateBus& Bus() {
    static TPrivateBus bus;
    return bus;
}

struct TCallResult {
    bool Ok = false;
    std::string Value;  // gdbus's text of the reply
    std::string Error;  // the error's name
    std::string Message;
};

// One call through gdbus, answered by this process.
TCallResult Call(const QString& method, const QStringList& arguments = {}) {
    // The interface that gdbus calls lives in this very process, so the wait for gdbus has to keep
    // handling events. A plain blocking wait would leave the call without an answer.
    TProcessRun run = RunServing(Bus().Environment(), QStringLiteral("gdbus"), GdbusCall(method, arguments));
    TCallResult result;
    result.Ok = run.Exit == 0;
    result.Value = run.Out;
    // The first group ends at the first colon, the second takes the rest, line breaks included.
    // "GDBus.Error:io.github.morvane.Morvane1.Error.Refused: File not exist !!!" gives the name
    // "io.github.morvane.Morvane1.Error.Refused" and the message "File not exist !!!".
    static const QRegularExpression error(QStringLiteral("GDBus\\.Error:([^:]+): (.*)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto match = error.match(QString::fromStdString(run.Err));
    if (match.hasMatch()) {
        result.Error = match.captured(1).toStdString();
        QString text = match.captured(2);
        // gdbus adds a line of its own after a refused argument.
        text = text.section(QStringLiteral("\n(According to introspection"), 0, 0);
        result.Message = text.trimmed().toStdString();
    } else if (!result.Ok) {
        // gdbus failed without an error from the bus, for example on a wrong command line. Its own
        // output is kept so that a failing test shows the cause.
        result.Message = run.Err;
    }
    return result;
}

// What gdbus prints for a string reply, as the string.
std::string StringReply(const TCallResult& r) {
    // gdbus prints ('text',) with escapes as GVariant text; the tests' texts hold no quote.
    QString out = QString::fromStdString(r.Value).trimmed();
    // A reply of another shape, such as the array that Windows gives, is returned just as gdbus
    // printed it.
    if (!out.startsWith(QStringLiteral("('")) || !out.endsWith(QStringLiteral("',)"))) return r.Value;
    // Two characters go in front and three behind: "('abc',)" has 8 characters, and mid(2, 3)
    // leaves "abc".
    out = out.mid(2, out.size() - 5);
    // Line breaks and double quotes are the two escapes undone here. Another escape in a reply
    // would stay as gdbus wrote it.
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return out.toStdString();
}

// One call through a connection of its own to the test's bus, for arguments
// larger than a command line holds.
TCallResult CallWithQt(const QString& method, const QVariantList& arguments) {
    // The connection has a name of its own, so the call goes over the bus like that of a foreign
    // client and not through the default session connection.
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(Bus().Address()), QStringLiteral("client"));
    QDBusMessage message = QDBusMessage::createMethodCall(kBusName, kBusPath, kBusInterface, method);
    message.setArguments(arguments);
    // The call is asynchronous because this thread must also answer it: the loop below runs the
    // events in which the request arrives and the reply goes out. The limit is 120000 ms, as the
    // callers send tens of megabytes.
    QDBusPendingCall pending = client.asyncCall(message, 120000);
    while (!pending.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Value stays empty here. Callers learn whether the call went through and, if not, the error's
    // name and message.
    TCallResult result;
    QDBusMessage reply = pending.reply();
    result.Ok = reply.type() == QDBusMessage::ReplyMessage;
    result.Error = reply.errorName().toStdString();
    result.Message = reply.errorMessage().toStdString();
    return result;
}

bool ModifiedNow() {
    // Modified is a property and not a method, so it is read through the standard Properties
    // interface, and GdbusCall, which the other calls use, does not serve here.
    TProcessRun run = RunServing(Bus().Environment(), QStringLiteral("gdbus"),
                                 {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kBusName,
                                  QStringLiteral("--object-path"), kBusPath, QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.DBus.Properties.Get"), kBusInterface,
                                  QStringLiteral("Modified")});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return run.Out.find("true") != std::string::npos;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so callers first check that the bytes
    // are not empty before comparing two files.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The records of the controls of Form1 and Form3: the windows a command works on.
std::vector<std::vector<uint8_t>> RecordsOfTheListedWindows() {
    std::vector<std::vector<uint8_t>> records;
    // The tool window's own controls are left out by their owner. A call may work through them, as
    // Select does with the window box, so their records can differ even when a refused call left
    // Form1 and Form3 alone.
    for (TControl* c : SavedControls())
        if (c->Owner() != ComponentChangeForm) records.push_back(EncodeRecord(*c));
    return records;
}

// Runs the program inside the test process and serves its tool window on the private bus. A test
// can thus act through gdbus and through the controls, and read the program's state directly.
// Calls need this process to handle events, so they go through helpers that do so while they wait.
class BusTest : public ProgramTest {
protected:
    static void SetUpTestSuite() {
        // Set before the first test starts a TSessionBus, so that the program under test joins the
        // private bus and not the session bus of whoever runs the tests.
        if (!Bus().Address().empty()) setenv("DBUS_SESSION_BUS_ADDRESS", Bus().Address().c_str(), 1);
    }
    void SetUp() override {
        // Without a bus the test fails here with the reason, and the base fixture is not set up.
        ASSERT_FALSE(Bus().Address().empty()) << Bus().Problem();
        ProgramTest::SetUp();
        StartBus();
    }
    void TearDown() override {
        // The bus object was given a reference to the tool window, so it has to go before the base
        // fixture takes the program down.
        bus_.reset();
        ProgramTest::TearDown();
    }
    void StartBus() {
        bus_ = TSessionBus::Start(*ComponentChangeForm);
        ASSERT_TRUE(bus_) << "the program did not take its name on the test's session bus";
    }
    void RestartWithBus() {
        // The old bus object goes first, for two reasons: it refers to the tool window that
        // Restart replaces, and it holds the name that StartBus asks for again.
        bus_.reset();
        Restart();
        StartBus();
    }
    std::unique_ptr<TSessionBus> bus_;
};

// One way to a state: calls over the bus, or the same steps on the tool window.
struct TWay {
    const char* Name;
    std::vector<QStringList> Calls;  // method, then its arguments
    std::function<void()> Steps;
};

// The arrow acts on the mode and the step that are set when it is clicked, so both come before the
// click. The step is a text so that tests can also type something that is no number.
void ClickArrow(TSpeedButton* arrow, bool move, const std::string& step) {
    Click(move ? *ComponentChangeForm->RBPosMove : *ComponentChangeForm->RBSizeChange);
    ReplaceText(*ComponentChangeForm->edComponentShift, step);
    Click(*arrow);
}

TEST_F(BusTest, EachCommandGivesTheRecordsOfTheSameStepsOnTheToolWindow) {
    const std::vector<TWay> ways = {
        {"move right by 10", {{"Select", "Form3", "Button1"}, {"Move", "right", "10"}},
         [] { Pick("Form3", "Button1"); ClickArrow(ComponentChangeForm->btnComponentRight, true, "10"); }},
        {"move up by -7", {{"Select", "Form1", "Edit1"}, {"Move", "up", "-7"}},
         [] { Pick("Form1", "Edit1"); ClickArrow(ComponentChangeForm->btnComponentUp, true, "-7"); }},
        {"resize down by 3 and left by 4",
         {{"Select", "Form3", "Memo1"}, {"Resize", "down", "3"}, {"Resize", "left", "4"}},
         [] {
             Pick("Form3", "Memo1");
             ClickArrow(ComponentChangeForm->btnComponentDown, false, "3");
             ClickArrow(ComponentChangeForm->btnComponentLeft, false, "4");
         }},
        {"bold, then underline", {{"Select", "Form3", "Label1"}, {"SetStyle", "bold"}, {"SetStyle", "underline"}},
         [] {
             Pick("Form3", "Label1");
             Click(*ComponentChangeForm->RBBlod);
             Click(*ComponentChangeForm->RBUnderline);
         }},
        {"a size from the list", {{"Select", "Form3", "Button1"}, {"SetFontSize", "14"}},
         [] { Pick("Form3", "Button1"); PickFromList(*ComponentChangeForm->CBSize, "14"); }},
        {"a size typed", {{"Select", "Form3", "Button1"}, {"SetFontSize", "7"}},
         [] { Pick("Form3", "Button1"); ReplaceText(*ComponentChangeForm->CBSize, "7"); }},
        {"move, then undo and redo", {{"Select", "Form3", "ListBox1"}, {"Move", "down", "5"}, {"Undo"}, {"Undo"}, {"Redo"}},
         [] {
             Pick("Form3", "ListBox1");
             ClickArrow(ComponentChangeForm->btnComponentDown, true, "5");
             QTest::keyClick(WidgetOf(*ComponentChangeForm), Qt::Key_Z, Qt::ControlModifier);
             // The move is the one step in the history, since picking a control adds none. The
             // second undo therefore finds nothing left to take back, and the redo brings the move
             // back.
             QTest::keyClick(WidgetOf(*ComponentChangeForm), Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(WidgetOf(*ComponentChangeForm), Qt::Key_Y, Qt::ControlModifier);
         }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        // Both ways begin with a freshly started program. Without the restarts, the second way
        // would add its changes to those of the first, and the records could not match.
        RestartWithBus();
        way.Steps();
        std::vector<std::vector<uint8_t>> byHand = RecordsOfSavedControls();
        // Boxes from the steps by hand are dropped, so that one found at the end can only come
        // from a call.
        boxes_.Clear();
        RestartWithBus();
        for (const QStringList& call : way.Calls) {
            TCallResult r = Call(call[0], call.mid(1));
            ASSERT_TRUE(r.Ok) << call.join(' ').toStdString() << ": " << r.Message;
        }
        EXPECT_EQ(RecordsOfSavedControls(), byHand);
        EXPECT_TRUE(boxes_.Texts().empty()) << "a call opened a box: " << boxes_.Texts()[0];
    }
}

TEST_F(BusTest, SaveWritesTheFileThatTheSaveButtonWrites) {
    Pick("Form3", "Button1");
    ClickArrow(ComponentChangeForm->btnComponentRight, true, "10");
    Click(*ComponentChangeForm->RBBlod);
    Click(*ComponentChangeForm->btnSave);
    std::vector<uint8_t> byHand = FileBytes(LayoutFile());
    ASSERT_FALSE(byHand.empty());
    // The file written by the button is removed before the restart, so the bytes compared below
    // can come only from the Save over the bus.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(LayoutFile())));

    RestartWithBus();
    for (QStringList call : {QStringList{"Select", "Form3", "Button1"}, QStringList{"Move", "right", "10"},
                             QStringList{"SetStyle", "bold"}, QStringList{"Save"}})
        ASSERT_TRUE(Call(call[0], call.mid(1)).Ok) << call.join(' ').toStdString();
    EXPECT_EQ(FileBytes(LayoutFile()), byHand);
    EXPECT_FALSE(ComponentChangeForm->Visible()) << "Save closes the tool window";

    // Load through the bus brings back what the file holds, as the Load button does.
    ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
    ASSERT_TRUE(Call("Move", {"down", "30"}).Ok);
    ASSERT_TRUE(Call("Load").Ok);
    // Save stored Left at 240 + 10 = 250 and Top at 224. The move down by 30 came after it, so
    // Load puts Top back from 254 to 224 and keeps 250.
    EXPECT_EQ(Form3->Button1->Left(), 250);
    EXPECT_EQ(Form3->Button1->Top(), 224);
    EXPECT_FALSE(ComponentChangeForm->Visible());
}

TEST_F(BusTest, WindowsAndControlsAreNamedAsTheToolListsThem) {
    // Asked before ShowTool, so the answer does not depend on the tool window being on screen.
    EXPECT_EQ(Call("Windows").Value, "(['Form3', 'Form1'],)\n");
    EXPECT_EQ(Call("Controls", {"Form3"}).Value, "(['ListBox1', 'Button1', 'Memo1', 'Label1'],)\n");
    ShowTool();
    PickFromList(*ComponentChangeForm->CBFormSelect, "Form1");
    // Builds the text that gdbus prints for an array of strings out of the tool's own list: the
    // first name goes in as it is, each later one after a comma, which gives "(['RichEdit1',
    // 'Button3', ...],)".
    std::string listed = "([";
    for (int i = 0; i < ComponentChangeForm->LBComponentSelect->Items()->Count(); ++i)
        listed += (i ? ", '" : "'") + ComponentChangeForm->LBComponentSelect->Items()->Get(i) + "'";
    EXPECT_EQ(Call("Controls", {"Form1"}).Value, listed + "],)\n");
    EXPECT_FALSE(Call("Controls", {"ComponentChangeForm"}).Ok) << "the tool does not list itself";
}

// A refused call: its error, its message, and nothing changed on the windows it works on.
struct TRefusedCall {
    const char* Name;
    // True where the refusal is about something other than a missing selection. Otherwise "Please
    // select object !!!" could come first and hide the message under test.
    bool SelectFirst;
    QStringList Call;
    // Points into strings of the test, which are declared before the rows and so outlive them.
    const char* Error;
    std::string Message;
};

TEST_F(BusTest, RefusedCallsSayWhyAndChangeNothing) {
    // Two kinds of refusal: InvalidArgs when a window, control, direction, style or format is not
    // among the known names, and Refused when the action itself fails, with the message the
    // program gives for it.
    const std::string invalid = "org.freedesktop.DBus.Error.InvalidArgs";
    const std::string refused = "io.github.morvane.Morvane1.Error.Refused";
    // The two large steps fail in different places. 99999999999 does not fit into 32 bits and is
    // refused as a number, while 2147483647 is a valid integer that overflows once it is added to
    // Button1's Left of 240.
    const std::vector<TRefusedCall> rows = {
        {"unknown window", false, {"Select", "Form9", "Button1"}, invalid.c_str(),
         "no window 'Form9' in the tool window's list: Form3, Form1"},
        {"the tool window itself", false, {"Select", "ComponentChangeForm", "btnSave"}, invalid.c_str(),
         "no window 'ComponentChangeForm' in the tool window's list: Form3, Form1"},
        {"unknown control", false, {"Select", "Form3", "Button9"}, invalid.c_str(),
         "no control 'Button9' in the list of Form3: ListBox1, Button1, Memo1, Label1"},
        {"a name differing in case", false, {"Select", "Form3", "button1"}, invalid.c_str(),
         "no control 'button1' in the list of Form3: ListBox1, Button1, Memo1, Label1"},
        {"nothing selected", false, {"Move", "right", "1"}, refused.c_str(), "Please select object !!!"},
        {"a step that is not a number", true, {"Move", "right", "abc"}, refused.c_str(),
         "'abc' is not a valid integer value."},
        {"an empty step", true, {"Resize", "up", ""}, refused.c_str(), "'' is not a valid integer value."},
        {"a step past 32 bits", true, {"Move", "right", "99999999999"}, refused.c_str(),
         "'99999999999' is not a valid integer value."},
        {"a step that overflows the place", true, {"Move", "right", "2147483647"}, refused.c_str(),
         "Integer overflow."},
        {"a direction that is none", true, {"Move", "sideways", "1"}, invalid.c_str(),
         "no direction 'sideways': up, down, left or right"},
        {"a style that is none", true, {"SetStyle", "heavy"}, invalid.c_str(),
         "no style 'heavy': normal, bold, italic, underline or strikeout"},
        {"the style's caption", true, {"SetStyle", "Blod"}, invalid.c_str(),
         "no style 'Blod': normal, bold, italic, underline or strikeout"},
        {"a size that is not a number", true, {"SetFontSize", "big"}, refused.c_str(),
         "'big' is not a valid integer value."},
        {"Load without a file", true, {"Load"}, refused.c_str(), "File not exist !!!"},
        {"Diff without a file", true, {"Diff"}, refused.c_str(), "File not exist !!!"},
        {"a format that is none", true, {"Dump", "xml"}, invalid.c_str(), "no format 'xml': text or json"},
        {"a text that is no layout", true, {"Apply", "garbage"}, refused.c_str(),
         "line 1, column 1: expected 'record', found 'garbage'"},
    };
    for (const TRefusedCall& row : rows) {
        SCOPED_TRACE(row.Name);
        RestartWithBus();
        if (row.SelectFirst) {
            ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
        }
        // Taken after Select, so that the comparison covers the refused call alone.
        std::vector<std::vector<uint8_t>> before = RecordsOfTheListedWindows();
        size_t steps = ComponentChangeForm->History.UndoCount();
        TCallResult r = Call(row.Call[0], row.Call.mid(1));
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Error, row.Error);
        EXPECT_EQ(r.Message, row.Message);
        EXPECT_EQ(RecordsOfTheListedWindows(), before);
        // A refused call must not leave a step in the history either, or the next Undo would seem
        // to do nothing.
        EXPECT_EQ(ComponentChangeForm->History.UndoCount(), steps);
        EXPECT_TRUE(boxes_.Texts().empty()) << "a call opened a box: " << boxes_.Texts()[0];
        EXPECT_FALSE(QFile::exists(QString::fromStdString(LayoutFile())));
    }
}

// A control of the tool window that the program has hidden or disabled, as
// the way a call takes goes through it.
struct TUnavailableCall {
    const char* Name;
    // Runs after the control is selected and the mode and step are set, as a control made
    // unavailable earlier could not be used for that.
    std::function<void()> MakeUnavailable;
    QStringList Call;
    const char* Control;  // the one the refusal names
};

TEST_F(BusTest, CallsThroughAHiddenOrDisabledControlAreRefusedAndChangeNothing) {
    // The refusal names the control on the call's way and not the cause above it: with the whole
    // group disabled it names RBPosMove, the mode button that lies in that group.
    const std::vector<TUnavailableCall> rows = {
        {"a disabled arrow", [] { ComponentChangeForm->btnComponentRight->SetEnabled(false); },
         {"Move", "right", "10"}, "btnComponentRight"},
        {"a hidden arrow", [] { ComponentChangeForm->btnComponentDown->SetVisible(false); },
         {"Resize", "down", "10"}, "btnComponentDown"},
        {"the arrows' group disabled", [] { ComponentChangeForm->GBComponentPos->SetEnabled(false); },
         {"Move", "up", "10"}, "RBPosMove"},
        {"a hidden step box", [] { ComponentChangeForm->edComponentShift->SetVisible(false); },
         {"Move", "left", "10"}, "edComponentShift"},
        {"a disabled mode button", [] { ComponentChangeForm->RBPosMove->SetEnabled(false); },
         {"Move", "right", "10"}, "RBPosMove"},
        {"a hidden style button", [] { ComponentChangeForm->RBBlod->SetVisible(false); }, {"SetStyle", "bold"},
         "RBBlod"},
        {"a disabled size box", [] { ComponentChangeForm->CBSize->SetEnabled(false); }, {"SetFontSize", "14"},
         "CBSize"},
        {"a disabled Save button", [] { ComponentChangeForm->btnSave->SetEnabled(false); }, {"Save"}, "btnSave"},
    };
    for (const TUnavailableCall& row : rows) {
        SCOPED_TRACE(row.Name);
        RestartWithBus();
        ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
        // The other mode and step than the call's, so that a half-run call would show.
        Click(*ComponentChangeForm->RBSizeChange);
        ReplaceText(*ComponentChangeForm->edComponentShift, "3");
        if (row.Call[0] == QLatin1String("Resize")) Click(*ComponentChangeForm->RBPosMove);
        // The mode is remembered as it stands after both clicks: Resize rows start in move mode
        // and the others in resize mode, always the opposite of what the call would set.
        bool moving = ComponentChangeForm->RBPosMove->Checked();
        row.MakeUnavailable();
        std::vector<std::vector<uint8_t>> before = RecordsOfTheListedWindows();
        size_t steps = ComponentChangeForm->History.UndoCount();
        TCallResult r = Call(row.Call[0], row.Call.mid(1));
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Error, "io.github.morvane.Morvane1.Error.Unavailable");
        EXPECT_EQ(r.Message, std::string("'") + row.Control +
                                 "' cannot be used in the tool window now: it is hidden or disabled");
        EXPECT_EQ(RecordsOfTheListedWindows(), before);
        EXPECT_EQ(ComponentChangeForm->History.UndoCount(), steps);
        // The arrow comes last on the way of Move and Resize. A disabled arrow must therefore be
        // noticed before the mode button is clicked or the step typed, or the mode would change
        // here and the 3 below would become 10.
        EXPECT_EQ(ComponentChangeForm->RBPosMove->Checked(), moving);
        EXPECT_EQ(ComponentChangeForm->edComponentShift->Text(), "3");
        EXPECT_FALSE(ComponentChangeForm->RBBlod->Checked());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(LayoutFile())));
        EXPECT_TRUE(boxes_.Texts().empty()) << "a call opened a box: " << boxes_.Texts()[0];
    }
}

TEST_F(BusTest, MessagesAreThoseTheToolWindowShows) {
    // The same refusals through the tool window's own controls, in boxes.
    ShowTool();
    // Nothing is selected yet and no layout file exists, so these two clicks give the first two
    // boxes. The order of the four boxes matters, since they are matched by index below.
    Click(*ComponentChangeForm->btnComponentRight);
    Click(*ComponentChangeForm->btnLoad);
    Pick("Form3", "Button1");
    ClickArrow(ComponentChangeForm->btnComponentRight, true, "abc");
    ClickArrow(ComponentChangeForm->btnComponentRight, true, "2147483647");
    std::vector<std::string> shown = boxes_.Texts();
    // An assertion and not an expectation, because shown[0] to shown[3] are read after it.
    ASSERT_EQ(shown.size(), 4u);

    // The restart drops the selection, without which the first Move below would not be refused.
    RestartWithBus();
    EXPECT_EQ(Call("Move", {"right", "1"}).Message, shown[0]);
    EXPECT_EQ(Call("Load").Message, shown[1]);
    ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
    EXPECT_EQ(Call("Move", {"right", "abc"}).Message, shown[2]);
    EXPECT_EQ(Call("Move", {"right", "2147483647"}).Message, shown[3]);
}

TEST_F(BusTest, DiffAndModifiedFollowMoveSaveLoadAndUndo) {
    EXPECT_FALSE(ModifiedNow()) << "no file: nothing to differ from";
    ASSERT_TRUE(Call("Save").Ok);
    EXPECT_EQ(StringReply(Call("Diff")), "");
    EXPECT_FALSE(ModifiedNow());

    ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
    ASSERT_TRUE(Call("Move", {"right", "10"}).Ok);
    std::string moved = StringReply(Call("Diff"));
    EXPECT_NE(moved.find("Form3.Button1.Left: 240 -> 250\n"), std::string::npos) << moved;
    EXPECT_TRUE(ModifiedNow());

    ASSERT_TRUE(Call("Undo").Ok);
    std::string undone = StringReply(Call("Diff"));
    // Only Form3's entries are ruled out, not the whole text: Move also works through the tool
    // window's step box, whose value is part of the layout and can still differ from the file.
    EXPECT_EQ(undone.find("Form3."), std::string::npos) << undone;

    ASSERT_TRUE(Call("Redo").Ok);
    ASSERT_TRUE(Call("Save").Ok);
    EXPECT_EQ(StringReply(Call("Diff")), "");
    EXPECT_FALSE(ModifiedNow());

    ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
    ASSERT_TRUE(Call("Move", {"down", "4"}).Ok);
    // Redo and Save have made the file equal to the windows again, so this change comes from the
    // move down alone, and Load must clear it.
    EXPECT_TRUE(ModifiedNow());
    ASSERT_TRUE(Call("Load").Ok);
    EXPECT_EQ(StringReply(Call("Diff")), "");
    EXPECT_FALSE(ModifiedNow());
}

// What gdbus monitor prints while the steps run.
std::string Monitored(const std::function<void()>& steps) {
    QProcess monitor;
    monitor.setProcessEnvironment(Bus().Environment());
    monitor.start(QStringLiteral("gdbus"), {QStringLiteral("monitor"), QStringLiteral("--session"),
                                             QStringLiteral("--dest"), kBusName});
    EXPECT_TRUE(monitor.waitForStarted(10000)) << "gdbus cannot start (scripts/install-deps.sh test installs it)";
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    // gdbus prints this once it has found the owner of the name. Steps that ran earlier could send
    // signals before the monitor listens, and those would be missing from its output.
    while (!seen.contains("is owned by") && clock.elapsed() < 10000) {
        // Serving and reading take turns in short slices, because gdbus needs answers from this
        // process while its output is being waited for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        monitor.waitForReadyRead(5);
        seen += monitor.readAllStandardOutput();
    }
    steps();
    // The last signal has been seen once a call made after it has its reply.
    Call("Windows");
    clock.restart();
    // The output still has to travel through the pipe after the last reply, so it is collected for
    // another half second.
    while (clock.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        monitor.waitForReadyRead(5);
        seen += monitor.readAllStandardOutput();
    }
    // gdbus monitor does not end by itself while the bus lives.
    monitor.kill();
    monitor.waitForFinished();
    return seen.toStdString();
}

TEST_F(BusTest, SignalsTellEveryChangeByAnyMeans) {
    ShowTool();
    // An ASSERT that fails in here leaves only the lambda. The monitor is still stopped, and the
    // checks below still run on what it saw.
    std::string seen = Monitored([this] {
        ASSERT_TRUE(Call("Save").Ok);
        ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
        ASSERT_TRUE(Call("Move", {"right", "10"}).Ok);
        // The user's own click is a change as well.
        Click(*ComponentChangeForm->btnComponentLeft);
        // Typing into a control of Form3 goes past the tool window altogether and must still be
        // told as a change of Memo1.
        TypeInto(*Form3->Memo1, "x");
        ASSERT_TRUE(Call("Load").Ok);
    });
    for (const char* line : {
             "io.github.morvane.Morvane1.Saved ()",
             "io.github.morvane.Morvane1.SelectionChanged ('Form3', 'Button1')",
             "io.github.morvane.Morvane1.Changed ('Form3', 'Button1')",
             "io.github.morvane.Morvane1.Changed ('Form3', 'Memo1')",
             "org.freedesktop.DBus.Properties.PropertiesChanged ('io.github.morvane.Morvane1', {'Modified': <true>}, @as [])",
             "io.github.morvane.Morvane1.Loaded ()",
             "org.freedesktop.DBus.Properties.PropertiesChanged ('io.github.morvane.Morvane1', {'Modified': <false>}, @as [])",
         })
        EXPECT_NE(seen.find(line), std::string::npos) << line << "\nin:\n" << seen;
    // The text is searched as a part of a line, so it rules out an empty window name in
    // SelectionChanged as well as in Changed.
    EXPECT_EQ(seen.find("Changed ('', "), std::string::npos) << "windows and unnamed lists are no controls of the file";
}

TEST_F(BusTest, ApplyTakesADumpedTextAsOneStepAndADamagedOneNotAtAll) {
    ShowTool();
    std::string dump = StringReply(Call("Dump", {"text"}));
    ASSERT_NE(dump.find("record 1 at 0: TLabel Label1"), std::string::npos) << dump;
    // Form1 has a Button1 too, but at Left 20, so the name together with Left = 240 finds the one
    // on Form3.
    const std::string from = "TButton Button1\n  Left = 240\n";
    size_t at = dump.rfind(from);
    ASSERT_NE(at, std::string::npos);
    std::string moved = dump;
    moved.replace(at, from.size(), "TButton Button1\n  Left = 99\n");

    // Damaged at its end: the records before are fine, and still nothing changes.
    std::string damaged = moved.substr(0, moved.size() - 8);
    std::vector<std::vector<uint8_t>> before = RecordsOfSavedControls();
    TCallResult r = Call("Apply", {QString::fromStdString(damaged)});
    EXPECT_FALSE(r.Ok);
    // Apply names the line where reading failed. The moved Button1 stands before that place, so
    // the unchanged records below show that the whole text is read before a value is set.
    EXPECT_NE(r.Message.find("line "), std::string::npos) << r.Message;
    EXPECT_EQ(RecordsOfSavedControls(), before);
    EXPECT_EQ(ComponentChangeForm->History.UndoCount(), 0u);

    // A record out of its place: Load's own message, with the record's line.
    std::string swapped = moved;
    size_t memo = swapped.rfind("TMemo Memo1");
    ASSERT_NE(memo, std::string::npos);
    // 11 is the length of "TMemo Memo1". The new name is equally long and the text stays readable,
    // so the refusal is about which control the record belongs to and not about its form.
    swapped.replace(memo, 11, "TMemo Memo2");
    // Lines count from one, so the line of the record is one more than the line breaks before it.
    int line = 1 + static_cast<int>(std::count(swapped.begin(), swapped.begin() + static_cast<long>(memo), '\n'));
    r = Call("Apply", {QString::fromStdString(swapped)});
    EXPECT_FALSE(r.Ok);
    // rfind from position 0 can match only at the very start, so this tests how the message
    // begins.
    EXPECT_EQ(r.Message.rfind("line " + std::to_string(line) + ", column 1: ", 0), 0u) << r.Message;
    EXPECT_EQ(RecordsOfSavedControls(), before);

    ASSERT_TRUE(Call("Apply", {QString::fromStdString(moved)}).Ok) << moved;
    EXPECT_EQ(Form3->Button1->Left(), 99);
    // The text holds the records of the whole layout and still makes one step in the history, so
    // the single Undo below takes Left from 99 back to 240.
    EXPECT_EQ(ComponentChangeForm->History.UndoCount(), 1u);
    ASSERT_TRUE(Call("Undo").Ok);
    EXPECT_EQ(Form3->Button1->Left(), 240);
}

TEST_F(BusTest, DumpIsWhatASaveWouldWriteAndWritesNothing) {
    ShowTool();
    Pick("Form3", "Button1");
    ClickArrow(ComponentChangeForm->btnComponentDown, true, "3");
    std::string dump = StringReply(Call("Dump", {"text"}));
    // Checked before the Save below, which is what creates the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(LayoutFile())));
    ASSERT_TRUE(Call("Save").Ok);
    ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
    // Only the tool window's browser and step field differ from the save: the dump and the file match.
    std::string json = StringReply(Call("Dump", {"json"}));
    EXPECT_EQ(json.rfind("{", 0), 0u) << json.substr(0, 100);
    EXPECT_NE(dump.find("record 35 at "), std::string::npos) << "with the tool window shown, its three hidden lists too";
    // The dump was taken before the save and is compared with the windows after it. No entry for
    // Form3.Button1 means that the text already held the move down by 3.
    EXPECT_EQ(StringReply(Call("DiffText", {QString::fromStdString(dump)})).find("Form3.Button1"), std::string::npos);
}

TEST_F(BusTest, TextsPastLoadsBoundsAreRefusedAndChangeNothing) {
    ShowTool();
    std::vector<std::vector<uint8_t>> before = RecordsOfSavedControls();
    struct TRow {
        const char* Name;
        std::string Text;
    };
    std::string trues = "record 1 at 0: TLabel Label1\n  Tag = (";
    while (trues.size() < (size_t{30} << 20)) trues += "true, true, true, true, true, true, true, true, ";
    trues += "true)\nend\n";
    const std::vector<TRow> rows = {
        {"40 MB of text", std::string(size_t{40} << 20, 'x')},
        {"30 MB of small values", trues},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // On Linux, writing 5 here sets the process's peak of resident memory back to its present
        // size. Without it the second row would be measured against the peak of the first.
        std::ofstream("/proc/self/clear_refs") << "5";
        TCallResult r = CallWithQt(QStringLiteral("Apply"), {QString::fromStdString(row.Text)});
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Message.find("Out of memory while expanding memory stream."), std::string::npos) << r.Message;
        EXPECT_EQ(RecordsOfSavedControls(), before);
        EXPECT_EQ(ComponentChangeForm->History.UndoCount(), 0u);
        // The text as it arrives and is read takes some times its size; the values it names would take 40.
        std::ifstream status("/proc/self/status");
        std::string key;
        long peakKb = 0;
        // The file is read word by word. The word after "VmHWM:" is the peak in kB, the unit of
        // the bound below.
        while (status >> key)
            if (key == "VmHWM:") status >> peakKb;
        // Without the bound the values take 1.9 GB here; the sanitizers' own bookkeeping adds some half.
        const long boundKb = (kAddressSanitizer ? 1400L : 900L) << 10;
        EXPECT_LT(peakKb, boundKb) << "peak resident memory in kB";
    }
    EXPECT_TRUE(Call("Windows").Ok) << "the program still answers";
}

TEST_F(BusTest, CallsWhileAMessageBoxIsUpAreRefusedAndRunNoHandler) {
    ShowTool();
    boxes_.ShowRealBoxes(true);
    TCallResult during;
    // saved starts as true, so the check at the end cannot pass unless the timer's code has really
    // looked for the file.
    bool seen = false, saved = true;
    // Queued before the click, because Click does not return while the box is up. The box runs an
    // event loop of its own, and the timer fires inside it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        during = Call("Save");
        saved = QFile::exists(QString::fromStdString(LayoutFile()));
        // Dismisses the box. Without this the click on the Load button below would wait for ever.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Click(*ComponentChangeForm->btnLoad);
    // Switched back before the assertions, since a failed ASSERT would leave the test with real
    // boxes still on.
    boxes_.ShowRealBoxes(false);
    ASSERT_TRUE(seen) << "no box was up";
    EXPECT_FALSE(during.Ok);
    EXPECT_EQ(during.Error, "io.github.morvane.Morvane1.Error.Busy");
    EXPECT_EQ(during.Message, "Morvane is showing a message box: the call is refused until it is dismissed");
    EXPECT_FALSE(saved) << "Save ran while the box was up";
    EXPECT_TRUE(Call("Save").Ok) << "once it is dismissed, calls run again";
}

TEST_F(BusTest, CallsInATightLoopWhileTheUserClicksLeaveEveryStepWhole) {
    Pick("Form3", "Button1");
    QProcess loop;
    loop.setProcessEnvironment(Bus().Environment());
    // The shell runs the same command 40 times, each in a new gdbus process, so the calls reach
    // this process at moments the test does not control.
    QString call = GdbusCall("Move", {"right", "1"}).join(' ');
    loop.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("for i in $(seq 40); do gdbus %1 >/dev/null || exit 1; done").arg(call)});
    ASSERT_TRUE(loop.waitForStarted());
    int clicks = 0;
    while (loop.state() != QProcess::NotRunning) {
        // The user moves it back by one, in between the calls: the step box says 1 for both.
        Click(*ComponentChangeForm->RBPosMove);
        Click(*ComponentChangeForm->btnComponentLeft);
        ++clicks;
        // The calls of the shell loop are answered here, between two clicks of the user.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        loop.waitForFinished(1);
    }
    EXPECT_EQ(loop.exitCode(), 0) << loop.readAllStandardError().toStdString();
    // Each call adds 1 and each click takes 1 away, whatever their order: with 100 clicks Left is
    // 240 + 40 - 100 = 180, and the history holds 140 steps. A call and a click that mixed their
    // mode or step would break one of the two sums.
    EXPECT_EQ(Form3->Button1->Left(), 240 + 40 - clicks);
    EXPECT_EQ(ComponentChangeForm->History.UndoCount(), static_cast<size_t>(40 + clicks));
    EXPECT_TRUE(Call("Windows").Ok);
}

}  // namespace

namespace {

// The program itself, copied into a folder of its own so that its layout
// file is the test's, started on a session bus or without one.
class ProgramOnBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Bus().Address().empty()) << Bus().Problem();
        ASSERT_TRUE(dir_.isValid());
        program_ = dir_.path() + QStringLiteral("/morvane");
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_PROGRAM), program_));
    }
    void TearDown() override {
        for (auto& p : running_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    QProcess& Start(const QProcessEnvironment& env) {
        running_.push_back(std::make_unique<QProcess>());
        // The reference stays good when further programs are started, because the vector holds
        // pointers and a growing vector moves only those.
        QProcess& p = *running_.back();
        QProcessEnvironment e = env;
        // The programs get no real display: Qt's offscreen platform lets them open their windows
        // without one.
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(e);
        p.start(program_, {});
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }
    // Whether the program's name has an owner on the test's bus, asked of the bus itself.
    static bool NameOwned() {
        QProcess p;
        TProcessRun run = [&] {
            p.setProcessEnvironment(Bus().Environment());
            // The bus daemon answers this question itself, so it works whether the program runs or
            // not.
            return RunToEnd(p, QStringLiteral("gdbus"),
                            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"), QStringLiteral("/"),
                             QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"), kBusName},
                            10000);
        }();
        return run.Out.find("true") != std::string::npos;
    }
    // Serves both for waiting until the program has taken its name and until it has given it up.
    // It asks again every 50 ms for up to 15 seconds and returns false when the time is over.
    static bool WaitForName(bool owned) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (NameOwned() == owned) return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir dir_;
    QString program_;
    // Declared after dir_ and so destroyed before it: the processes are gone when the folder with
    // their program is removed.
    std::vector<std::unique_ptr<QProcess>> running_;
};

std::string InterfaceBlock(const std::string& xml) {
    size_t from = xml.find("<interface name=\"io.github.morvane.Morvane1\">");
    size_t to = xml.find("</interface>", from);
    // Cuts from the opening tag up to the closing one and leaves out the rest, such as the
    // standard interfaces that introspection also lists. A missing tag gives an empty string, and
    // a missing opening tag also makes the second search fail.
    return from == std::string::npos || to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

TEST_F(ProgramOnBusTest, TakesItsNameAndAnswersAsItsInstalledInterfaceSays) {
    QProcess& program = Start(Bus().Environment());
    ASSERT_TRUE(WaitForName(true)) << program.readAllStandardError().toStdString();
    QProcess client;
    client.setProcessEnvironment(Bus().Environment());
    TProcessRun introspected = RunToEnd(client, QStringLiteral("gdbus"),
                                        {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                         kBusName, QStringLiteral("--object-path"), kBusPath, QStringLiteral("--xml")});
    std::ifstream file(MORVANE_SOURCE_DIR "/data/io.github.morvane.Morvane1.xml");
    std::string installed{std::istreambuf_iterator<char>(file), {}};
    // Two empty blocks would compare equal, so the installed file must be shown to hold the
    // interface first.
    ASSERT_FALSE(InterfaceBlock(installed).empty());
    EXPECT_EQ(InterfaceBlock(introspected.Out), InterfaceBlock(installed));

    QProcess call;
    call.setProcessEnvironment(Bus().Environment());
    EXPECT_EQ(RunToEnd(call, QStringLiteral("gdbus"), GdbusCall("Windows")).Out, "(['Form3', 'Form1'],)\n");

    // A second run finds the name taken, says so once and goes on without it.
    QProcess& second = Start(Bus().Environment());
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    // The output can arrive in pieces, so it is gathered until the end of the sentence has been
    // seen or 15 seconds are over.
    while (!said.contains("takes no calls") && clock.elapsed() < 15000) {
        second.waitForReadyRead(100);
        said += second.readAllStandardError();
    }
    EXPECT_TRUE(said.contains("Morvane: io.github.morvane.morvane is taken on the session bus (another Morvane runs): "
                              "this one takes no calls"))
        << said.toStdString();
    // A taken name is no reason to stop: the second program goes on as an ordinary one without the
    // bus.
    EXPECT_EQ(second.state(), QProcess::Running);

    program.terminate();
    program.waitForFinished(10000);
    // The next program can take the name only once the bus has let it go, and that may come a
    // little after the process ends.
    EXPECT_TRUE(WaitForName(false)) << "the name goes with the program";
}

TEST_F(ProgramOnBusTest, WithoutASessionBusRunsAsBeforeAndSaysNothing) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The address alone is not enough to hide the bus, since the user's bus can also be found
    // through the runtime folder.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // With a display to autolaunch on, the bus library would start a bus of its own.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    QProcess& program = Start(env);
    // The test looks for the absence of a message, and there is nothing to wait for, so the
    // program just gets a fixed time in which it could have complained.
    QThread::msleep(1500);
    EXPECT_EQ(program.state(), QProcess::Running);
    std::string said = program.readAllStandardError().toStdString();
    EXPECT_EQ(said.find("bus"), std::string::npos) << said;
    EXPECT_EQ(said.find("D-Bus"), std::string::npos) << said;
    EXPECT_FALSE(NameOwned());
}

}  // namespace

namespace {

TProcessRun Layout(const QStringList& arguments, const QProcessEnvironment& env = Bus().Environment()) {
    // With --live the tool calls back into this process, so it too needs the run that keeps
    // serving.
    return RunServing(env, QStringLiteral(MORVANE_LAYOUT), arguments, 120000);
}

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the next line hands it to the tool.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(BusTest, LayoutToolOnTheRunningProgramGivesWhatTheMethodsGive) {
    ShowTool();
    TProcessRun dump = Layout({"dump", "--live"});
    EXPECT_EQ(dump.Exit, 0) << dump.Err;
    EXPECT_EQ(dump.Out, StringReply(Call("Dump", {"text"})));
    TProcessRun json = Layout({"dump", "--live", "--json"});
    EXPECT_EQ(json.Exit, 0);
    EXPECT_EQ(json.Out.rfind("{", 0), 0u);

    TProcessRun none = Layout({"diff", "--live"});
    // The status tells the outcomes of diff apart: 0 for no difference, 1 for differences, and 2
    // here, where there is no layout file to compare with.
    EXPECT_EQ(none.Exit, 2);
    EXPECT_EQ(none.Err, "morvane-layout: File not exist !!!\n");

    Click(*ComponentChangeForm->btnSave);
    TProcessRun same = Layout({"diff", "--live"});
    EXPECT_EQ(same.Exit, 0) << same.Err;
    EXPECT_EQ(same.Out, "");

    // Apply of the dump with Button1 ten pixels to the right: what the arrow gives it.
    ShowTool();
    // Save has closed the tool window, which is why it is shown again before this dump is taken.
    std::string text = Layout({"dump", "--live"}).Out;
    size_t at = text.rfind("TButton Button1\n  Left = 240\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 28, "TButton Button1\n  Left = 250\n");
    WriteFile(Folder() + "/moved.txt", text);
    TProcessRun applied = Layout({"apply", "--live", QString::fromStdString(Folder() + "/moved.txt")});
    EXPECT_EQ(applied.Exit, 0) << applied.Err;
    EXPECT_EQ(Form3->Button1->Left(), 250);
    EXPECT_EQ(ComponentChangeForm->History.UndoCount(), 1u);
    // Kept for the comparison further down, where the same move is made with the arrow: both ways
    // must give the same bytes for Button1.
    std::vector<uint8_t> byApply = EncodeRecord(*Form3->Button1);

    TProcessRun moved = Layout({"diff", "--live"});
    EXPECT_EQ(moved.Exit, 1);
    EXPECT_EQ(moved.Out, StringReply(Call("Diff")));
    EXPECT_NE(moved.Out.find("Form3.Button1.Left: 240 -> 250\n"), std::string::npos) << moved.Out;
    // Against a named file: what differs from it, file values on the left.
    TProcessRun named = Layout({"diff", "--live", QString::fromStdString(LayoutFile())});
    EXPECT_EQ(named.Exit, 1);
    EXPECT_NE(named.Out.find("Form3.Button1.Left: 240 -> 250\n"), std::string::npos) << named.Out;

    // Takes the applied text back, so that the arrow starts from 240 again and not from 250.
    ASSERT_TRUE(Call("Undo").Ok);
    Pick("Form3", "Button1");
    ClickArrow(ComponentChangeForm->btnComponentRight, true, "10");
    EXPECT_EQ(EncodeRecord(*Form3->Button1), byApply);

    // Refused: the program's message and status 1, nothing changed.
    std::vector<std::vector<uint8_t>> before = RecordsOfSavedControls();
    // Half of a valid text: the records at its start are complete, and still none of them may be
    // applied.
    WriteFile(Folder() + "/damaged.txt", text.substr(0, text.size() / 2));
    TProcessRun damaged = Layout({"apply", "--live", QString::fromStdString(Folder() + "/damaged.txt")});
    EXPECT_EQ(damaged.Exit, 1);
    EXPECT_EQ(damaged.Err.rfind("morvane-layout: line ", 0), 0u) << damaged.Err;
    WriteFile(Folder() + "/large.txt", std::string(size_t{40} << 20, '#'));
    TProcessRun large = Layout({"apply", "--live", QString::fromStdString(Folder() + "/large.txt")});
    EXPECT_EQ(large.Exit, 1);
    EXPECT_EQ(large.Err, "morvane-layout: Out of memory while expanding memory stream.\n");
    EXPECT_EQ(RecordsOfSavedControls(), before);
}

// A named file that does not decode is no usage error: status 1 and the
// message that diff of files gives for it, with or without --live.
TEST_F(BusTest, LayoutToolDiffLiveOfAFileThatDoesNotDecodeSaysItAsDiffDoes) {
    ShowTool();
    Click(*ComponentChangeForm->btnSave);
    std::vector<uint8_t> whole = FileBytes(LayoutFile());
    // The rows keep up to 100 bytes, so the saved file must be longer than that for each cut to be
    // a real one.
    ASSERT_GT(whole.size(), 100u);
    struct TRow {
        const char* Name;
        size_t Keep;  // of the saved file's bytes
    };
    for (const TRow& row : {TRow{"cut inside the first record", 10}, TRow{"cut inside a later record", 100},
                            TRow{"its last byte gone", whole.size() - 1}}) {
        SCOPED_TRACE(row.Name);
        const std::string cut = Folder() + "/cut.cs";
        std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), row.Keep);
        TProcessRun files = Layout({"diff", QString::fromStdString(cut), QString::fromStdString(LayoutFile())});
        TProcessRun live = Layout({"diff", "--live", QString::fromStdString(cut)});
        EXPECT_EQ(files.Exit, 1) << files.Err;
        EXPECT_EQ(live.Exit, 1) << live.Err;
        EXPECT_EQ(live.Out, "");
        EXPECT_EQ(live.Err.rfind("morvane-layout: " + cut + " does not decode: record ", 0), 0u) << live.Err;
        // The file is read by two ways, alone and against the running program, and the user must
        // get the same words from both.
        EXPECT_EQ(live.Err, files.Err);
    }
    // The uncut file passes in the same way, so the refusals above come from the cuts and not from
    // how the file is named.
    TProcessRun same = Layout({"diff", "--live", QString::fromStdString(LayoutFile())});
    EXPECT_EQ(same.Exit, 0) << same.Err;
}

TEST_F(BusTest, WatchPrintsEachChangeUntilTheProgramGoes) {
    ShowTool();
    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        // Each format starts from a fresh program. Otherwise the move of the first pass would
        // still stand and Save and Move would not give the same signals again.
        RestartWithBus();
        ShowTool();
        QProcess watch;
        watch.setProcessEnvironment(Bus().Environment());
        QStringList args{"watch", "--live"};
        if (json) args << "--json";
        watch.start(QStringLiteral(MORVANE_LAYOUT), args);
        ASSERT_TRUE(watch.waitForStarted());
        // It listens once it has asked for the signals: give it the time a start takes.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(Call("Save").Ok);
        ASSERT_TRUE(Call("Select", {"Form3", "Button1"}).Ok);
        ASSERT_TRUE(Call("Move", {"right", "3"}).Ok);
        Call("Windows");
        bus_.reset();  // the program leaves the bus
        clock.restart();
        // The watch has to end by itself once the name has lost its owner. The limit of 10 seconds
        // turns a watch that goes on into a failure instead of a hanging test.
        while (watch.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            watch.waitForFinished(5);
        }
        EXPECT_EQ(watch.state(), QProcess::NotRunning) << "watch goes on after the program left";
        EXPECT_EQ(watch.exitCode(), 0);
        std::string out = watch.readAllStandardOutput().toStdString();
        std::vector<std::string> lines =
            json ? std::vector<std::string>{"{\"signal\":\"saved\"}",
                                            "{\"signal\":\"selected\",\"window\":\"Form3\",\"control\":\"Button1\"}",
                                            "{\"signal\":\"changed\",\"window\":\"Form3\",\"control\":\"Button1\"}",
                                            "{\"signal\":\"modified\",\"modified\":true}"}
                 : std::vector<std::string>{"saved", "selected Form3 Button1", "changed Form3 Button1", "modified true"};
        // The line break belongs to the searched text, so each line must be complete to its end.
        // Their order and further lines between them are left open.
        for (const std::string& line : lines) EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << " in:\n" << out;
        // The pass ended with the program off the bus, so the fixture gets its service back.
        StartBus();
    }
}

TEST_F(ProgramOnBusTest, LayoutToolSaysSoWhenNoProgramRuns) {
    TProcessRun none = RunServing(Bus().Environment(), QStringLiteral(MORVANE_LAYOUT), {"dump", "--live"});
    EXPECT_EQ(none.Exit, 2);
    // Here the bus is there but nobody owns the name. The cases below have no bus at all, which
    // ends with the same status 2 but another message.
    EXPECT_EQ(none.Err, "morvane-layout: no Morvane runs on the session bus: nothing owns io.github.morvane.morvane\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Without a display the bus library cannot start a bus of its own either, so the tool has none
    // to find.
    env.remove(QStringLiteral("DISPLAY"));
    for (QStringList args : {QStringList{"diff", "--live"}, QStringList{"watch", "--live"}}) {
        TProcessRun nobus = RunServing(env, QStringLiteral(MORVANE_LAYOUT), args);
        EXPECT_EQ(nobus.Exit, 2) << args.join(' ').toStdString();
        EXPECT_NE(nobus.Err.find("morvane-layout: no session bus to find Morvane on"), std::string::npos) << nobus.Err;
    }
}

}  // namespace

namespace {

struct TReadmeScript {
    const char* File;
    // It depends on how many steps the script's changes make. Where the move and the bold are two
    // steps, Undo takes back the bold and Left stays 250; where both are one step, it goes back to
    // 240.
    std::string AfterUndo;  // Form3's Button1 in dump --live once the script has undone its last step
};

std::string Button1OfForm3(const std::string& dump) {
    // Form1 has a Button1 as well, and Form3's record comes later in the dump, so the search runs
    // from the end. The cut stops before the record's closing "end", and a dump without such a
    // record gives an empty string.
    size_t at = dump.rfind(": TButton Button1\n");
    return at == std::string::npos ? std::string() : dump.substr(at, dump.find("\nend\n", at) - at);
}

TEST_F(ProgramOnBusTest, ReadmeScriptsMoveMakeBoldDiffSaveAndUndo) {
    std::ifstream readmeFile(MORVANE_SOURCE_DIR "/README.md");
    std::string readme{std::istreambuf_iterator<char>(readmeFile), {}};
    const std::vector<TReadmeScript> scripts = {
        {"button1-gdbus.sh", "Left = 250"},
        {"button1-layout.sh", "Left = 240"},
    };
    for (const TReadmeScript& script : scripts) {
        SCOPED_TRACE(script.File);
        std::string path = std::string(MORVANE_SOURCE_DIR "/docs/examples/") + script.File;
        std::ifstream file(path);
        std::string text{std::istreambuf_iterator<char>(file), {}};
        ASSERT_FALSE(text.empty());
        // The script's first line is left out of the comparison, so the README may show the script
        // without it.
        EXPECT_NE(readme.find(text.substr(text.find('\n') + 1)), std::string::npos) << "the README shows the script as it is";

        // A program of its own, with a layout file saved once.
        QTemporaryDir dir;
        QString program = dir.path() + QStringLiteral("/morvane");
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVANE_PROGRAM), program));
        // Start runs whatever program_ names, so from here on it is the copy in this pass's
        // folder. Each script thus gets a layout file that the script before has not touched.
        program_ = program;
        QProcess& running = Start(Bus().Environment());
        ASSERT_TRUE(WaitForName(true)) << running.readAllStandardError().toStdString();
        QProcess save;
        save.setProcessEnvironment(Bus().Environment());
        // Gives the script a layout file to differ from. Without it Diff would be refused with
        // "File not exist !!!".
        ASSERT_EQ(RunToEnd(save, QStringLiteral("gdbus"), GdbusCall("Save")).Exit, 0);

        QProcessEnvironment env = Bus().Environment();
        // The scripts call the layout tool by its bare name. Its folder goes in front, so the one
        // built with these tests is found before an installed one.
        env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(MORVANE_LAYOUT)).path() + ':' + env.value("PATH"));
        QProcess shell;
        shell.setProcessEnvironment(env);
        TProcessRun run = RunToEnd(shell, QStringLiteral("sh"), {QString::fromStdString(path)});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_NE(run.Out.find("Form3.Button1.Left: 240 -> 250"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("Form3.Button1.Font.Style: (none) -> [fsBold]"), std::string::npos) << run.Out;

        QProcess dump;
        dump.setProcessEnvironment(env);
        // Two dumps are compared with different expectations: the file keeps the move and the
        // bold, as it was saved before the undo, while the running program shows the state after
        // it.
        std::string saved = Button1OfForm3(
            RunToEnd(dump, QStringLiteral(MORVANE_LAYOUT), {"dump", dir.path() + QStringLiteral("/ComStyle.cs")}).Out);
        EXPECT_NE(saved.find("Left = 250"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Font.Style = [fsBold]"), std::string::npos) << saved;
        std::string now = Button1OfForm3(RunToEnd(dump, QStringLiteral(MORVANE_LAYOUT), {"dump", "--live"}).Out);
        EXPECT_NE(now.find(script.AfterUndo), std::string::npos) << now;
        EXPECT_EQ(now.find("fsBold"), std::string::npos) << "Undo took the bold back: " << now;

        running.terminate();
        running.waitForFinished(10000);
        // The name must be free before the next pass, or its program would find it taken and
        // answer no calls.
        ASSERT_TRUE(WaitForName(false));
    }
}

}  // namespace
