// The bytes of control records as the writer produces them, for the
// program's own controls.

#include "support/RecordBytes.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "toolkit/Application.h"

#include <QComboBox>
#include <QFile>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The font that the main window passes on: what a control of it carries once its own font differs.
RecordBytes MainWindowFontGroup(const Piece& style) {
    // Only the style varies between callers, so it comes in as a whole value, with its code 0x0B
    // and its closing zero. The height is a signed byte: 0xF6 is 246 - 256 = -10. A bare string
    // stands for a length byte and its characters, so a name after {0x07} or a text after {0x06}
    // needs no length of its own here.
    return Rec({"Font.Charset", {0x07}, "DEFAULT_CHARSET",
                "Font.Color", {0x07}, "clWindowText",
                "Font.Height", {0x02, 0xF6},
                "Font.Name", {0x06}, "MS Sans Serif",
                "Font.Style", style});
}

// The part that the three hidden lists have in common. They have no component name, so a single
// zero length stands where the name would be. The prefix stops after ItemHeight because the items,
// if there are any, and the tab order differ from list to list.
RecordBytes HiddenListPrefix() {
    return Rec({kSignature, "TListBox", {0x00},
                "Left", {0x02, 0x00},
                "Top", {0x02, 0x00},
                "Width", {0x02, 0x79},
                "Height", {0x02, 0x61},
                "ItemHeight", {0x02, 0x0D}});
}


// Reads a file, or a Qt resource when the path begins with ":/". A file that does not open gives
// an empty string, which the glyph test catches by its check of the size.
std::string ResourceBytes(const char* name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray all = file.readAll();
    // The length is passed along because a picture holds zero bytes, at which a string built from
    // the pointer alone would end.
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

}  // namespace

// Fixture for tests that compare whole records byte for byte. A test that needs the tool window's
// hidden lists, or clicks in that window, calls ShowTheTool first; the others work on the windows
// as start-up leaves them.
class RecordFormatTest : public ProgramTest {
protected:
    // Both other windows shown, as Button2 shows them: the tool window then owns its hidden component lists.
    void ShowTheTool() {
        Click(*Form1->Button2);
        ASSERT_TRUE(ComponentChangeForm->Visible());
        // The count guards the indexes passed to ToolControl: with 25 components the last is 24,
        // and the hidden lists are 22, 23 and 24. A component added to the tool window shifts
        // them, and this line then fails before a wrong control is compared.
        ASSERT_EQ(ComponentChangeForm->ComponentCount(), 25);
    }
    // Reaches controls by their place in the window's component list, the only handle on the
    // hidden lists, which have no name. The index must be that of a control, since the result is
    // dereferenced unchecked.
    TControl& ToolControl(int index) { return *AsControl(ComponentChangeForm->Components(index)); }
};

// The bytes are written out by hand and not built with Rec, so that this test checks the helpers
// as well as the encoder. Other tests derive their expectations from WorkedRecord and would share
// a mistake in it.
TEST_F(RecordFormatTest, SampleWindowButtonIsTheWorkedRecord) {
    RecordBytes expected{0x54, 0x50, 0x46, 0x30, 0x07, 0x54, 0x42, 0x75, 0x74, 0x74, 0x6F, 0x6E, 0x07, 0x42, 0x75,
                         0x74, 0x74, 0x6F, 0x6E, 0x31, 0x04, 0x4C, 0x65, 0x66, 0x74, 0x03, 0xF0, 0x00, 0x03, 0x54,
                         0x6F, 0x70, 0x03, 0xE0, 0x00, 0x05, 0x57, 0x69, 0x64, 0x74, 0x68, 0x03, 0x81, 0x00, 0x06,
                         0x48, 0x65, 0x69, 0x67, 0x68, 0x74, 0x02, 0x69, 0x07, 0x43, 0x61, 0x70, 0x74, 0x69, 0x6F,
                         0x6E, 0x06, 0x07, 0x42, 0x75, 0x74, 0x74, 0x6F, 0x6E, 0x31, 0x08, 0x54, 0x61, 0x62, 0x4F,
                         0x72, 0x64, 0x65, 0x72, 0x02, 0x01, 0x00, 0x00};
    // The sum is 4 for the signature, 8 for the class name, 8 for the component name, then 8 for
    // Left, 7 for Top, 9 for Width, 9 for Height, 17 for Caption, 11 for TabOrder, and the 2
    // closing zeros. Width 129 takes two bytes (0x81, 0x00) where Height 105 takes one (0x69).
    ASSERT_EQ(expected.size(), 83u);
    EXPECT_EQ(WorkedRecord(), expected);
    EXPECT_EQ(EncodeRecord(*Form3->Button1), expected);
}

// The records of the controls as start-up leaves them, with the tool window shown.
TEST_F(RecordFormatTest, UnchangedControlsGiveTheirFixtures) {
    // Needed before the rows run: the last three look up the hidden lists, which the tool window
    // owns only once it has been shown.
    ShowTheTool();
    struct Row {
        const char* name;
        // A function and not a pointer, so that the control is looked up inside the loop, under
        // the trace that names the row.
        std::function<TControl&()> control;
        RecordBytes expected;
    };
    // Each row fixes the order of the entries as well as their values, and leaves out what the
    // writer omits. Integers have their low byte first: {0x03, 0x69, 0x01} is 0x0169 = 361. False
    // is 0x08 and true 0x09. A list opens with 0x01 and closes with 0x00, so the combo box's
    // record ends in three zeros: one for the list, one for the properties and one for the absent
    // child records.
    const Row rows[] = {
        {"main window label: AutoSize false, Big5 caption of 22 bytes", [] () -> TControl& { return *Form1->Label1; },
         Rec({kSignature, "TLabel", "Label1", "Left", {0x02, 0x14}, "Top", {0x02, 0x14}, "Width", {0x03, 0x96, 0x00},
              "Height", {0x02, 0x0D}, "AutoSize", {0x08},
              "Caption", {0x06, 0x16, 0xB3, 0x6F, 0xAC, 0x4F, 0xB4, 0xFA, 0xB8, 0xD5, 0xB0, 0xCA, 0xBA, 0x41, 0xAD, 0xEC,
                          0xA5, 0xF3, 0xAA, 0xBA, 0xB5, 0x7B, 0xA6, 0xA1},
              {0x00}, {0x00}})},
        {"Button2's Big5 caption: seven characters, a text of 14 bytes", [] () -> TControl& { return *Form1->Button2; },
         Rec({kSignature, "TButton", "Button2", "Left", {0x02, 0x14}, "Top", {0x03, 0x9C, 0x00},
              "Width", {0x03, 0x38, 0x01}, "Height", {0x02, 0x21},
              "Caption", {0x06, 0x0E, 0xAD, 0xD7, 0xA7, 0xEF, 0xB5, 0x65, 0xAD, 0xB1, 0xAA, 0xBA, 0xB8, 0xEA, 0xAE, 0xC6},
              "TabOrder", {0x02, 0x02}, {0x00}, {0x00}})},
        {"rich edit: font group always, ParentFont false, ScrollBars ssVertical",
         [] () -> TControl& { return *Form1->RichEdit1; },
         Rec({kSignature, "TRichEdit", "RichEdit1", "Left", {0x03, 0xB0, 0x00}, "Top", {0x02, 0x07},
              "Width", {0x03, 0x96, 0x00}, "Height", {0x02, 0x7C},
              "Font.Charset", {0x07}, "CHINESEBIG5_CHARSET", "Font.Color", {0x07}, "clWindowText",
              "Font.Height", {0x02, 0xF4}, "Font.Name", {0x06}, "MS Sans Serif", "Font.Style", {0x0B, 0x00},
              "ParentFont", {0x08}, "ScrollBars", {0x07}, "ssVertical", "TabOrder", {0x02, 0x04}, {0x00}, {0x00}})},
        {"combo box: Items.Strings after Text", [] () -> TControl& { return *ComponentChangeForm->CBSize; },
         Rec({kSignature, "TComboBox", "CBSize", "Left", {0x02, 0x55}, "Top", {0x02, 0x3B}, "Width", {0x02, 0x27},
              "Height", {0x02, 0x15}, "ItemHeight", {0x02, 0x0D}, "TabOrder", {0x02, 0x04}, "Text", {0x06}, "8",
              "Items.Strings", {0x01}, {0x06}, "2", {0x06}, "4", {0x06}, "6", {0x06}, "8", {0x06}, "10", {0x06}, "12",
              {0x06}, "14", {0x06}, "16", {0x06}, "18", {0x06}, "20", {0x00}, {0x00}, {0x00}})},
        {"status bar: an empty collection of panels, SimplePanel always",
         [] () -> TControl& { return *ComponentChangeForm->StatusBar1; },
         Rec({kSignature, "TStatusBar", "StatusBar1", "Left", {0x02, 0x00}, "Top", {0x03, 0x69, 0x01},
              "Width", {0x03, 0x0D, 0x01}, "Height", {0x02, 0x12}, "Panels", {0x0E, 0x00}, "SimplePanel", {0x08},
              {0x00}, {0x00}})},
        {"group box without the controls placed on it", [] () -> TControl& { return *ComponentChangeForm->GBFontStyle; },
         Rec({kSignature, "TGroupBox", "GBFontStyle", "Left", {0x02, 0x07}, "Top", {0x03, 0xBD, 0x00},
              "Width", {0x03, 0x8F, 0x00}, "Height", {0x03, 0x82, 0x00}, "Caption", {0x06}, "Font Style Select",
              "TabOrder", {0x02, 0x03}, {0x00}, {0x00}})},
        {"speed button without tag or glyph", [] () -> TControl& { return *ComponentChangeForm->btnSetting; },
         Rec({kSignature, "TSpeedButton", "btnSetting", "Left", {0x02, 0x4E}, "Top", {0x02, 0x5D},
              "Width", {0x02, 0x3B}, "Height", {0x02, 0x19}, "Caption", {0x06}, "Setting", {0x00}, {0x00}})},
        {"radio button checked: Tag first, Checked and TabStop true",
         [] () -> TControl& { return *ComponentChangeForm->RBNormal; },
         Rec({kSignature, "TRadioButton", "RBNormal", "Tag", {0x02, 0x05}, "Left", {0x02, 0x07}, "Top", {0x02, 0x0D},
              "Width", {0x02, 0x41}, "Height", {0x02, 0x0E}, "Caption", {0x06}, "Normal", "Checked", {0x09},
              "TabOrder", {0x02, 0x05}, "TabStop", {0x09}, {0x00}, {0x00}})},
        {"radio button unchecked, tag 0: neither Tag nor Checked nor TabStop",
         [] () -> TControl& { return *ComponentChangeForm->RBBlod; },
         Rec({kSignature, "TRadioButton", "RBBlod", "Left", {0x02, 0x07}, "Top", {0x02, 0x25}, "Width", {0x02, 0x2E},
              "Height", {0x02, 0x0E}, "Caption", {0x06}, "Blod", "TabOrder", {0x02, 0x00}, {0x00}, {0x00}})},
        {"memo: Lines.Strings before TabOrder", [] () -> TControl& { return *Form3->Memo1; },
         Rec({kSignature, "TMemo", "Memo1", "Left", {0x02, 0x10}, "Top", {0x02, 0x10}, "Width", {0x03, 0xD1, 0x00},
              "Height", {0x03, 0xD9, 0x00}, "Lines.Strings", {0x01}, {0x06}, "Memo1", {0x00}, "TabOrder", {0x02, 0x00},
              {0x00}, {0x00}})},
        {"empty list box: ItemHeight always, no Items.Strings", [] () -> TControl& { return *Form3->ListBox1; },
         Rec({kSignature, "TListBox", "ListBox1", "Left", {0x02, 0x10}, "Top", {0x03, 0xF0, 0x00},
              "Width", {0x03, 0xD1, 0x00}, "Height", {0x02, 0x59}, "ItemHeight", {0x02, 0x0D}, "TabOrder", {0x02, 0x02},
              {0x00}, {0x00}})},
        {"hidden component list of the main window", [this] () -> TControl& { return ToolControl(22); },
         Rec({HiddenListPrefix(), "Items.Strings", {0x01}, {0x06}, "RichEdit1", {0x06}, "Button3", {0x06}, "Button2",
              {0x06}, "Button1", {0x06}, "Edit1", {0x06}, "Label1", {0x00}, "TabOrder", {0x02, 0x07},
              "Visible", {0x08}, {0x00}, {0x00}})},
        {"hidden component list of the tool window itself: no items", [this] () -> TControl& { return ToolControl(23); },
         Rec({HiddenListPrefix(), "TabOrder", {0x02, 0x08}, "Visible", {0x08}, {0x00}, {0x00}})},
        {"hidden component list of the sample window", [this] () -> TControl& { return ToolControl(24); },
         Rec({HiddenListPrefix(), "Items.Strings", {0x01}, {0x06}, "ListBox1", {0x06}, "Button1", {0x06}, "Memo1",
              {0x06}, "Label1", {0x00}, "TabOrder", {0x02, 0x09}, "Visible", {0x08}, {0x00}, {0x00}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // EXPECT and not ASSERT, so that one wrong record does not hide the rows after it.
        EXPECT_EQ(EncodeRecord(row.control()), row.expected);
    }
}

// Goes the way a user does, through the tool's radio buttons. A font that differs from the
// window's is written out as a whole group, not just as the changed style, and ParentFont false
// follows it.
TEST_F(RecordFormatTest, BoldChosenForTheMainWindowButtonPutsTheFontGroupBetweenCaptionAndTabOrder) {
    ShowTheTool();
    // Has to come before the click, because the style command acts on the selected control; with
    // none selected it only shows a message.
    SelectedControl = Form1->Button1;
    Click(*ComponentChangeForm->RBBlod);
    ASSERT_TRUE(ComponentChangeForm->RBBlod->Checked());
    EXPECT_EQ(EncodeRecord(*Form1->Button1),
              Rec({kSignature, "TButton", "Button1", "Left", {0x02, 0x14}, "Top", {0x02, 0x4E}, "Width", {0x02, 0x6F},
                   "Height", {0x02, 0x1B}, "Caption", {0x06}, "Button1", MainWindowFontGroup(Rec({{0x0B}, "fsBold", {0x00}})),
                   "ParentFont", {0x08}, "TabOrder", {0x02, 0x01}, {0x00}, {0x00}}));

    // "Normal" takes the style away again; the font stays the control's own.
    Click(*ComponentChangeForm->RBNormal);
    // A set without members is the code 0x0B with the closing zero right after it. The entry is
    // still written, since the group goes out complete.
    EXPECT_EQ(EncodeRecord(*Form1->Button1),
              Rec({kSignature, "TButton", "Button1", "Left", {0x02, 0x14}, "Top", {0x02, 0x4E}, "Width", {0x02, 0x6F},
                   "Height", {0x02, 0x1B}, "Caption", {0x06}, "Button1", MainWindowFontGroup({0x0B, 0x00}),
                   "ParentFont", {0x08}, "TabOrder", {0x02, 0x01}, {0x00}, {0x00}}));
}

// The tool gives a font one style at a time, but a loaded file may give it
// several: the members of a set are written in ascending order of member,
// whatever order they were read in.
TEST_F(RecordFormatTest, FontOfSeveralStylesIsSavedWithItsMembersInAscendingOrder) {
    TButton& button = *Form1->Button1;
    // Named from last to first on purpose: the styles are combined as bits, so the order used here
    // cannot reach the record. Setting the style on the control's font also makes ParentFont
    // false, as the expected bytes show.
    button.Font()->SetStyle(StyleBit(fsStrikeOut) | StyleBit(fsUnderline) | StyleBit(fsItalic) | StyleBit(fsBold));
    EXPECT_EQ(EncodeRecord(button),
              Rec({kSignature, "TButton", "Button1", "Left", {0x02, 0x14}, "Top", {0x02, 0x4E}, "Width", {0x02, 0x6F},
                   "Height", {0x02, 0x1B}, "Caption", {0x06}, "Button1",
                   MainWindowFontGroup(Rec({{0x0B}, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut", {0x00}})),
                   "ParentFont", {0x08}, "TabOrder", {0x02, 0x01}, {0x00}, {0x00}}));
}

TEST_F(RecordFormatTest, FontSizeTwelveIsSavedAsHeightMinusSixteenAndNoRecordHoldsFontSize) {
    ShowTheTool();
    SelectedControl = Form3->Button1;
    // The test needs the Qt widget behind the combo box in order to raise its signal. The cast
    // gives null if the widget is of another kind, hence the check after it.
    auto* sizes = qobject_cast<QComboBox*>(WidgetOf(*ComponentChangeForm->CBSize));
    ASSERT_NE(sizes, nullptr);
    // The items run 2, 4, 6, 8, 10, 12, so "12" is at index 5.
    ASSERT_EQ(sizes->itemText(5), "12");
    // Qt sends activated for a choice by the user and not for an index set in code, so the test
    // emits it itself.
    emit sizes->activated(5);  // the user picks "12" from the list
    ASSERT_EQ(ComponentChangeForm->CBSize->Text(), "12");
    // Size 12 comes out as height -16, which is 12 * 96 / 72 at 96 dots an inch; as a signed byte
    // that is 0xF0, or 240 - 256.
    EXPECT_EQ(EncodeRecord(*Form3->Button1),
              Rec({kSignature, "TButton", "Button1", "Left", {0x03, 0xF0, 0x00}, "Top", {0x03, 0xE0, 0x00},
                   "Width", {0x03, 0x81, 0x00}, "Height", {0x02, 0x69}, "Caption", {0x06}, "Button1",
                   "Font.Charset", {0x07}, "DEFAULT_CHARSET", "Font.Color", {0x07}, "clWindowText",
                   "Font.Height", {0x02, 0xF0}, "Font.Name", {0x06}, "MS Sans Serif", "Font.Style", {0x0B, 0x00},
                   "ParentFont", {0x08}, "TabOrder", {0x02, 0x01}, {0x00}, {0x00}}));

    auto records = RecordsOfSavedControls();
    // Without a fixed count, an empty list of records would pass the loop below without a single
    // check.
    ASSERT_EQ(records.size(), 35u);
    for (const auto& r : records) {
        EXPECT_EQ(FindShortText(r, "Font.Size"), std::string::npos);
        // The text is looked for together with its length byte. AutoSize and the name CBSize also
        // end in these four letters, but their lengths are 8 and 6, so they do not match.
        EXPECT_EQ(FindShortText(r, "Size"), std::string::npos);
    }
}

// Every record: the signature, no flags byte, two 0x00 at its end, and no event,
// although most of these controls have handlers.
TEST_F(RecordFormatTest, EveryRecordStartsWithTheSignatureEndsWithTwoZerosAndCarriesNoEvent) {
    ShowTheTool();
    auto records = RecordsOfSavedControls();
    ASSERT_EQ(records.size(), 35u);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const auto& r = records[i];
        // Guards the fixed offsets and the two offsets counted from the end that are read below.
        ASSERT_GE(r.size(), 8u);
        EXPECT_EQ(Slice(r, 0, 4), kSignature.Bytes);
        EXPECT_LT(r[4], 0xF0);  // the class name's length, never a flags byte
        // Also shows that nothing stands between the signature and the class name: a flags byte
        // would push the first letter to offset 6.
        EXPECT_EQ(r[5], 'T');
        EXPECT_EQ(r[r.size() - 2], 0x00);
        EXPECT_EQ(r[r.size() - 1], 0x00);
        // A record with such an entry could not be loaded again, as the reader refuses an OnClick
        // entry on a button with "Invalid property value".
        for (const char* event : {"OnClick", "OnMouseUp", "OnChange"})
            EXPECT_EQ(FindShortText(r, event), std::string::npos) << event;
    }
}

// The start-up record of this bar has no SimpleText entry, so an empty text is left out. Once set,
// it follows SimplePanel as a short text of 24 bytes. The bar can be written without showing the
// tool window.
TEST_F(RecordFormatTest, StatusBarCarriesSimpleTextOnceSet) {
    ComponentChangeForm->StatusBar1->SetSimpleText("Button1 is at (240, 224)");
    EXPECT_EQ(EncodeRecord(*ComponentChangeForm->StatusBar1),
              Rec({kSignature, "TStatusBar", "StatusBar1", "Left", {0x02, 0x00}, "Top", {0x03, 0x69, 0x01},
                   "Width", {0x03, 0x0D, 0x01}, "Height", {0x02, 0x12}, "Panels", {0x0E, 0x00}, "SimplePanel", {0x08},
                   "SimpleText", {0x06}, "Button1 is at (240, 224)", {0x00}, {0x00}}));
}

TEST_F(RecordFormatTest, RichEditLinesStandBetweenTheFontGroupAndParentFont) {
    // An empty line comes first to show that it is kept, as 0x06 0x00. That zero is the text's
    // length; the zero that ends the list stands where the next item's code would be.
    Form1->RichEdit1->Lines()->Add("");
    Form1->RichEdit1->Lines()->Add("Form1");
    EXPECT_EQ(EncodeRecord(*Form1->RichEdit1),
              Rec({kSignature, "TRichEdit", "RichEdit1", "Left", {0x03, 0xB0, 0x00}, "Top", {0x02, 0x07},
                   "Width", {0x03, 0x96, 0x00}, "Height", {0x02, 0x7C},
                   "Font.Charset", {0x07}, "CHINESEBIG5_CHARSET", "Font.Color", {0x07}, "clWindowText",
                   "Font.Height", {0x02, 0xF4}, "Font.Name", {0x06}, "MS Sans Serif", "Font.Style", {0x0B, 0x00},
                   "Lines.Strings", {0x01}, {0x06, 0x00}, {0x06}, "Form1", {0x00},
                   "ParentFont", {0x08}, "ScrollBars", {0x07}, "ssVertical", "TabOrder", {0x02, 0x04}, {0x00}, {0x00}}));
}

// Tag before Left; the glyph as 0x0A, the length of what follows, the length
// of the picture, then the picture's BMP file.
TEST_F(RecordFormatTest, SpeedButtonGlyphIsBinaryDataHoldingItsBmpFile) {
    struct Row {
        const char* name;
        TSpeedButton* button;
        const char* resource;
        // The record up to and including the path Glyph.Data. The value is added in the loop,
        // because its lengths depend on the picture.
        RecordBytes head;
    };
    auto* tool = ComponentChangeForm;
    // The tags number the directions: 0 up, 1 down, 2 left, 3 right. Only up lacks a Tag entry,
    // because a tag of 0 is not written.
    const Row rows[] = {
        {"up: tag 0, no Tag entry", tool->btnComponentUp, ":/glyphs/arrow-up.bmp",
         Rec({kSignature, "TSpeedButton", "btnComponentUp", "Left", {0x02, 0x27}, "Top", {0x02, 0x32},
              "Width", {0x02, 0x1E}, "Height", {0x02, 0x1A}, "Glyph.Data"})},
        {"left: tag 2 before Left", tool->btnComponentLeft, ":/glyphs/arrow-left.bmp",
         Rec({kSignature, "TSpeedButton", "btnComponentLeft", "Tag", {0x02, 0x02}, "Left", {0x02, 0x07},
              "Top", {0x02, 0x4C}, "Width", {0x02, 0x1E}, "Height", {0x02, 0x1B}, "Glyph.Data"})},
        {"right: tag 3", tool->btnComponentRight, ":/glyphs/arrow-right.bmp",
         Rec({kSignature, "TSpeedButton", "btnComponentRight", "Tag", {0x02, 0x03}, "Left", {0x02, 0x48},
              "Top", {0x02, 0x4C}, "Width", {0x02, 0x1E}, "Height", {0x02, 0x1B}, "Glyph.Data"})},
        {"down: tag 1", tool->btnComponentDown, ":/glyphs/arrow-down.bmp",
         Rec({kSignature, "TSpeedButton", "btnComponentDown", "Tag", {0x02, 0x01}, "Left", {0x02, 0x27},
              "Top", {0x02, 0x66}, "Width", {0x02, 0x1E}, "Height", {0x02, 0x1A}, "Glyph.Data"})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bmp = ResourceBytes(row.resource);
        // A BMP file starts with a header of 14 bytes and usually an information header of 40, so
        // anything above 54 has data after them. A resource that did not open fails here too, with
        // size 0.
        ASSERT_GT(bmp.size(), 54u);
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        // Splits a length into four bytes, lowest first: 310 is 0x136 and gives 36 01 00 00.
        auto le32 = [](size_t n) {
            return Piece{int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF), int((n >> 24) & 0xFF)};
        };
        RecordBytes picture(bmp.begin(), bmp.end());
        // The outer length counts the inner length's four bytes as well. A picture of 310 bytes
        // would have 314 first and then 310.
        EXPECT_EQ(EncodeRecord(*row.button),
                  Rec({row.head, {0x0A}, le32(bmp.size() + 4), le32(bmp.size()), picture, {0x00}, {0x00}}));
    }
}

// The rows sit on both sides of each limit. Code 0x02 has one signed byte, 0x03 two and 0x04 four,
// lowest first. 128 needs two bytes because 0x80 alone reads as -128, and 32768 needs four because
// 00 80 reads as -32768.
TEST_F(RecordFormatTest, IntegersTakeTheSmallestCodeThatHoldsThem) {
    struct Row {
        int value;
        Piece bytes;
    };
    const Row rows[] = {
        {0, {0x02, 0x00}},
        {-1, {0x02, 0xFF}},
        {127, {0x02, 0x7F}},
        {-128, {0x02, 0x80}},
        {128, {0x03, 0x80, 0x00}},
        {-129, {0x03, 0x7F, 0xFF}},
        {32767, {0x03, 0xFF, 0x7F}},
        {-32768, {0x03, 0x00, 0x80}},
        {32768, {0x04, 0x00, 0x80, 0x00, 0x00}},
        {-32769, {0x04, 0xFF, 0x7F, 0xFF, 0xFF}},
        {INT_MAX, {0x04, 0xFF, 0xFF, 0xFF, 0x7F}},
        {INT_MIN, {0x04, 0x00, 0x00, 0x00, 0x80}},
    };
    const RecordBytes worked = WorkedRecord();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // Each row replaces the value of the row before, so the rows do not depend on their order.
        // The row with 0 shows that Left is written even then, unlike a tag of 0.
        Form3->Button1->SetLeft(row.value);
        // The worked record with another value after "Left".
        EXPECT_EQ(EncodeRecord(*Form3->Button1), ValueReplaced(worked, "Left", row.bytes.Bytes));
    }
}

// 255 is the most that the single length byte of code 0x06 can hold. From 256 on the code is 0x0C
// with four length bytes, lowest first: 70000 is 0x11170, which gives 70 11 01 00.
TEST_F(RecordFormatTest, TextsUpTo255BytesAreShortAndLongerOnesCarryAFourByteLength) {
    struct Row {
        size_t length;
        Piece head;  // the value's code and length
    };
    const Row rows[] = {
        {1, {0x06, 0x01}},
        {255, {0x06, 0xFF}},
        {256, {0x0C, 0x00, 0x01, 0x00, 0x00}},
        {70000, {0x0C, 0x70, 0x11, 0x01, 0x00}},
    };
    const RecordBytes worked = WorkedRecord();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        std::string caption(row.length, 'x');
        Form3->Button1->SetCaption(caption);
        // The worked record with another Caption.
        EXPECT_EQ(EncodeRecord(*Form3->Button1),
                  ValueReplaced(worked, "Caption", Rec({row.head, RecordBytes(caption.begin(), caption.end())})));
    }
    // An empty caption is not written as a text of length 0: its entry disappears, name included.
    // It therefore has no row in the table, where only the value is replaced.
    Form3->Button1->SetCaption("");
    const size_t caption_entry = FindShortText(worked, "Caption");
    // Joins what stands before the entry's name to what follows its value. The entry takes bytes
    // 53 to 69 of the worked record, so 83 - 17 = 66 bytes remain.
    EXPECT_EQ(EncodeRecord(*Form3->Button1),
              Rec({Slice(worked, 0, caption_entry), Slice(worked, ValueOf(worked, "Caption").To, worked.size())}));
}
