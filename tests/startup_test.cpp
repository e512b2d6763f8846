/*
 * Checks the program from start-up to its end: which components the application owns and in what
 * order, what CreateForm does around a form's constructor, in what order everything is destroyed,
 * and how an exception becomes a message box. Most tests get a started program from ProgramTest,
 * which holds it in run_ and keeps the boxes shown in boxes_; the entry test runs MorvaneMain
 * itself. Two small classes leave their findings in static members, because what they observe
 * happens while an object is being made or destroyed. A form's place in the application's list
 * matters throughout, so most checks compare names or counts in that list.
 */
#include "app/Program.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

// A form with no layout that notes what CreateForm had done when its
// constructor ran, and fails on request.
class TProbeForm : public TForm {
    TOOLKIT_CLASS(TProbeForm)

public:
    // The reference handed to CreateForm. It is static so that the constructor can compare it with
    // this.
    static inline TProbeForm* Instance = nullptr;
    // Statics outlive a test, so each test that makes the form sets this and Instance first.
    static inline bool Fail = false;
    static inline bool ReferenceWasSet = false;
    // Starts at -1, which no real count can be, so a constructor that did not run can be told from
    // one that saw an empty list.
    static inline int CountDuringConstruction = -1;

    // Both notes are taken before the throw, so they remain when the form fails. By then the TForm
    // part is complete, and the language runs its destructor as the exception leaves.
    explicit TProbeForm(TComponent* Owner) : TForm(Owner) {
        ReferenceWasSet = Instance == this;
        CountDuringConstruction = Application->ComponentCount();
        if (Fail) throw EComponentError("The probe form cannot be made");
    }
};

// The static is built on the first call, and the parent's description is fetched by a call too, so
// the order in which source files are initialised does not matter.
const TMetaClass& TProbeForm::StaticClass() {
    static const TMetaClass cls("TProbeForm", &TForm::StaticClass());
    return cls;
}

// A component that notes its end, with what of the program is left by then.
class TEndRecorder : public TComponent {
    // Attached as an owned component, it is destroyed along with its owner, which is what makes
    // the log show the owner's turn.
    TOOLKIT_CLASS(TEndRecorder)

public:
    static inline std::vector<std::string> Log;

    TEndRecorder(TComponent* Owner, std::string label) : TComponent(Owner), label_(std::move(label)) {}
    ~TEndRecorder() override {
        // Gives entries such as "Form3 3 hidden": label, components the application still has,
        // state of the main window. The count is -1 when Application is null, and "hidden" also
        // covers a null Form1.
        Log.push_back(label_ + " " + std::to_string(Application ? Application->ComponentCount() : -1) +
                      (Form1 && Form1->Visible() ? " visible" : " hidden"));
    }

private:
    std::string label_;
};

const TMetaClass& TEndRecorder::StaticClass() {
    static const TMetaClass cls("TEndRecorder", &TComponent::StaticClass());
    return cls;
}

// Names in list order, which is the order of creation; a component without a name gives an empty
// string.
std::vector<std::string> ApplicationNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Application->ComponentCount(); ++i) names.push_back(Application->Components(i)->Name());
    return names;
}

// The empty name is the hint window's, which stands before the forms.
const std::vector<std::string> kStartNames = {"", "Form1", "ComponentChangeForm", "Form3"};

}  // namespace

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, ApplicationComponentsAreHintWindowThenTheThreeForms) {
    ASSERT_EQ(Application->ComponentCount(), 4);
    EXPECT_EQ(ApplicationNames(), kStartNames);
    EXPECT_EQ(Application->Components(0)->ClassName(), "THintWindow");
    EXPECT_NE(AsControl(Application->Components(0)), nullptr) << "the hint window is a control";
    EXPECT_EQ(Application->Components(1), Form1);
    EXPECT_EQ(Application->Components(2), ComponentChangeForm);
    EXPECT_EQ(Application->Components(3), Form3);
    EXPECT_EQ(Form1->ClassName(), "TForm1");
    EXPECT_EQ(ComponentChangeForm->ClassName(), "TComponentChangeForm");
    EXPECT_EQ(Form3->ClassName(), "TForm3");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Application->Components(i)->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Application->Title(), "Morvane");
    EXPECT_EQ(Application->ExeName(), run_->ExePath());
}

TEST_F(StartupTest, OnlyTheMainWindowIsVisible) {
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(ComponentChangeForm->Visible());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(WidgetOf(*Form1)->isVisible());
    EXPECT_FALSE(WidgetOf(*ComponentChangeForm)->isVisible());
    EXPECT_FALSE(WidgetOf(*Form3)->isVisible());
}

TEST_F(StartupTest, WindowsShowTheProgramTitleAndIcon) {
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Morvane"));
    // Two Big5 characters of two bytes each; the toolkit holds text as Big5 bytes while Qt must
    // receive Unicode.
    Application->SetTitle("\xB4\xFA\xB8\xD5");
    EXPECT_EQ(QCoreApplication::applicationName(), QString::fromUtf8("測試")) << "the title is what the system shows";
    Application->SetTitle("Morvane");
    // The window keeps the form's own caption; the application's title does not replace it.
    EXPECT_EQ(WidgetOf(*Form1)->windowTitle(), QStringLiteral("Form1"));
    // The casts give the list a single element type; three different pointer types could not be
    // deduced.
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(ComponentChangeForm),
                        static_cast<TForm*>(Form3)}) {
        SCOPED_TRACE(form->Name());
        QIcon icon = WidgetOf(*form)->windowIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    }
    // MAINICON: one picture, 32 x 32 in 16 colours (4 bits a pixel).
    QFile file(QStringLiteral(":/icons/mainicon.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray ico = file.readAll();
    // An icon file has a 6-byte header and then 16 bytes for each picture, so 22 is the least that
    // lets the reads below stay inside the data.
    ASSERT_GE(ico.size(), 22);
    // char may be signed, and a byte of 0x80 or more would then turn negative and spoil the
    // combined values.
    auto byte = [&](int at) { return static_cast<uint8_t>(ico[at]); };
    // Two-byte fields come low byte first: bytes 1 and 0 give 1 | 0 << 8 = 1.
    EXPECT_EQ(byte(2) | byte(3) << 8, 1) << "an icon";
    EXPECT_EQ(byte(4) | byte(5) << 8, 1) << "one picture";
    EXPECT_EQ(byte(6), 32);
    EXPECT_EQ(byte(7), 32);
    EXPECT_EQ(byte(8), 16) << "colours";
    EXPECT_EQ(byte(12) | byte(13) << 8, 4) << "bits a pixel";
    EXPECT_EQ(QImage::fromData(ico, "ICO").size(), QSize(32, 32));
}

TEST_F(StartupTest, CreateFormSetsTheReferenceBeforeTheConstructorRuns) {
    TProbeForm::Fail = false;
    TProbeForm::Instance = nullptr;
    Application->CreateForm(TProbeForm::Instance);
    ASSERT_NE(TProbeForm::Instance, nullptr);
    EXPECT_TRUE(TProbeForm::ReferenceWasSet);
    // The four components of start-up and the probe itself, which joined the list in its base
    // constructor.
    EXPECT_EQ(TProbeForm::CountDuringConstruction, 5) << "owned by the application from the start";
    EXPECT_EQ(Application->Components(4), TProbeForm::Instance);
    EXPECT_EQ(Application->MainForm(), Form1) << "only the first form becomes the main form";
    EXPECT_FALSE(TProbeForm::Instance->Visible());
    // Deleting a form takes it out of its owner's list, so the start-up names must be back.
    delete TProbeForm::Instance;
    EXPECT_EQ(ApplicationNames(), kStartNames);
}

TEST_F(StartupTest, CreateFormResetsTheReferenceWhenTheConstructorFails) {
    TProbeForm::Fail = true;
    TProbeForm::Instance = nullptr;
    try {
        Application->CreateForm(TProbeForm::Instance);
        // Reached only if CreateForm returns normally; an exception of another type passes the
        // handler below and fails the test as well.
        ADD_FAILURE() << "the constructor's exception must reach the caller";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "The probe form cannot be made");
    }
    // Put back so that a probe form made later in the same process does not throw.
    TProbeForm::Fail = false;
    EXPECT_TRUE(TProbeForm::ReferenceWasSet);
    EXPECT_EQ(TProbeForm::Instance, nullptr);
    EXPECT_EQ(ApplicationNames(), kStartNames) << "the failed form left the list";
    EXPECT_EQ(Application->MainForm(), Form1);
}

TEST_F(StartupTest, EndOfProgramDestroysHintWindowThenFormsLastCreatedFirst) {
    TEndRecorder::Log.clear();
    // Button2 opens the other two windows, so the program ends with all three open.
    Click(*Form1->Button2);
    new TEndRecorder(Application->Components(0), "hint");
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(ComponentChangeForm),
                        static_cast<TForm*>(Form3)}) {
        // The first and the last component of each form are enough to show that owned components
        // go in reverse. The pair is read before the loop body adds anything.
        for (TComponent* c : {form->Components(0), form->Components(form->ComponentCount() - 1)})
            new TEndRecorder(c, form->Name() + "." + (c->Name().empty() ? "unnamed " + c->ClassName() : c->Name()));
        // Added after the pair was looked up, or the form's last component would be this recorder.
        // Being the newest, it goes first, so the form's entry precedes those of its components.
        new TEndRecorder(form, form->Name());
    }
    // Ends the program. The hint window still counts while its own components go, hence 4; with it
    // gone, Form3's entries see 3, ComponentChangeForm's 2 and Form1's 1.
    run_.reset();
    // The count is the application's components still there; "hidden" says the
    // windows were hidden before anything went.
    EXPECT_EQ(TEndRecorder::Log, (std::vector<std::string>{
                                     "hint 4 hidden",
                                     "Form3 3 hidden",
                                     "Form3.ListBox1 3 hidden",
                                     "Form3.Label1 3 hidden",
                                     "ComponentChangeForm 2 hidden",
                                     "ComponentChangeForm.unnamed TListBox 2 hidden",
                                     "ComponentChangeForm.CBFormSelect 2 hidden",
                                     "Form1 1 hidden",
                                     "Form1.RichEdit1 1 hidden",
                                     "Form1.Label1 1 hidden",
                                 }));
}

// The real entry, run to its end: start-up, the loop, the main window's close.
TEST(EntryTest, RunsUntilTheMainWindowIsClosedEvenWithTheOthersVisible) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MessageBoxes boxes;
    auto platform = std::make_unique<TPlatformRun>(dir.path().toStdString() + "/morvane");
    std::vector<std::string> names;
    bool onlyMainVisible = false;
    bool othersShown = false;
    // Queued now but run only when the event loop turns, by which time the forms exist. The
    // findings go into locals and are checked after the loop has ended.
    QTimer::singleShot(0, [&] {
        names = ApplicationNames();
        onlyMainVisible = Form1->Visible() && !ComponentChangeForm->Visible() && !Form3->Visible();
        Click(*Form1->Button2);
        othersShown = ComponentChangeForm->Visible() && Form3->Visible();
        WidgetOf(*Form1)->close();
    });
    // Should the loop not end on the close, this ends it so that the test fails instead of hanging.
    bool timedOut = false;
    // exit(0) gives the loop the same result as a normal end, so timedOut, not the return value,
    // tells the two apart.
    QTimer::singleShot(10000, [&] {
        timedOut = true;
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(MorvaneMain(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(Application->Title(), "Morvane");
    EXPECT_EQ(names, kStartNames);
    EXPECT_TRUE(onlyMainVisible);
    EXPECT_TRUE(othersShown);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(boxes.Shown().empty());
    // The checks above still read Application, so the platform run is released only after them.
    // The form variables are then cleared so that a later test does not take them for live forms.
    platform.reset();
    Form1 = nullptr;
    ComponentChangeForm = nullptr;
    Form3 = nullptr;
}

class ExceptionDisplayTest : public ProgramTest {};

TEST_F(ExceptionDisplayTest, FullStopOnlyAfterACharacterAboveTheFullStop) {
    struct Row {
        const char* name;
        std::string message;
        std::string shown;
    };
    // What decides is the last byte compared with the full stop, 0x2E: a slash (0x2F) gets a full
    // stop, a minus (0x2D) does not. The Big5 row ending in 0xD5 also shows that bytes from 0x80
    // up count as above it, though a signed char would make them negative.
    const Row rows[] = {
        {"ends in a letter", "Bad value", "Bad value."},
        {"ends in a digit", "Error 42", "Error 42."},
        {"ends in a slash, just above the full stop", "a/b/", "a/b/."},
        {"ends in a full stop", "Done.", "Done."},
        {"ends in three exclamation marks", "File not exist !!!", "File not exist !!!"},
        {"ends in a parenthesis", "List index out of bounds (7)", "List index out of bounds (7)"},
        {"ends in a double quote", "Bad \"x\"", "Bad \"x\""},
        {"ends in a single quote", "no file 'ComStyle.cs'", "no file 'ComStyle.cs'"},
        {"ends in a comma", "one,", "one,"},
        {"ends in a space", "trailing ", "trailing "},
        {"ends in a minus, just below the full stop", "range 1-", "range 1-"},
        {"ends in a Big5 character", "\xB4\xFA\xB8\xD5", "\xB4\xFA\xB8\xD5."},
        {"ends in a Big5 character with a backslash trail byte", "\xA5\x5C", "\xA5\x5C."},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the boxes of earlier rows would still be counted.
        boxes_.Clear();
        Guarded([&] { throw Exception(row.message); });
        // Stops the test when there is no box, since the lines below read element 0.
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].Text, row.shown);
        EXPECT_EQ(boxes_.Shown()[0].Caption, "Morvane");
        EXPECT_TRUE(boxes_.Shown()[0].ErrorIcon);
    }
}

TEST_F(ExceptionDisplayTest, AbortShowsNothingAndTheProgramGoesOn) {
    Form1->Button1->OnClick = [](TObject*) { throw EAbort("Operation aborted"); };
    Click(*Form1->Button1);
    EXPECT_TRUE(boxes_.Shown().empty());
    // Button3 still doing its work shows that the abort ended only the one click.
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->RichEdit1->Lines()->Count(), 4);
}

TEST_F(ExceptionDisplayTest, ErrorInAClickHandlerIsShownAndTheNextClickWorks) {
    Form1->Button1->OnClick = [](TObject*) {
        // Done before the throw, to show that an error undoes nothing.
        Form1->Edit1->SetText("before the error");
        throw EConvertError("'x' is not a valid integer value");
    };
    Click(*Form1->Button1);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"'x' is not a valid integer value."});
    EXPECT_EQ(Form1->Edit1->Text(), "before the error") << "what ran before the error stays done";
    Click(*Form1->Button1);
    // Two, because the first box is still in the record: the handler threw again on the second
    // click.
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->RichEdit1->Lines()->Count(), 4);
    EXPECT_EQ(Form1->Edit1->Text(), "morvane");
}

TEST_F(ExceptionDisplayTest, ErrorInAShowHandlerIsShownAndTheWindowStillShows) {
    // The error is dealt with around the handler itself, not around the click that led to it;
    // otherwise the showing of the windows would break off.
    Form3->OnShow = [](TObject*) { throw Exception("Show failed"); };
    Click(*Form1->Button2);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Show failed."});
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(WidgetOf(*Form3)->isVisible());
    EXPECT_TRUE(ComponentChangeForm->Visible()) << "the rest of Button2Click ran";
}

TEST_F(ExceptionDisplayTest, MessageDialogStandsAtPosition4WhileShown) {
    std::vector<std::string> whileShown;
    // Runs while the dialog is up, the only time it can be seen in the list. It has no name, so it
    // adds an empty string after the four of start-up.
    boxes_.WhileShown = [&](const TMessageBoxRequest&) {
        whileShown = ApplicationNames();
        EXPECT_EQ(Application->Components(4)->Owner(), Application);
    };
    ShowMessage("File not exist !!!");
    EXPECT_EQ(whileShown, (std::vector<std::string>{"", "Form1", "ComponentChangeForm", "Form3", ""}));
    EXPECT_EQ(ApplicationNames(), kStartNames) << "dismissed, it leaves the list";
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].Caption, "Morvane");
    EXPECT_EQ(boxes_.Shown()[0].Text, "File not exist !!!");
    EXPECT_FALSE(boxes_.Shown()[0].ErrorIcon);
}

TEST_F(ExceptionDisplayTest, RealBoxIsModalWithTitleErrorIconAndOneOkButton) {
    boxes_.ShowRealBoxes(true);
    QWidget* main = WidgetOf(*Form1);
    main->activateWindow();
    // Lets the activation take effect, so that there is a known active window to come back to.
    QApplication::processEvents();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    bool seen = false;
    // The box blocks Guarded until it is dismissed, so this has to be queued beforehand; it then
    // runs inside the box's own event loop. The values are copied out because the box is gone when
    // they are checked.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modality = box->windowModality();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Guarded([] { throw Exception("Cannot open file x"); });
    // Turned off before the ASSERT, which would leave the test early on failure.
    boxes_.ShowRealBoxes(false);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("Morvane"));
    EXPECT_EQ(text, QStringLiteral("Cannot open file x."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(modality, Qt::ApplicationModal);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main) << "the window active before is active again";
}

TEST_F(ExceptionDisplayTest, RealBoxIsWideEnoughForItsWholeTitle) {
    boxes_.ShowRealBoxes(true);
    // Stays 0 if no box appears, which fails the comparison at the end.
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        width = box->width();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    Guarded([] { ShowMessage("File not exist !!!"); });
    boxes_.ShowRealBoxes(false);
    // The title in bold, beside a title bar's icon and three buttons of at least 24 pixels each.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // The icon and three buttons make four times 24, so 96 pixels are added to the width of the
    // title.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Morvane")) + 4 * 24);
}
