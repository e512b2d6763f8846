/*
 * Drives the main window as a user would, with mouse clicks, typed text and key presses, and
 * checks the outcome both in the toolkit's objects and in the Qt widgets behind them. The first
 * tests pin down the state before any input: layout, caption bytes, fonts and focus. The later
 * ones click the buttons and follow what reaches Edit1, RichEdit1 and the other two windows. They
 * share the global forms and Application, so steps within a test build on one another, and events
 * are processed wherever a window's state must settle before it is read.
 */
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"
#include "toolkit/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

// The lines that one click of Button3 adds. The leading empty entry counts as a line of its own
// when the text is empty or ends with a line break; after an unterminated line it only supplies
// the missing break.
const std::vector<std::string> kBatch = {"", "Form1", "ComponentChangeForm", "Form3"};

std::vector<std::string> Lines(const TRichEdit& edit) { return edit.Lines()->Texts(); }

// Builds the text expected after several clicks, since the batches simply follow one another:
// Repeat(kBatch, 2) has 8 entries, and 0 times gives an empty list.
std::vector<std::string> Repeat(const std::vector<std::string>& batch, int times) {
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), batch.begin(), batch.end());
    return all;
}

// Reads the text from the Qt widget rather than from the control, so that a test can tell when the
// two have drifted apart. A widget of another kind gives an empty string. Multi-line text comes
// back with "\n" between lines, while the control's Text() has "\r\n".
QString ShownText(const TControl& control) {
    QWidget* w = WidgetOf(control);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    return {};
}

}  // namespace

// Adds nothing to ProgramTest; run_ and boxes_, which some tests read, are inherited from it.
class MainWindowTest : public ProgramTest {};

TEST_F(MainWindowTest, ControlsFollowTheLayoutTable) {
    struct Row {
        const char* name;
        const char* cls;
        int left, top, width, height;
        const char* text;  // UTF-8 as shown
        int tabOrder;
    };
    // The rows stand in component order, because the loop pairs row i with Components(i). Moving a
    // row without changing the form's creation order makes the names differ.
    const Row rows[] = {
        {"Label1", "TLabel", 20, 20, 150, 13, "這是測試動態原件的程式", -1},
        {"Edit1", "TEdit", 20, 46, 98, 21, "Edit1", 0},
        {"Button1", "TButton", 20, 78, 111, 27, "Button1", 1},
        {"Button2", "TButton", 20, 156, 312, 33, "修改畫面的資料", 2},
        {"Button3", "TButton", 20, 124, 143, 20, "得到程式中Form的名稱", 3},
        {"RichEdit1", "TRichEdit", 176, 7, 150, 124, "", 4},
    };
    // Must stop the test on failure: with fewer components the loop below would ask for an index
    // that is not there.
    ASSERT_EQ(Form1->ComponentCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        auto* c = AsControl(Form1->Components(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Name(), row.name);
        EXPECT_EQ(c->ClassName(), row.cls);
        EXPECT_EQ(c->Owner(), Form1);
        EXPECT_EQ(c->Parent(), Form1);
        EXPECT_EQ(c->Tag(), 0);
        EXPECT_EQ(c->Left(), row.left);
        EXPECT_EQ(c->Top(), row.top);
        EXPECT_EQ(c->Width(), row.width);
        EXPECT_EQ(c->Height(), row.height);
        // The control's numbers alone would not show that they reached Qt, so the widget's
        // geometry has to agree with the same row.
        EXPECT_EQ(WidgetOf(*c)->geometry(), QRect(row.left, row.top, row.width, row.height));
        EXPECT_EQ(ShownText(*c), QString::fromUtf8(row.text));
        // Only windowed controls have a tab order. Label1 is no TWinControl, so the cast gives
        // null and the -1 of its row is compared instead.
        auto* win = dynamic_cast<TWinControl*>(c);
        EXPECT_EQ(win ? win->TabOrder() : -1, row.tabOrder);
        // RichEdit1 is left out because it carries a font of its own, checked in a later test.
        if (c != Form1->RichEdit1) {
            EXPECT_TRUE(c->ParentFont());
            EXPECT_TRUE(c->Font()->SameAs(*Form1->Font()));
        }
    }
    // The named fields and the component list must lead to the same objects; the first and last
    // positions are compared.
    EXPECT_EQ(Form1->Label1, Form1->Components(0));
    EXPECT_EQ(Form1->RichEdit1, Form1->Components(5));
}

TEST_F(MainWindowTest, ChineseCaptionsAreBig5Bytes) {
    // Caption() holds Big5, two bytes for each Chinese character, so the 11 characters of this
    // caption are 22 bytes. ShownText gives the same caption as Unicode.
    EXPECT_EQ(Form1->Label1->Caption(), "\xB3\x6F\xAC\x4F\xB4\xFA\xB8\xD5\xB0\xCA\xBA\x41\xAD\xEC\xA5\xF3\xAA\xBA\xB5\x7B\xA6\xA1");
    EXPECT_EQ(Form1->Button2->Caption(), "\xAD\xD7\xA7\xEF\xB5\x65\xAD\xB1\xAA\xBA\xB8\xEA\xAE\xC6");
    // The literal is split before "Form" because F is a hex digit: joined, the escape would read
    // on as \xA4F, which does not fit a char.
    EXPECT_EQ(Form1->Button3->Caption(), "\xB1\x6F\xA8\xEC\xB5\x7B\xA6\xA1\xA4\xA4" "Form\xAA\xBA\xA6\x57\xBA\xD9");
    // Every character of the captions has a glyph in the fonts the window draws with.
    QFontMetrics metrics(WidgetOf(*Form1->Button2)->font());
    // One QFontMetrics serves all three controls since they take the form's font. Going through
    // single QChars is enough while the captions have no character that needs a surrogate pair.
    for (const TControl* c : {static_cast<TControl*>(Form1->Label1), static_cast<TControl*>(Form1->Button2),
                              static_cast<TControl*>(Form1->Button3)})
        for (QChar ch : ShownText(*c)) EXPECT_TRUE(metrics.inFontUcs4(ch.unicode())) << int{ch.unicode()};
}

// The converters are kept from text to text; a text cut inside a character
// (a caption from a damaged layout file) takes nothing from the next one.
TEST(Big5Test, ATextCutInsideACharacterLeavesTheNextTextWhole) {
    // Ends on a lead byte without its second half. The next text starts with "@", which is byte
    // 0x40 and also a valid second byte: were \xA4 kept, the pair \xA4\x40 would turn that "@"
    // into 一.
    FromBig5("Cut \xA4");
    EXPECT_EQ(FromBig5("@\xA4\x40"), QString::fromUtf8("@一"));
    // The same case in the other direction: 0xD840 is the first half of a surrogate pair, and a
    // converter that held it would try to join it to the "@" that follows.
    ToBig5(QString(QChar(0xD840)));
    EXPECT_EQ(ToBig5(QString::fromUtf8("@一")), "@\xA4\x40");
}

// Both a longer caption and a larger font would make a self-sizing label grow; with AutoSize off,
// the layout's 150 by 13 must survive them.
TEST_F(MainWindowTest, LabelKeepsItsSizeWhateverItsText) {
    EXPECT_FALSE(Form1->Label1->AutoSize());
    Form1->Label1->SetCaption("A much longer caption than the label has room for");
    Form1->Label1->Font()->SetSize(20);
    EXPECT_EQ(Form1->Label1->Width(), 150);
    EXPECT_EQ(Form1->Label1->Height(), 13);
}

TEST_F(MainWindowTest, RichEditHasItsOwnFontAndAVerticalScrollBar) {
    TRichEdit& edit = *Form1->RichEdit1;
    EXPECT_FALSE(edit.ParentFont());
    EXPECT_EQ(edit.Font()->Name(), "MS Sans Serif");
    // A negative height measures the characters themselves in pixels, so -12 here has to arrive in
    // Qt as the pixel size 12 checked below.
    EXPECT_EQ(edit.Font()->Height(), -12);
    EXPECT_EQ(edit.Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(edit.Font()->Color(), clWindowText);
    EXPECT_EQ(edit.Font()->Style(), 0);
    EXPECT_EQ(edit.ScrollBars(), TScrollStyle::ssVertical);
    EXPECT_EQ(edit.Lines()->Count(), 0);
    auto* w = qobject_cast<QTextEdit*>(WidgetOf(edit));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(w->isReadOnly());
    EXPECT_EQ(w->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(w->font().pixelSize(), 12);
    // Edit1 still uses the form's font at 10 pixels, which shows that the 12 belongs to RichEdit1
    // alone.
    EXPECT_EQ(WidgetOf(*Form1->Edit1)->font().pixelSize(), 10);
}

TEST_F(MainWindowTest, TabOrderRunsFromEdit1AndEdit1HasTheFirstFocus) {
    std::vector<std::string> chain;
    for (TWinControl* c : Form1->TabChain()) chain.push_back(c->Name());
    EXPECT_EQ(chain, (std::vector<std::string>{"Edit1", "Button1", "Button2", "Button3", "RichEdit1"}));
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*Form1->Edit1));
    // The Tab key follows the same path: Button3 after Button2, though it stands above it.
    QWidget* expected[] = {WidgetOf(*Form1->Button1), WidgetOf(*Form1->Button2), WidgetOf(*Form1->Button3),
                           WidgetOf(*Form1->RichEdit1)};
    // Each key goes to whichever widget has the focus at that moment, so one wrong step also
    // shifts the steps after it.
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(MainWindowTest, TabAndShiftTabLeaveBothMultiLineEditsAlongTheTabOrder) {
    // Form3 has to be visible before its Memo1 can take the focus for the second row.
    Click(*Form1->Button2);
    struct Row {
        TControl* edit;
        TControl* next;
        TControl* previous;
    };
    // RichEdit1 is last in its window's tab order, so its next control wraps round to Edit1.
    const Row rows[] = {{Form1->RichEdit1, Form1->Edit1, Form1->Button3}, {Form3->Memo1, Form3->Button1, Form3->ListBox1}};
    for (const Row& row : rows) {
        QWidget* edit = WidgetOf(*row.edit);
        std::string before = row.edit->Text();
        // The two edits are in different windows, and Qt reports a focus widget only for the
        // active one. The activation has to be processed before the focus is set and asserted.
        edit->activateWindow();
        QApplication::processEvents();
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), edit) << row.edit->Name();
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*row.next)) << row.edit->Name();
        // Shift+Tab from the next control must return to the edit, which also puts the focus back
        // for leaving it backwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), edit) << row.edit->Name();
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*row.previous)) << row.edit->Name();
        EXPECT_EQ(row.edit->Text(), before) << "no tab typed into " << row.edit->Name();
    }
}

TEST_F(MainWindowTest, EnterAndSpaceOnAFocusedButtonEachClickIt) {
    QWidget* button = WidgetOf(*Form1->Button3);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(Lines(*Form1->RichEdit1), kBatch);
    // The keypad's Enter is a different Qt key from Return and is tried separately. One batch per
    // key press gives 4, 8 and then 12 lines, so a key that clicked twice would show.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Lines(*Form1->RichEdit1), Repeat(kBatch, 2));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(Lines(*Form1->RichEdit1), Repeat(kBatch, 3));
}

TEST_F(MainWindowTest, Button3PutsTheProgramFileNameAndAppendsTheComponentNames) {
    TypeInto(*Form1->Edit1, "typed by the user");
    Click(*Form1->Button3);
    EXPECT_EQ(Form1->Edit1->Text(), "morvane") << "the file name of " << run_->ExePath();
    EXPECT_EQ(ShownText(*Form1->Edit1), QStringLiteral("morvane"));
    EXPECT_EQ(Lines(*Form1->RichEdit1), kBatch);
    // The text ends with a line break, yet Lines() counts 4 entries: the empty rest after the last
    // break is not a line.
    EXPECT_EQ(ShownText(*Form1->RichEdit1), QStringLiteral("\nForm1\nComponentChangeForm\nForm3\n"));

    Click(*Form1->Button3);
    EXPECT_EQ(Lines(*Form1->RichEdit1), Repeat(kBatch, 2)) << "nothing clears the lines";
}

TEST_F(MainWindowTest, Button3AfterAnUnterminatedLineFirstEndsThatLine) {
    TypeInto(*Form1->RichEdit1, "notes");
    ASSERT_EQ(Form1->RichEdit1->Text(), "notes");
    Click(*Form1->Button3);
    // Four lines, not five: the batch's empty first entry has ended "notes" instead of making a
    // line of its own.
    EXPECT_EQ(Lines(*Form1->RichEdit1), (std::vector<std::string>{"notes", "Form1", "ComponentChangeForm", "Form3"}));
    EXPECT_EQ(Form1->RichEdit1->Text(), "notes\r\nForm1\r\nComponentChangeForm\r\nForm3\r\n");
    Click(*Form1->Button3);
    // The text now ends with a break, so the second batch keeps its empty line: 4 + 4 = 8.
    EXPECT_EQ(Form1->RichEdit1->Lines()->Count(), 8) << "a terminated text gets the whole batch";
}

TEST_F(MainWindowTest, Button3ListsTheSameNamesWithTheOtherWindowsShownOrClosed) {
    Click(*Form1->Button2);
    Click(*Form1->Button3);
    // Closing only hides these forms. They stay in the application's list, so the names after the
    // closing equal those before it.
    WidgetOf(*Form3)->close();
    WidgetOf(*ComponentChangeForm)->close();
    Click(*Form1->Button3);
    EXPECT_EQ(Lines(*Form1->RichEdit1), Repeat(kBatch, 2));
}

TEST_F(MainWindowTest, Button2ShowsTheSampleWindowThenTheToolWindowInFront) {
    int toolShows = 0;
    auto formShow = ComponentChangeForm->OnShow;
    // Wraps the form's own handler and still calls it, so the window is filled as usual. The check
    // inside runs at the moment of showing, which is how the order of the two windows is seen. The
    // lambda refers to locals and must not run after the test body.
    ComponentChangeForm->OnShow = [&](TObject* sender) {
        ++toolShows;
        EXPECT_TRUE(Form3->Visible()) << "the sample window shows first";
        formShow(sender);
    };
    Click(*Form1->Button2);
    QApplication::processEvents();
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(ComponentChangeForm->Visible());
    EXPECT_TRUE(WidgetOf(*Form3)->isVisible());
    EXPECT_TRUE(WidgetOf(*ComponentChangeForm)->isVisible());
    EXPECT_EQ(toolShows, 1);
    EXPECT_EQ(QApplication::activeWindow(), WidgetOf(*ComponentChangeForm));
    // The layouts' places stand over the screen's edges: the windows show moved in, the forms keep them.
    EXPECT_EQ(QPoint(Form3->Left(), Form3->Top()), QPoint(621, 349));
    EXPECT_EQ(QPoint(ComponentChangeForm->Left(), ComponentChangeForm->Top()), QPoint(739, 59));
    ExpectShownAtItsPlaceOrMovedIn(*Form3);
    ExpectShownAtItsPlaceOrMovedIn(*ComponentChangeForm);
    EXPECT_TRUE(Form1->Visible());
}

TEST_F(MainWindowTest, Button2WithBothWindowsVisibleChangesNothing) {
    int toolShows = 0, sampleShows = 0;
    // This first click comes before the counters are installed, so they count only what the second
    // click causes.
    Click(*Form1->Button2);
    auto formShow = ComponentChangeForm->OnShow;
    ComponentChangeForm->OnShow = [&](TObject* sender) {
        ++toolShows;
        formShow(sender);
    };
    Form3->OnShow = [&](TObject*) { ++sampleShows; };
    // The user moves the sample window and goes back to the main window.
    WidgetOf(*Form3)->move(100, 120);
    // The form learns of the widget's move through events; without this its Left would still be
    // the old one.
    QApplication::processEvents();
    ASSERT_EQ(Form3->Left(), 100);
    WidgetOf(*Form1)->activateWindow();
    QApplication::processEvents();
    // Unless the main window is truly active here, the last check could not tell whether Button2
    // had raised another window.
    ASSERT_EQ(QApplication::activeWindow(), WidgetOf(*Form1));

    Click(*Form1->Button2);
    QApplication::processEvents();
    EXPECT_EQ(toolShows, 0);
    EXPECT_EQ(sampleShows, 0);
    EXPECT_EQ(Form3->Left(), 100);
    EXPECT_EQ(Form3->Top(), 120);
    EXPECT_EQ(WidgetOf(*Form3)->frameGeometry().topLeft(), QPoint(100, 120));
    EXPECT_EQ(QApplication::activeWindow(), WidgetOf(*Form1)) << "neither window is brought to the front";
}

// The user may leave a window partly off the screen: it stays there, and the form has that place.
TEST_F(MainWindowTest, AWindowTheUserMovesPartlyOffTheScreenStaysWhereTheUserLeftIt) {
    Click(*Form1->Button2);
    QWidget* w = WidgetOf(*Form3);
    QRect area = w->screen()->availableGeometry();
    // Leaves only a corner of the window on the screen: in an 800 x 600 area at the origin,
    // right() is 799 and bottom() is 599, so the place is (749, 559).
    QPoint place(area.right() - 50, area.bottom() - 40);
    w->move(place);
    QApplication::processEvents();
    EXPECT_EQ(QPoint(Form3->Left(), Form3->Top()), place);
    EXPECT_EQ(w->frameGeometry().topLeft(), place);
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheProgramEvenWithTheOthersVisible) {
    Click(*Form1->Button2);
    // Rules out that the program had already ended before the close, which would make the next
    // check pass for nothing.
    ASSERT_FALSE(Application->Terminated());
    WidgetOf(*Form1)->close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindowTest, ClosingAnotherWindowHidesItAndKeepsTheList) {
    Click(*Form1->Button2);
    for (TForm* form : {static_cast<TForm*>(Form3), static_cast<TForm*>(ComponentChangeForm)}) {
        SCOPED_TRACE(form->Name());
        WidgetOf(*form)->close();
        EXPECT_FALSE(form->Visible());
        EXPECT_FALSE(WidgetOf(*form)->isVisible());
    }
    EXPECT_FALSE(Application->Terminated());
    // Guards the two index reads below. Positions 2 and 3 are also where kBatch has these names,
    // so losing or reordering a form would change what Button3 lists.
    ASSERT_EQ(Application->ComponentCount(), 4);
    EXPECT_EQ(Application->Components(2), ComponentChangeForm);
    EXPECT_EQ(Application->Components(3), Form3);
    EXPECT_TRUE(Form1->Visible());
    // The closed forms are still alive and can be shown again by the same button.
    Click(*Form1->Button2);
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(ComponentChangeForm->Visible());
}

TEST_F(MainWindowTest, Button1DoesNothing) {
    // An empty handler is the expected state; the click then confirms that the text, the windows
    // and the message boxes stay untouched.
    EXPECT_FALSE(Form1->Button1->OnClick);
    Click(*Form1->Button1);
    EXPECT_EQ(Form1->Edit1->Text(), "Edit1");
    EXPECT_EQ(Form1->RichEdit1->Text(), "");
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(ComponentChangeForm->Visible());
    EXPECT_TRUE(boxes_.Shown().empty());
}
