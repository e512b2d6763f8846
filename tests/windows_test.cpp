/*
 * Checks the program's three windows from both sides: the values the toolkit holds and the Qt
 * widgets that show them. The first tests compare places, sizes, captions, fonts and order with
 * tables of the layouts; later ones drive radio buttons, combo boxes, lists, resizing and closing.
 * Many of them first click Form1's Button2, which shows the tool and the sample window. Tests near
 * the end look at Peer(), the widget a control has so far, because hidden windows make theirs
 * late. The reader of the speed buttons' BMP pictures is compared with Qt's own.
 */
#include "app/LayoutFilePlace.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/BuildKind.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"
#include "toolkit/Layout.h"
#include "toolkit/SysUtils.h"
#include "toolkit/qt/BmpImage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names come in the order of Components, so a comparison checks the order of the controls as well
// as which there are.
std::vector<std::string> Names(const TComponent& owner) {
    std::vector<std::string> names;
    for (int i = 0; i < owner.ComponentCount(); ++i) names.push_back(owner.Components(i)->Name());
    return names;
}

// Leaves room for shaded edges: 160, 90, 90 still counts as red, while white fails on green and
// blue.
bool IsRed(QColor c) { return c.red() >= 160 && c.green() <= 90 && c.blue() <= 90; }

// Red pixels per row of a picture, from the top.
std::vector<int> RedPerRow(const QImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += IsRed(image.pixelColor(x, y));
        // Rows without red are left out, so front() is the topmost row of the arrow and back() its
        // lowest, whatever the white margin.
        if (n > 0) rows.push_back(n);
    }
    return rows;
}

// A form built from a layout given in the test, with one handler that counts.
class TRadioProbeForm : public TForm {
    TOOLKIT_CLASS(TRadioProbeForm)

public:
    TRadioButton* First = nullptr;
    TRadioButton* Second = nullptr;
    int Clicks = 0;

    TRadioProbeForm(TComponent* Owner, const std::string& layout) : TForm(Owner) {
        // Reading happens in the constructor's body, when Clicks is already 0, so a click run
        // while the layout is read would be counted.
        ReadFormLayout(*this, layout, {Member("First", First), Member("Second", Second)},
                       {Handler("Count", this, &TRadioProbeForm::Count)});
    }
    void Count(TObject*) { ++Clicks; }
};

// TOOLKIT_CLASS declares this member; the name given here is the one that the layout text in the
// radio test begins with.
const TMetaClass& TRadioProbeForm::StaticClass() {
    static const TMetaClass cls("TRadioProbeForm", &TForm::StaticClass());
    return cls;
}

}  // namespace

class WindowsTest : public ProgramTest {};

// Each window as its layout makes it: the toolkit's values, and the Qt window
// with the client area inside a border and a caption, its frame where Left
// and Top say.
TEST_F(WindowsTest, EachWindowHasTheLayoutsPlaceSizeCaptionAndFont) {
    struct Row {
        TForm* Window;
        const char* Name;
        int Left, Top, Width, Height;
        int FontHeight;
        bool ShownAtStart;
    };
    const Row rows[] = {
        {Form1, "Form1", 310, 219, 347, 217, -10, true},
        {ComponentChangeForm, "ComponentChangeForm", 739, 59, 277, 406, -10, false},
        {Form3, "Form3", 621, 349, 381, 360, -11, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TForm& f = *row.Window;
        EXPECT_EQ(f.Name(), row.Name);
        EXPECT_EQ(f.Caption(), row.Name);
        EXPECT_EQ(std::vector<int>({f.Left(), f.Top(), f.Width(), f.Height()}),
                  std::vector<int>({row.Left, row.Top, row.Width, row.Height}));
        EXPECT_EQ(f.Color(), clBtnFace);
        EXPECT_EQ(f.Font()->Name(), "MS Sans Serif");
        EXPECT_EQ(f.Font()->Height(), row.FontHeight);
        EXPECT_EQ(f.Font()->Charset(), DEFAULT_CHARSET);
        EXPECT_EQ(f.Font()->Color(), clWindowText);
        EXPECT_EQ(f.Font()->Style(), 0);
        EXPECT_EQ(f.Visible(), row.ShownAtStart);
    }
    EXPECT_TRUE(ComponentChangeForm->OnShow);
    EXPECT_TRUE(ComponentChangeForm->OnClose);
    // The loop above needs the windows as they are at start, two of them hidden; the checks of
    // widgets on screen need all three shown.
    Click(*Form1->Button2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QWidget* w = WidgetOf(*row.Window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(row.Name));
        // The layout's size includes the frame, 8 pixels across and 27 down, so Form1's 347 x 217
        // leaves a client area of 339 x 190.
        EXPECT_EQ(w->size(), QSize(row.Width - 8, row.Height - 27));
        // Showing a window must not write back another place, even where the screen makes it move
        // in.
        EXPECT_EQ(std::vector<int>({row.Window->Left(), row.Window->Top()}), std::vector<int>({row.Left, row.Top}));
        ExpectShownAtItsPlaceOrMovedIn(*row.Window);
    }
}

TEST_F(WindowsTest, SampleWindowControlsFollowTheLayoutTableInLayoutOrder) {
    EXPECT_EQ(Names(*Form3), (std::vector<std::string>{"Label1", "Memo1", "Button1", "ListBox1"}))
        << "layout order, not the order the class declares its members";
    EXPECT_EQ(Form3->Label1, Form3->Components(0));
    EXPECT_EQ(Form3->Memo1, Form3->Components(1));
    EXPECT_EQ(Form3->Button1, Form3->Components(2));
    EXPECT_EQ(Form3->ListBox1, Form3->Components(3));
    for (int i = 0; i < 4; ++i) {
        TControl* c = AsControl(Form3->Components(i));
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->Parent(), Form3);
        EXPECT_EQ(c->Tag(), 0);
        EXPECT_TRUE(c->Font()->SameAs(*Form3->Font()));
    }
    EXPECT_EQ(Form3->Label1->Left(), 232);
    EXPECT_EQ(Form3->Label1->Top(), 16);
    EXPECT_TRUE(Form3->Label1->AutoSize());
    EXPECT_EQ(Form3->Label1->Caption(), "Label1");

    TMemo& memo = *Form3->Memo1;
    EXPECT_EQ(std::vector<int>({memo.Left(), memo.Top(), memo.Width(), memo.Height()}),
              std::vector<int>({16, 16, 209, 217}));
    EXPECT_EQ(memo.Lines()->Texts(), std::vector<std::string>{"Memo1"});
    EXPECT_EQ(memo.ScrollBars(), TScrollStyle::ssNone);
    EXPECT_EQ(memo.TabOrder(), 0);
    // The sample window is not shown in this test: asking for a control's widget is enough to have
    // it made.
    auto* memoWidget = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
    ASSERT_NE(memoWidget, nullptr);
    EXPECT_EQ(memoWidget->toPlainText(), QStringLiteral("Memo1\n")) << "the line and its break, as the memo holds them";
    EXPECT_EQ(memoWidget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memoWidget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memoWidget->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    TButton& button = *Form3->Button1;
    EXPECT_EQ(std::vector<int>({button.Left(), button.Top(), button.Width(), button.Height()}),
              std::vector<int>({240, 224, 129, 105}));
    EXPECT_EQ(button.Caption(), "Button1");
    EXPECT_EQ(button.TabOrder(), 1);
    EXPECT_FALSE(button.OnClick);

    TListBox& list = *Form3->ListBox1;
    EXPECT_EQ(std::vector<int>({list.Left(), list.Top(), list.Width(), list.Height()}),
              std::vector<int>({16, 240, 209, 89}));
    EXPECT_EQ(list.Items()->Count(), 0);
    EXPECT_EQ(list.ItemHeight(), 13);
    EXPECT_EQ(list.TabOrder(), 2);
    EXPECT_EQ(WidgetOf(list)->geometry(), QRect(16, 240, 209, 89));
}

TEST_F(WindowsTest, SampleLabelTakesTheSizeOfItsCaption) {
    TLabel& label = *Form3->Label1;
    // The expected size is asked of the widget set, since it depends on the fonts installed.
    TSize text = WidgetSet().TextExtent(*label.Font(), "Label1");
    EXPECT_EQ(label.Width(), text.Width);
    EXPECT_EQ(label.Height(), text.Height);
    // Guards against the layout's own size being kept: AutoSize has to win over it.
    EXPECT_FALSE(label.Width() == 129 && label.Height() == 65) << "not the stored size";
    EXPECT_GT(label.Width(), 0);
    EXPECT_GT(label.Height(), 0);
    QFontMetrics metrics(WidgetOf(label)->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Label1")), label.Width()) << "the font it is drawn in";

    int width = label.Width(), height = label.Height();
    // A larger font makes the label grow to the right and down; its top left corner stays at 232,
    // 16.
    label.Font()->SetSize(24);
    EXPECT_GT(label.Width(), width);
    EXPECT_GT(label.Height(), height);
    EXPECT_EQ(label.Left(), 232);
    EXPECT_EQ(label.Top(), 16);
    EXPECT_EQ(WidgetOf(label)->geometry(), QRect(232, 16, label.Width(), label.Height()));

    int bigWidth = label.Width();
    label.SetCaption("Label1 and more");
    EXPECT_GT(label.Width(), bigWidth);
    EXPECT_EQ(label.Left(), 232);

    // A size given otherwise holds until the state is read back.
    label.SetBounds(232, 16, 10, 10);
    // AutoSize does not fight SetBounds at once: 10 x 10 stays until the control is read from the
    // stream below, which measures the caption again.
    EXPECT_EQ(label.Width(), 10);
    TMemoryStream stream;
    stream.WriteComponent(label);
    // Writing leaves the position at the end, so it goes back to 0 before the read.
    stream.SetPosition(0);
    stream.ReadComponent(label);
    EXPECT_EQ(label.Width(), WidgetSet().TextExtent(*label.Font(), "Label1 and more").Width);
}

TEST_F(WindowsTest, ToolWindowControlsFollowTheLayoutTableInPosOrder) {
    TComponentChangeForm& f = *ComponentChangeForm;
    struct Row {
        const char* name;
        const char* cls;
        TControl* parent;
        int left, top, width, height;
        const char* text;
        int tag;
        int tabOrder;  // -1: not focusable
        bool handler;
    };
    TControl* win = &f;
    TControl* style = f.GBFontStyle;
    TControl* pos = f.GBComponentPos;
    // Rows stand in the layout's order, which is also the order of Components. Places are within
    // the parent, so btnComponentUp at 39, 50 is counted from the group box's corner. The status
    // bar's numbers follow from the window: 277 - 8 = 269 wide, and 406 - 27 - 18 = 361 from the
    // top. A width and height of -1 mean that the label's size is measured from its caption.
    const Row rows[] = {
        {"CBFormSelect", "TComboBox", win, 7, 11, 254, 21, "", 0, 0, true},
        {"LBComponentSelect", "TListBox", win, 7, 39, 254, 144, "", 0, 1, true},
        {"StatusBar1", "TStatusBar", win, 0, 361, 269, 18, "", 0, 2, false},
        {"GBFontStyle", "TGroupBox", win, 7, 189, 143, 130, "Font Style Select", 0, 3, false},
        {"Label1", "TLabel", style, 78, 39, -1, -1, "Size Select", 0, -1, false},  // sizes itself
        {"btnSetting", "TSpeedButton", style, 78, 93, 59, 25, "Setting", 0, -1, false},
        {"RBBlod", "TRadioButton", style, 7, 37, 46, 14, "Blod", 0, 0, true},
        {"RBItalic", "TRadioButton", style, 7, 62, 46, 14, "Italic", 1, 1, true},
        {"RBUnderline", "TRadioButton", style, 7, 86, 65, 14, "Underline", 2, 2, true},
        {"RBStrikeOut", "TRadioButton", style, 7, 111, 65, 13, "StrikeOut", 3, 3, true},
        {"CBSize", "TComboBox", style, 85, 59, 39, 21, "8", 0, 4, true},
        {"RBNormal", "TRadioButton", style, 7, 13, 65, 14, "Normal", 5, 5, true},
        {"GBComponentPos", "TGroupBox", win, 156, 189, 106, 130, "Component Modify", 0, 4, false},
        {"btnComponentUp", "TSpeedButton", pos, 39, 50, 30, 26, "", 0, -1, true},
        {"btnComponentLeft", "TSpeedButton", pos, 7, 76, 30, 27, "", 2, -1, true},
        {"btnComponentRight", "TSpeedButton", pos, 72, 76, 30, 27, "", 3, -1, true},
        {"btnComponentDown", "TSpeedButton", pos, 39, 102, 30, 26, "", 1, -1, true},
        {"edComponentShift", "TEdit", pos, 41, 79, 25, 21, "1", 0, 0, false},
        {"RBPosMove", "TRadioButton", pos, 7, 13, 91, 14, "Position Move", 0, 1, false},
        {"RBSizeChange", "TRadioButton", pos, 7, 33, 91, 13, "Size Change", 0, 2, false},
        {"btnSave", "TButton", win, 8, 328, 121, 25, "Save", 0, 5, true},
        {"btnLoad", "TButton", win, 136, 328, 121, 25, "Load", 0, 6, true},
    };
    static_assert(std::size(rows) == 22);
    // Asserted before the loop, which indexes the components and the rows by the same number.
    ASSERT_EQ(f.ComponentCount(), 22);
    Click(*Form1->Button2);  // the widgets' places are checked on screen
    for (int i = 0; i < 22; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        TControl* c = AsControl(f.Components(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Name(), row.name);
        EXPECT_EQ(c->ClassName(), row.cls);
        EXPECT_EQ(c->Owner(), &f);
        EXPECT_EQ(c->Parent(), row.parent);
        TSize size{row.width, row.height};
        if (size.Width < 0) size = WidgetSet().TextExtent(*c->Font(), c->Caption());
        EXPECT_EQ(std::vector<int>({c->Left(), c->Top(), c->Width(), c->Height()}),
                  std::vector<int>({row.left, row.top, size.Width, size.Height}));
        EXPECT_EQ(WidgetOf(*c)->geometry(), QRect(row.left, row.top, size.Width, size.Height));
        EXPECT_EQ(WidgetOf(*c)->parentWidget(), WidgetOf(*row.parent));
        EXPECT_EQ(c->Text(), row.text);
        EXPECT_EQ(c->Tag(), row.tag);
        EXPECT_TRUE(c->Font()->SameAs(*f.Font())) << "every control takes the window's font";
        // Tab order belongs to TWinControl. A label or a speed button is none, so the cast gives
        // null, and its widget must refuse the focus.
        auto* wc = dynamic_cast<TWinControl*>(c);
        if (row.tabOrder < 0) {
            EXPECT_EQ(wc, nullptr);
            EXPECT_EQ(WidgetOf(*c)->focusPolicy(), Qt::NoFocus);
        } else {
            ASSERT_NE(wc, nullptr);
            EXPECT_EQ(wc->TabOrder(), row.tabOrder);
        }
        // OnChange is reached through the combo box and edit classes, hence the casts below.
        bool bound = c->OnClick || c->OnMouseUp;
        if (auto* combo = dynamic_cast<TComboBox*>(c)) bound = bound || combo->OnChange;
        if (auto* edit = dynamic_cast<TEdit*>(c)) bound = bound || edit->OnChange;
        EXPECT_EQ(bound, row.handler);
    }
    TComponent* members[] = {f.CBFormSelect,     f.LBComponentSelect, f.StatusBar1,       f.GBFontStyle,
                             f.Label1,           f.btnSetting,        f.RBBlod,           f.RBItalic,
                             f.RBUnderline,      f.RBStrikeOut,       f.CBSize,           f.RBNormal,
                             f.GBComponentPos,   f.btnComponentUp,    f.btnComponentLeft, f.btnComponentRight,
                             f.btnComponentDown, f.edComponentShift,  f.RBPosMove,        f.RBSizeChange,
                             f.btnSave,          f.btnLoad};
    for (int i = 0; i < 22; ++i) EXPECT_EQ(members[i], f.Components(i)) << rows[i].name;
}

TEST_F(WindowsTest, ToolWindowSettingsAtStart) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    EXPECT_EQ(f.CBFormSelect->ItemHeight(), 13);
    EXPECT_EQ(f.LBComponentSelect->ItemHeight(), 13);
    EXPECT_EQ(f.CBSize->ItemHeight(), 13);
    EXPECT_EQ(f.CBSize->Items()->Texts(),
              (std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
    auto* size = qobject_cast<QComboBox*>(WidgetOf(*f.CBSize));
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->isEditable());
    EXPECT_EQ(size->currentText(), QStringLiteral("8"));
    EXPECT_EQ(size->count(), 10);
    EXPECT_EQ(size->itemText(9), QStringLiteral("20"));
    EXPECT_EQ(LineEditOf(*f.edComponentShift)->text(), QStringLiteral("1"));

    struct Radio {
        TRadioButton* button;
        bool checked;
    };
    // One button is checked in each group: RBNormal among the styles, RBPosMove among the two
    // modes.
    for (Radio r : {Radio{f.RBNormal, true}, Radio{f.RBBlod, false}, Radio{f.RBItalic, false},
                    Radio{f.RBUnderline, false}, Radio{f.RBStrikeOut, false}, Radio{f.RBPosMove, true},
                    Radio{f.RBSizeChange, false}}) {
        SCOPED_TRACE(r.button->Name());
        EXPECT_EQ(r.button->Checked(), r.checked);
        EXPECT_EQ(r.button->TabStop(), r.checked) << "the checked button of a group is the one the Tab key visits";
        EXPECT_EQ(qobject_cast<QRadioButton*>(WidgetOf(*r.button))->isChecked(), r.checked);
    }

    TStatusBar& bar = *f.StatusBar1;
    EXPECT_EQ(bar.Panels()->Count(), 0);
    EXPECT_FALSE(bar.SimplePanel());
    EXPECT_EQ(bar.SimpleText(), "");
    EXPECT_EQ(bar.Align(), TAlign::alBottom);
    EXPECT_FALSE(bar.TabStop());
    auto* barWidget = qobject_cast<QStatusBar*>(WidgetOf(bar));
    ASSERT_NE(barWidget, nullptr);
    EXPECT_TRUE(barWidget->isSizeGripEnabled());
    // With no panels and SimplePanel off, a text set through SetSimpleText must still be the
    // message that shows.
    bar.SetSimpleText("Button1 (240, 224)");
    EXPECT_EQ(barWidget->currentMessage(), QStringLiteral("Button1 (240, 224)"));

    EXPECT_EQ(qobject_cast<QGroupBox*>(WidgetOf(*f.GBFontStyle))->title(), QStringLiteral("Font Style Select"));
    EXPECT_EQ(qobject_cast<QToolButton*>(WidgetOf(*f.btnSetting))->text(), QStringLiteral("Setting"));
    EXPECT_EQ(qobject_cast<QLabel*>(WidgetOf(*f.Label1))->text(), QStringLiteral("Size Select"));
    EXPECT_EQ(qobject_cast<QRadioButton*>(WidgetOf(*f.RBBlod))->text(), QStringLiteral("Blod"));
}

TEST_F(WindowsTest, CaptionsFitTheirButtonsAndGroupCaptionsSitAboveTheirContents) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    for (TRadioButton* r : {f.RBBlod, f.RBItalic, f.RBUnderline, f.RBStrikeOut, f.RBNormal, f.RBPosMove,
                            f.RBSizeChange}) {
        SCOPED_TRACE(r->Name());
        auto* w = qobject_cast<QRadioButton*>(WidgetOf(*r));
        QStyleOptionButton option;
        option.initFrom(w);
        option.text = w->text();
        // The contents rectangle starts to the right of the round mark, so its left edge plus the
        // caption's width is where the text ends; past the widget's width it would be cut off.
        QRect contents = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
        EXPECT_LE(contents.left() + w->fontMetrics().horizontalAdvance(w->text()), w->width());
    }
    for (TGroupBox* g : {f.GBFontStyle, f.GBComponentPos}) {
        SCOPED_TRACE(g->Name());
        auto* w = qobject_cast<QGroupBox*>(WidgetOf(*g));
        QStyleOptionGroupBox option;
        option.initFrom(w);
        option.text = w->title();
        // The style places the caption and the frame by which parts it is told to draw, so both
        // are named before asking for their rectangles.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        QRect label = w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        QRect frame = w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, w);
        EXPECT_GE(label.left(), 0);
        EXPECT_LE(label.right(), w->width() - 1);
        // QRect's bottom is the last row inside, so 12 leaves row 13 free, where RBNormal and
        // RBPosMove begin.
        EXPECT_LE(label.bottom(), 12) << "above the first row of controls, at 13";
        EXPECT_GT(frame.top(), 0) << "the caption sits on the frame line";
        EXPECT_LT(frame.top(), label.bottom());
        EXPECT_EQ(frame.bottom(), w->height() - 1);
    }
}

TEST_F(WindowsTest, ToolWindowStateAfterStartUp) {
    EXPECT_EQ(SelectedControl, nullptr);
    ASSERT_NE(LayoutStream, nullptr);
    EXPECT_EQ(LayoutStream->Size(), 0);
    EXPECT_EQ(LayoutStream->Position(), 0);
    EXPECT_EQ(ComponentChangeForm->ClassCursor, nullptr);
    // Still null here; the test of late widgets reads these lists after ShowTool.
    EXPECT_EQ(ComponentChangeForm->ComponentLists, nullptr);
    EXPECT_EQ(ComponentChangeForm->LayoutFileName, Folder() + "/ComStyle.cs");
}

TEST_F(WindowsTest, ArrowGlyphsAreRedArrowsPointingTheWayTheirButtonsMove) {
    TComponentChangeForm& f = *ComponentChangeForm;
    // The turn that makes each arrow point up, if it points the way its button moves.
    struct Row {
        TSpeedButton* button;
        int width, height;
        int turn;
    };
    // QTransform turns clockwise on a picture whose rows run downward: 90 degrees take a left
    // arrow to up, 270 a right arrow. The glyphs that lie on their side are 32 x 30 and stand 30 x
    // 32 after the turn.
    const Row rows[] = {
        {f.btnComponentUp, 30, 32, 0},
        {f.btnComponentDown, 30, 32, 180},
        {f.btnComponentLeft, 32, 30, 90},
        {f.btnComponentRight, 32, 30, 270},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button->Name());
        const std::string& bmp = row.button->Glyph()->BmpBytes();
        // 54 bytes are the two headers of a BMP file, 14 and 40, so anything longer has pixels,
        // and the read at offset 28, where the bits per pixel stand, stays inside.
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        uint16_t bits = 0;
        std::memcpy(&bits, bmp.data() + 28, 2);
        EXPECT_EQ(bits, 24) << "24-bit colour";
        EXPECT_EQ(row.button->Glyph()->Width(), row.width);
        EXPECT_EQ(row.button->Glyph()->Height(), row.height);
        QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()), "BMP");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
        // Turned to point up: a narrow tip at the top, a head wider than the shaft below it.
        std::vector<int> red = RedPerRow(image.transformed(QTransform().rotate(row.turn)));
        // Enough rows are needed for the upper half to hold a head and for the ratios below to
        // mean something.
        ASSERT_GT(red.size(), 20u);
        EXPECT_LE(red.front(), 3) << "the tip";
        EXPECT_GE(red.back(), 3) << "the end of the shaft";
        // The widest row of the upper half must be more than twice the shaft's width. An arrow
        // that points the other way has its head in the lower half and fails here or at the tip.
        EXPECT_GT(*std::max_element(red.begin(), red.begin() + red.size() / 2), 2 * red.back()) << "the head";
        auto* w = qobject_cast<QToolButton*>(WidgetOf(*row.button));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->icon().isNull());
        EXPECT_EQ(w->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // Around the step: up above it, down below, left and right beside.
    TEdit& step = *f.edComponentShift;
    EXPECT_LE(f.btnComponentUp->Top() + f.btnComponentUp->Height(), step.Top());
    EXPECT_GE(f.btnComponentDown->Top(), step.Top() + step.Height());
    EXPECT_LE(f.btnComponentLeft->Left() + f.btnComponentLeft->Width(), step.Left());
    EXPECT_GE(f.btnComponentRight->Left(), step.Left() + step.Width());
}

TEST_F(WindowsTest, RadioButtonsExcludeOneAnotherOnlyWithinTheirParent) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    // Taken off so that a click changes only the checked state and no font command runs.
    for (TRadioButton* r : {f.RBBlod, f.RBItalic, f.RBUnderline, f.RBStrikeOut, f.RBNormal}) r->OnClick = nullptr;
    Click(*f.RBBlod);
    EXPECT_TRUE(f.RBBlod->Checked());
    EXPECT_FALSE(f.RBNormal->Checked());
    EXPECT_TRUE(f.RBPosMove->Checked()) << "another parent, another group";
    Click(*f.RBSizeChange);
    EXPECT_TRUE(f.RBSizeChange->Checked());
    EXPECT_FALSE(f.RBPosMove->Checked());
    EXPECT_TRUE(f.RBBlod->Checked());
    // Checking by code clears the sibling too, not only a click.
    f.RBStrikeOut->SetChecked(true);
    EXPECT_FALSE(f.RBBlod->Checked());
    for (TRadioButton* r : {f.RBBlod, f.RBItalic, f.RBUnderline, f.RBStrikeOut, f.RBNormal, f.RBPosMove,
                            f.RBSizeChange}) {
        SCOPED_TRACE(r->Name());
        EXPECT_EQ(qobject_cast<QRadioButton*>(WidgetOf(*r))->isChecked(), r->Checked()) << "what shows is the state";
    }
}

TEST_F(WindowsTest, RadioClickRunsOnlyWhenAButtonBecomesChecked) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    std::vector<std::string> clicks;
    for (TRadioButton* r : {f.RBBlod, f.RBItalic, f.RBUnderline, f.RBStrikeOut, f.RBNormal})
        r->OnClick = [&clicks](TObject* sender) { clicks.push_back(static_cast<TComponent*>(sender)->Name()); };
    Click(*f.RBNormal);
    EXPECT_TRUE(clicks.empty()) << "a click on the checked button";
    Click(*f.RBItalic);
    Click(*f.RBItalic);
    // Calls that change nothing run no handler. Italic counts once for two clicks, Underline once
    // for two SetChecked(true), since checking by code counts like a click, and unchecking it
    // counts for nothing. That leaves no style checked, so the click on RBNormal counts this time.
    f.RBUnderline->SetChecked(true);
    f.RBUnderline->SetChecked(true);
    f.RBUnderline->SetChecked(false);
    Click(*f.RBNormal);
    EXPECT_EQ(clicks, (std::vector<std::string>{"RBItalic", "RBUnderline", "RBNormal"}));
}

TEST_F(WindowsTest, RadioCheckedByTheLayoutRunsNoClickEvenWithTheHandlerBoundFirst) {
    // OnClick stands before Checked, so the handler is already bound when the reader checks First.
    // That is the harder order: a reader that ran handlers would leave a count of 1.
    const std::string layout = R"(TRadioProbeForm RadioProbe {
        TRadioButton First {
            OnClick = Count
            Checked = True
        }
        TRadioButton Second {
            OnClick = Count
            Top = 20
        }
    })";
    // Owned by Application like the program's windows, but deleted at the end of the test so that
    // Application's components are as before.
    auto* probe = new TRadioProbeForm(Application, layout);
    EXPECT_EQ(probe->Clicks, 0);
    EXPECT_TRUE(probe->First->Checked());
    probe->Show();
    Click(*probe->Second);
    // Only Second's change to checked counts. First loses its mark at the same moment and has the
    // same handler, which must not run for that.
    EXPECT_EQ(probe->Clicks, 1);
    EXPECT_FALSE(probe->First->Checked());
    delete probe;
}

TEST_F(WindowsTest, ComboBoxChangesAfterEveryKeyWithExactlyTheTypedText) {
    Click(*Form1->Button2);
    for (TComboBox* combo : {ComponentChangeForm->CBSize, ComponentChangeForm->CBFormSelect}) {
        SCOPED_TRACE(combo->Name());
        std::vector<std::string> seen;
        // The handler reads Text() at the moment it runs, so the list shows whether the text was
        // already new when the event came.
        combo->OnChange = [&seen, combo](TObject*) { seen.push_back(combo->Text()); };
        // CBSize starts with "8". Emptying it runs OnChange once with an empty text, which is why
        // the expected list for it begins with an empty string: "", "1", "14". The window box is
        // empty already and gives "F", "Fo".
        if (!combo->Text().empty()) ReplaceText(*combo, "");
        // Items starting "1" and "F" are there: Qt would complete "1" to "10" and "F" to "Form3".
        std::string typed = combo == ComponentChangeForm->CBSize ? "14" : "Fo";
        ASSERT_GT(combo->Items()->Count(), 0);
        TypeInto(*combo, typed);
        std::vector<std::string> expected = {typed.substr(0, 1), typed};
        if (combo == ComponentChangeForm->CBSize) expected.insert(expected.begin(), "");
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(combo->Text(), typed);
        EXPECT_EQ(LineEditOf(*combo)->text(), QString::fromStdString(typed));
        EXPECT_FALSE(LineEditOf(*combo)->hasSelectedText()) << "nothing completed inline";
    }
}

TEST_F(WindowsTest, ComboBoxChangesAfterAPickWithTheTextAlreadyReplaced) {
    Click(*Form1->Button2);
    TComboBox& combo = *ComponentChangeForm->CBSize;
    std::vector<std::string> seen;
    combo.OnChange = [&](TObject*) { seen.push_back(combo.Text()); };
    PickFromList(combo, "20");
    EXPECT_EQ(seen, std::vector<std::string>{"20"});
    EXPECT_EQ(combo.Text(), "20");
    PickFromList(combo, "20");
    EXPECT_EQ(seen, (std::vector<std::string>{"20", "20"})) << "a pick changes, even of the same entry";
    EXPECT_EQ(combo.Items()->Count(), 10) << "picking adds nothing";
}

TEST_F(WindowsTest, ListBoxDrawsItsItemsAtTheItemHeightWhereItemAtPosFindsThem) {
    Click(*Form1->Button2);
    TListBox& list = *Form3->ListBox1;
    for (const char* text : {"one", "two", "three"}) list.Items()->Add(text);
    QListView* w = ListViewOf(list);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->viewport()->geometry().topLeft(), QPoint(2, 2)) << "the viewport is the client area";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Rows are 13 high from 0: items 0, 1 and 2 start at 0, 13 and 26, measured within the
        // viewport.
        QRect row = RowRect(*w, i);
        EXPECT_EQ(row.top(), i * 13);
        EXPECT_EQ(row.height(), 13);
        EXPECT_EQ(list.ItemAtPos({row.center().x(), row.center().y()}), i);
    }
    // 3 * 13 + 1 = 40 is a little below the third row, which ends at 38.
    EXPECT_EQ(list.ItemAtPos({10, 3 * 13 + 1}), -1) << "below the last item";
    EXPECT_EQ(list.ItemAtPos({-1, 1}), -1);

    // Scrolled down, the top row shows a later item, and ItemAtPos finds that one.
    for (int i = 3; i < 30; ++i) list.Items()->Add("item " + std::to_string(i));
    w->scrollToBottom();
    QApplication::processEvents();
    int top = w->indexAt(QPoint(5, 1)).row();
    ASSERT_GT(top, 0);
    // Five rows of 13 take 65 pixels, fewer than the 85 that an 89-high list has inside its
    // 2-pixel frame, so all of them are in full view and can be hit at their centre.
    for (int row = top; row < top + 5; ++row) {
        SCOPED_TRACE(row);
        QRect shown = RowRect(*w, row);
        EXPECT_EQ(shown.top(), (row - top) * 13);
        EXPECT_EQ(list.ItemAtPos({shown.center().x(), shown.center().y()}), row);
    }
}

// Folders that this user may write: the file goes beside the program.
TEST_F(WindowsTest, LayoutFileIsBesideTheProgramFile) {
    // A slash alone divides a path here: a colon or a backslash is part of a folder's name and
    // must come through unchanged.
    struct Row {
        const char* name;
        std::string exe;
        std::string layout;
    };
    const Row rows[] = {
        {"a plain folder", "/opt/morvane/bin/morvane", "/opt/morvane/bin/ComStyle.cs"},
        {"a folder with a colon", "/C:/morvane", "/C:/ComStyle.cs"},
        {"a folder with a colon in its name", "/a:b/morvane", "/a:b/ComStyle.cs"},
        {"a folder with a backslash", "/x\\y/morvane", "/x\\y/ComStyle.cs"},
        {"a file name with a dot", "/srv/tools/demo.exe", "/srv/tools/ComStyle.cs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The folders are made under the test's own folder, since the choice of place depends on
        // whether the user may write there.
        std::string exe = Folder() + row.exe;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ExtractFilePath(exe))));
        EXPECT_EQ(LayoutFileFor(exe), Folder() + row.layout);
    }
    EXPECT_EQ(ExtractFilePath("/morvane"), "/") << "the root folder";
}

TEST_F(WindowsTest, LayoutFileNameFollowsTheProgramFileNotTheWorkingDirectory) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QString before = QDir::currentPath();
    // The program now starts with a working directory other than its own folder; a name built from
    // the working directory would point into elsewhere.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    Restart();
    EXPECT_EQ(ComponentChangeForm->LayoutFileName, Folder() + "/ComStyle.cs");

    // A folder whose name holds a colon and a backslash keeps the file inside it.
    std::string odd = Folder() + "/D:\\tools";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(odd)));
    // The old run is ended before the new one is made. Assigning alone would build the second
    // program while the first still held the global windows.
    run_.reset();
    run_ = std::make_unique<ProgramRun>(odd);
    EXPECT_EQ(ComponentChangeForm->LayoutFileName, odd + "/ComStyle.cs");
    Click(*Form1->Button3);
    // The program's name comes out without its folder, although the folder's name has a backslash
    // in it.
    EXPECT_EQ(Form1->Edit1->Text(), "morvane");
    // elsewhere is deleted when the test ends, so the working directory must have left it by then.
    QDir::setCurrent(before);
}

TEST_F(WindowsTest, StatusBarFollowsTheClientWidthWhenTheWindowIsResized) {
    Click(*Form1->Button2);
    QWidget* w = WidgetOf(*ComponentChangeForm);
    // 400 x 500 is the client area, so the toolkit's outer size becomes 408 x 527. The bar keeps
    // its height of 18 and its place at the bottom: 500 - 18 = 482.
    w->resize(400, 500);
    QApplication::processEvents();
    EXPECT_EQ(ComponentChangeForm->Width(), 408);
    EXPECT_EQ(ComponentChangeForm->Height(), 527);
    TStatusBar& bar = *ComponentChangeForm->StatusBar1;
    EXPECT_EQ(std::vector<int>({bar.Left(), bar.Top(), bar.Width(), bar.Height()}),
              std::vector<int>({0, 482, 400, 18}));
    EXPECT_EQ(WidgetOf(bar)->geometry(), QRect(0, 482, 400, 18));
    EXPECT_EQ(ComponentChangeForm->btnSave->Top(), 328) << "controls that are not aligned stay";
    // The other way round: the toolkit sets the outer width, 200 - 8 = 192 is left for the client
    // area and the bar, and no events need to be processed in between.
    ComponentChangeForm->SetWidth(200);
    EXPECT_EQ(bar.Width(), 192);
    EXPECT_EQ(w->width(), 192);
}

TEST_F(WindowsTest, FirstFocusGoesToTheFirstControlInTabOrder) {
    Click(*Form1->Button2);
    QApplication::processEvents();
    EXPECT_EQ(WidgetOf(*Form3)->focusWidget(), WidgetOf(*Form3->Memo1));
    QWidget* focus = WidgetOf(*ComponentChangeForm)->focusWidget();
    QWidget* combo = WidgetOf(*ComponentChangeForm->CBFormSelect);
    // The combo box is editable, and the focus may lie on the line edit inside it, so a child of
    // it counts as well.
    EXPECT_TRUE(focus == combo || combo->isAncestorOf(focus));
}

TEST_F(WindowsTest, ClosingAndShowingAgainKeepsTheControlsAndTheirState) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    Click(*f.RBSizeChange);
    ReplaceText(*f.edComponentShift, "");
    TypeInto(*f.edComponentShift, "5");
    // Its handler is taken off so that typing a size sets the text and nothing else.
    f.CBSize->OnChange = nullptr;
    ReplaceText(*f.CBSize, "");
    TypeInto(*f.CBSize, "12");
    f.StatusBar1->SetSimpleText("Memo1 (16, 16)");
    TypeInto(*Form3->Memo1, "x");
    std::string memo = Form3->Memo1->Text();

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Closed through the Qt widgets, as a click on the frame's close button does, so the
        // toolkit has to notice by itself.
        WidgetOf(*Form3)->close();
        WidgetOf(f)->close();
        ASSERT_FALSE(f.Visible());
        EXPECT_EQ(f.ComponentCount(), 22);
        // The list of Application's components must not grow: showing a window again uses the one
        // made at start.
        EXPECT_EQ(Names(*Application), (std::vector<std::string>{"", "Form1", "ComponentChangeForm", "Form3"}));
        Click(*Form1->Button2);
        ASSERT_TRUE(f.Visible());
        ASSERT_TRUE(Form3->Visible());
        EXPECT_TRUE(f.RBSizeChange->Checked());
        EXPECT_FALSE(f.RBPosMove->Checked());
        EXPECT_TRUE(f.RBNormal->Checked());
        EXPECT_EQ(f.edComponentShift->Text(), "5");
        EXPECT_EQ(f.CBSize->Text(), "12");
        EXPECT_EQ(LineEditOf(*f.CBSize)->text(), QStringLiteral("12"));
        EXPECT_EQ(f.StatusBar1->SimpleText(), "Memo1 (16, 16)");
        EXPECT_EQ(Form3->Memo1->Text(), memo);
        EXPECT_EQ(Names(*Form3), (std::vector<std::string>{"Label1", "Memo1", "Button1", "ListBox1"}));
        EXPECT_EQ(QPoint(f.Left(), f.Top()), QPoint(739, 59));
        ExpectShownAtItsPlaceOrMovedIn(f);
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(WindowsTest, SettingAndTypingTheStepDoNothingByThemselves) {
    TComponentChangeForm& f = *ComponentChangeForm;
    Click(*Form1->Button2);
    // btnSetting has no handler, and the step and the two modes take effect through the arrows, so
    // nothing here may select, move or report anything.
    Click(*f.btnSetting);
    TypeInto(*f.edComponentShift, "7");
    Click(*f.RBSizeChange);
    Click(*f.RBPosMove);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(SelectedControl, nullptr);
    EXPECT_EQ(f.StatusBar1->SimpleText(), "");
    EXPECT_EQ(Form3->Label1->Left(), 232);
}

// A control gets its widget only once it is visible on a window on screen:
// the tool's hidden lists never get one, and a control made while its window
// is hidden shows, when the window first shows, everything set on it before.
TEST_F(WindowsTest, AControlGetsItsWidgetWhenFirstOnScreenWithAllItsState) {
    // Made while the sample window is hidden, so place, items and font are held by the toolkit
    // alone until the window shows.
    auto* late = new TListBox(Form3);
    late->SetParent(Form3);
    late->SetBounds(230, 100, 120, 60);
    late->Items()->Add("first");
    late->Items()->Add("second");
    late->Font()->SetStyle(StyleBit(fsBold));
    EXPECT_EQ(late->Peer(), nullptr) << "the sample window is hidden";

    ShowTool();
    for (size_t slot = 1; slot < ComponentChangeForm->ComponentLists->size(); ++slot)
        EXPECT_EQ(WidgetOf(*(*ComponentChangeForm->ComponentLists)[slot]), nullptr) << "hidden list " << slot;
    // The combo boxes' drop-downs are list views too, in popup windows of their own.
    QWidget* tool = WidgetOf(*ComponentChangeForm);
    const auto views = tool->findChildren<QListView*>();
    EXPECT_EQ(std::count_if(views.begin(), views.end(), [tool](QListView* v) { return v->window() == tool; }), 1)
        << "LBComponentSelect only";

    QListView* w = ListViewOf(*late);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), WidgetOf(*Form3));
    EXPECT_EQ(w->geometry(), QRect(230, 100, 120, 60));
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(RowText(*w, 1), QStringLiteral("second"));
    EXPECT_TRUE(w->font().bold());
    EXPECT_TRUE(w->isVisible());

    // One made visible after a later sibling's widget was made goes below it, as if made in order.
    auto* below = new TButton(Form3);
    // Hidden before it gets its parent, on a window already on screen, so that no moment comes at
    // which its widget would be made.
    below->SetVisible(false);
    below->SetParent(Form3);
    auto* above = new TButton(Form3);
    above->SetParent(Form3);
    EXPECT_EQ(WidgetOf(*below), nullptr);
    below->SetVisible(true);
    ASSERT_NE(WidgetOf(*below), nullptr);
    // Qt paints children in the order of this list, later ones on top, so the index tells which
    // lies above.
    QObjectList order = WidgetOf(*Form3)->children();
    EXPECT_LT(order.indexOf(WidgetOf(*below)), order.indexOf(WidgetOf(*above)));
}

namespace {

// A BMP file of a 24-bit picture whose pixels are the bytes 0, 1, 2, ... in turn.
std::string Bmp24(int width, int height, bool topDown) {
    // BMP stores numbers with the lowest byte first; n is the number of bytes written.
    auto put = [](std::string& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Rows fill up to a multiple of 4 bytes. At width 5, 120 bits plus 31 make 151, / 32 = 4, * 4
    // = 16: 15 bytes of pixels and 1 of padding. At width 7 it is 24 for 21.
    uint32_t row = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
    std::string b = "BM";
    put(b, 54 + row * height, 4);
    put(b, 0, 4);
    put(b, 54, 4);
    put(b, 40, 4);
    put(b, static_cast<uint32_t>(width), 4);
    // A negative height marks rows stored from the top down; otherwise the first row stored is the
    // bottom one.
    put(b, static_cast<uint32_t>(topDown ? -height : height), 4);
    put(b, 1, 2);
    put(b, 24, 2);
    put(b, 0, 4);
    put(b, row * height, 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, 0, 4);
    put(b, 0, 4);
    // The bytes run 0, 37, 74 and on to 222, then 259 % 251 = 8. Padding gets such bytes too, so a
    // reader that took padding for pixels would give another picture.
    for (uint32_t i = 0; i < row * height; ++i) b.push_back(static_cast<char>(i * 37 % 251));
    return b;
}

}  // namespace

// A control that takes its parent's font shows each font the parent is
// given; one with a font of its own keeps it, also one whose font was its
// parent's when it was taken off it, and one inside a group box that takes
// the window's.
TEST_F(WindowsTest, AControlShowsItsParentsFontOnlyWhileItTakesIt) {
    // Font heights here are negative pixel heights: Height -11 shows as a pixel size of 11.
    auto shown = [](const TControl& c) { return WidgetOf(c)->font().pixelSize(); };
    TButton& button = *Form3->Button1;
    TLabel& label = *Form3->Label1;
    ASSERT_TRUE(button.ParentFont());
    ASSERT_TRUE(label.ParentFont());
    ASSERT_EQ(shown(button), 11);
    Form3->Font()->SetHeight(-14);
    EXPECT_EQ(shown(button), 14);
    EXPECT_EQ(shown(label), 14);
    // Both ways to leave the parent's font are tried: label is told to stop following, and button
    // stops because its own font is changed. Each keeps the height 14 it had by then while Memo1
    // goes on to 20.
    label.SetParentFont(false);
    button.Font()->SetStyle(StyleBit(fsBold));
    Form3->Font()->SetHeight(-20);
    EXPECT_EQ(shown(*Form3->Memo1), 20);
    EXPECT_EQ(label.Font()->Height(), -14);
    EXPECT_EQ(shown(label), 14);
    EXPECT_EQ(shown(button), 14);
    EXPECT_TRUE(WidgetOf(button)->font().bold());

    TComponentChangeForm& tool = *ComponentChangeForm;
    ASSERT_TRUE(tool.GBFontStyle->ParentFont());
    ASSERT_EQ(shown(*tool.RBItalic), 10);
    tool.RBItalic->SetParentFont(false);
    // The radio buttons follow the group box, which follows the window, so this change has to pass
    // through two steps to reach RBNormal.
    tool.Font()->SetHeight(-16);
    EXPECT_EQ(shown(*tool.RBNormal), 16);
    EXPECT_EQ(shown(*tool.RBItalic), 10);
}

// A speed button's picture reads as Qt's own reader reads the BMP file, the
// program's arrows and 24-bit pictures of any width, either way up, and the
// kinds that Qt's reader reads for it.
TEST(BmpImageTest, APictureReadsAsQtsReaderReadsIt) {
    auto file = [](const char* path) {
        QFile f(QString::fromLatin1(path));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // one.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return f.readAll().toStdString();
    };
    std::string paletted = file(":/glyphs/arrow-up.bmp");
    // Qt itself turns the arrow into a picture with a palette, for the case that is not 24-bit.
    QImage eight = QImage::fromData(QByteArray::fromStdString(paletted), "BMP").convertToFormat(QImage::Format_Indexed8);
    QByteArray eightBytes;
    QBuffer buffer(&eightBytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(eight.save(&buffer, "BMP"));
    const struct {
        const char* What;
        std::string Bytes;
    } rows[] = {
        {"the up arrow", file(":/glyphs/arrow-up.bmp")},
        {"the down arrow", file(":/glyphs/arrow-down.bmp")},
        {"the left arrow", file(":/glyphs/arrow-left.bmp")},
        {"the right arrow", file(":/glyphs/arrow-right.bmp")},
        {"one pixel", Bmp24(1, 1, false)},
        {"rows that end in padding", Bmp24(5, 3, false)},
        {"rows from the top down", Bmp24(7, 4, true)},
        {"an 8-bit picture, read by Qt", eightBytes.toStdString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        QImage qt = QImage::fromData(QByteArray::fromStdString(row.Bytes), "BMP");
        ASSERT_FALSE(qt.isNull());
        // Both are brought to one format first, so only the pixels are compared and not how each
        // reader stores them.
        EXPECT_EQ(ImageOfBmp(row.Bytes).convertToFormat(QImage::Format_RGB32), qt.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_TRUE(ImageOfBmp("BM").isNull()) << "no picture";
}

namespace {

// Whether any control of the window has a widget yet.
bool AnyControlHasAPeer(const TForm& form) {
    // Peer() only reports. WidgetOf would not do here, as asking it can make a hidden window's
    // widgets.
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (TControl* c = AsControl(form.Components(i)); c && c->Peer()) return true;
    return false;
}

}  // namespace

// Start makes the widgets of the main window only; the tool window and the
// sample window make theirs when each first shows, or when something asks for
// them first. What the toolkit holds is the same with the widgets or without.
TEST_F(WindowsTest, HiddenWindowsMakeTheirWidgetsWhenFirstNeeded) {
    EXPECT_TRUE(AnyControlHasAPeer(*Form1));
    EXPECT_FALSE(AnyControlHasAPeer(*ComponentChangeForm));
    EXPECT_FALSE(AnyControlHasAPeer(*Form3));
    // Taken while the two windows have no widgets, so the later comparison shows whether making
    // them alters a toolkit value, such as a label's measured size.
    const auto before = RecordsOfSavedControls();

    // Asks for the widgets without showing anything. The list's type is spelled out because the
    // two pointers have different classes.
    for (TForm* form : std::initializer_list<TForm*>{ComponentChangeForm, Form3}) form->ControlPeersNeeded();
    EXPECT_TRUE(AnyControlHasAPeer(*ComponentChangeForm));
    EXPECT_TRUE(AnyControlHasAPeer(*Form3));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(WidgetOf(*Form3)->isVisible());
    EXPECT_EQ(RecordsOfSavedControls(), before) << "the widgets change nothing that a Save writes";
    EXPECT_EQ(WidgetOf(*Form3->Button1)->geometry(), QRect(240, 224, 129, 105));
    EXPECT_EQ(WidgetOf(*Form3->Label1)->geometry().size(), QSize(Form3->Label1->Width(), Form3->Label1->Height()));
}

// Once the main window is painted, the windows not yet on screen make their
// widgets while the program waits for the user, and stay hidden.
TEST_F(WindowsTest, HiddenWindowsMakeTheirWidgetsOnceTheMainWindowIsPainted) {
    ASSERT_FALSE(AnyControlHasAPeer(*Form3));
    QTimer poll;
    poll.callOnTimeout([] {
        if (AnyControlHasAPeer(*ComponentChangeForm) && AnyControlHasAPeer(*Form3)) Application->Terminate();
    });
    poll.start(5);
    // Ends the loop in any case, so a program that never makes the widgets fails the checks below
    // instead of hanging.
    QTimer::singleShot(10000 * kTimeScale, [] { Application->Terminate(); });
    // Asks for a paint of the main window, which is what sets off the making of the others'
    // widgets.
    WidgetOf(*Form1)->update();
    Application->Run();
    EXPECT_TRUE(AnyControlHasAPeer(*ComponentChangeForm));
    EXPECT_TRUE(AnyControlHasAPeer(*Form3));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(WidgetOf(*Form3)->isVisible());
    EXPECT_FALSE(WidgetOf(*ComponentChangeForm)->isVisible());
}

// A Load that comes while the sample window was never on screen (the session
// bus shows only the tool window) changes its controls, and the window shows
// them as loaded when it first shows.
TEST_F(WindowsTest, ALoadIntoAWindowNeverShownShowsWhenItShows) {
    ShowTool();
    Form3->Button1->SetBounds(250, 200, 100, 90);
    Form3->Button1->Font()->SetStyle(StyleBit(fsItalic));
    Form3->Memo1->Lines()->Add("second");
    Click(*ComponentChangeForm->btnSave);
    ASSERT_TRUE(boxes_.Shown().empty());

    // The new run starts from the layout with Button1 at 240, while the file saved above stays in
    // the folder; only the Load can bring 250.
    Restart();
    // Shown directly, since ShowTool would bring up the sample window as well and give it widgets.
    ComponentChangeForm->Show();
    ASSERT_FALSE(AnyControlHasAPeer(*Form3));
    Click(*ComponentChangeForm->btnLoad);
    ASSERT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Form3->Button1->Left(), 250);
    EXPECT_FALSE(AnyControlHasAPeer(*Form3)) << "a Load makes no widgets of its own";

    Form3->Show();
    QWidget* button = WidgetOf(*Form3->Button1);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(250, 200, 100, 90));
    EXPECT_TRUE(button->font().italic());
    auto* memo = qobject_cast<QPlainTextEdit*>(WidgetOf(*Form3->Memo1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Memo1\nsecond\n"));
}
