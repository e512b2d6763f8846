// The windows under a dark and a light desktop theme: each follows the
// application's palette, and every caption stays readable on its background;
// under a dark one the arrows stand on their buttons' faces and the radio
// buttons' and list boxes' edges stay visible in the theme's colours.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// WCAG's relative luminance.
double Luminance(QRgb c) {
    auto linear = [](int v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette ThemePalette(bool dark) {
    QPalette p;
    auto set = [&p](QPalette::ColorRole role, QRgb c) {
        for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, role, QColor(c));
    };
    QRgb face = dark ? qRgb(0x35, 0x35, 0x35) : qRgb(0xEF, 0xEF, 0xEF);
    QRgb text = dark ? qRgb(0xEE, 0xEE, 0xEE) : qRgb(0x10, 0x10, 0x10);
    set(QPalette::Window, face);
    set(QPalette::Button, face);
    set(QPalette::Base, dark ? qRgb(0x24, 0x24, 0x24) : qRgb(0xFF, 0xFF, 0xFF));
    set(QPalette::WindowText, text);
    set(QPalette::ButtonText, text);
    set(QPalette::Text, text);
    set(QPalette::Light, dark ? qRgb(0x50, 0x50, 0x50) : qRgb(0xFF, 0xFF, 0xFF));
    set(QPalette::Midlight, dark ? qRgb(0x45, 0x45, 0x45) : qRgb(0xE3, 0xE3, 0xE3));
    set(QPalette::Mid, dark ? qRgb(0x28, 0x28, 0x28) : qRgb(0xA0, 0xA0, 0xA0));
    set(QPalette::Dark, dark ? qRgb(0x20, 0x20, 0x20) : qRgb(0x80, 0x80, 0x80));
    set(QPalette::Shadow, qRgb(0, 0, 0));
    return p;
}

// Where a control's caption is drawn, in its own coordinates: the whole of a
// label, a button inside its bevel, a radio button right of its mark, a group
// box's top line.
QRect CaptionArea(const TControl& c, const QWidget& w) {
    QRect r = w.rect();
    if (dynamic_cast<const TButton*>(&c)) return r.adjusted(4, 4, -4, -4);
    if (dynamic_cast<const TRadioButton*>(&c)) return r.adjusted(17, 0, 0, 0);
    if (dynamic_cast<const TGroupBox*>(&c)) return QRect(r.left() + 6, r.top(), r.width() - 12, w.fontMetrics().height());
    return r;
}

struct Reading {
    QRgb background;
    double contrast;  // of the text's most distinct pixel on it
};

Reading Read(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it) best = std::max(best, Contrast(it.key(), background));
    return {background, best};
}

class ColoursTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ColoursTest, EveryCaptionIsReadableOnItsWindowUnderTheTheme) {
    bool dark = GetParam();
    QPalette old = QApplication::palette();
    // The program starts under the other theme, and the desktop then switches.
    QApplication::setPalette(ThemePalette(!dark));
    Restart();
    QApplication::setPalette(ThemePalette(dark));
    QCoreApplication::processEvents();
    int read = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        auto* form = dynamic_cast<TForm*>(Application->Components(i));
        if (!form) continue;
        form->Show();
        QWidget* window = WidgetOf(*form);
        QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The window itself follows the theme: dark under a dark one, light under a light one.
        QRgb face = picture.pixel(1, 1);
        EXPECT_EQ(Luminance(face) < 0.2, dark) << form->Name() << " " << std::hex << face;
        for (TControl* c : SavedControls()) {
            if (c->ParentForm() != form || c->Caption().empty() || !c->Visible()) continue;
            if (!dynamic_cast<TLabel*>(c) && !dynamic_cast<TButton*>(c) && !dynamic_cast<TRadioButton*>(c) &&
                !dynamic_cast<TGroupBox*>(c))
                continue;
            QWidget* w = WidgetOf(*c);
            QRect area = CaptionArea(*c, *w).translated(w->mapTo(window, QPoint(0, 0))) & picture.rect();
            ASSERT_FALSE(area.isEmpty()) << c->Name();
            Reading r = Read(picture, area);
            EXPECT_GE(r.contrast, 4.5) << form->Name() << "." << c->Name() << " on " << std::hex << r.background;
            ++read;
        }
    }
    QApplication::setPalette(old);
    EXPECT_GT(read, 10);
}

TEST_F(ColoursTest, AFixedColourStaysAsStoredUnderAnyTheme) {
    QPalette old = QApplication::palette();
    TForm* form = Application->MainForm();
    auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    form->SetColor(0x00FFFF);           // yellow
    label->Font()->SetColor(0x800000);  // navy
    // The theme changes to a dark one while the program runs.
    QApplication::setPalette(ThemePalette(true));
    QCoreApplication::processEvents();
    QImage picture = WidgetOf(*form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* w = WidgetOf(*label);
    Reading r = Read(picture, w->rect().translated(w->mapTo(WidgetOf(*form), QPoint(0, 0))));
    QApplication::setPalette(old);
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0xFF, 0xFF, 0));
    EXPECT_EQ(r.background, qRgb(0xFF, 0xFF, 0));
    EXPECT_GE(r.contrast, 4.5);  // navy on yellow; the dark theme's light text would give about 1.1
}

// A font change that keeps the colour gives the widget no new palette; the
// text still takes each new colour of the font, a window each of its own,
// and both those of the desktop.
TEST_F(ColoursTest, TheTextAndAWindowFollowTheirColoursThroughChangesOfStyleAndTheTheme) {
    QPalette old = QApplication::palette();
    TLabel& label = *Form1->Label1;
    QWidget* w = WidgetOf(label);
    ASSERT_NE(w, nullptr);
    auto text = [w] { return w->palette().color(QPalette::WindowText); };
    label.Font()->SetColor(clRed);
    EXPECT_EQ(text(), QColor(Qt::red));
    label.Font()->SetStyle(StyleBit(fsBold));
    label.Font()->SetSize(14);
    EXPECT_EQ(text(), QColor(Qt::red));
    label.Font()->SetColor(clWindowText);
    EXPECT_EQ(text(), QApplication::palette().color(QPalette::WindowText));
    label.Font()->SetStyle(StyleBit(fsItalic));
    // A window's own colour is in the palette its font comes with.
    Form1->SetColor(0x00FFFF);
    EXPECT_EQ(WidgetOf(*Form1)->palette().color(QPalette::Window), QColor(Qt::yellow));
    QApplication::setPalette(ThemePalette(true));
    QCoreApplication::processEvents();
    QColor dark = QApplication::palette().color(QPalette::WindowText);
    label.Font()->SetStyle(0);
    QColor shown = text();
    QApplication::setPalette(old);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, dark);
    EXPECT_EQ(text(), old.color(QPalette::WindowText));
}

// The roles a control leaves unset are its window's, through the window's
// Color set before the control's widget was made and changed after it, a Load
// and a new desktop theme; the text keeps the font's colour all along.
TEST_F(ColoursTest, TheRolesAControlLeavesUnsetFollowItsWindow) {
    QPalette old = QApplication::palette();
    TButton& button = *Form3->Button1;
    TLabel& label = *Form3->Label1;
    ASSERT_EQ(button.Peer(), nullptr) << "the sample window makes its widgets when first needed";
    Form3->SetColor(0x00FFFF);  // yellow
    button.Font()->SetColor(clRed);
    auto follows = [](const TControl& c) {
        QPalette own = WidgetOf(c)->palette(), window = WidgetOf(*c.ParentForm())->palette();
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light, QPalette::Dark,
                          QPalette::Highlight})
            if (own.color(role) != window.color(role)) return false;
        return true;
    };
    auto text = [](const TControl& c, QPalette::ColorRole role) { return WidgetOf(c)->palette().color(role); };
    EXPECT_EQ(text(*Form3, QPalette::Window), QColor(Qt::yellow));
    EXPECT_TRUE(follows(button));
    EXPECT_TRUE(follows(label));
    EXPECT_EQ(text(button, QPalette::ButtonText), QColor(Qt::red));

    Form3->SetColor(0xFF0000);  // blue
    EXPECT_EQ(text(*Form3, QPalette::Window), QColor(Qt::blue));
    EXPECT_TRUE(follows(button));
    EXPECT_TRUE(follows(label));

    ShowTool();
    Click(*ComponentChangeForm->btnSave);
    button.Font()->SetColor(clWindowText);
    EXPECT_EQ(text(button, QPalette::ButtonText), QApplication::palette().color(QPalette::WindowText));
    ShowTool();
    Click(*ComponentChangeForm->btnLoad);
    ASSERT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(button.Font()->Color(), clRed);
    EXPECT_EQ(text(button, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_TRUE(follows(button));

    QApplication::setPalette(ThemePalette(true));
    QCoreApplication::processEvents();
    bool buttonFollows = follows(button), labelFollows = follows(label);
    QColor labelText = text(label, QPalette::WindowText), buttonText = text(button, QPalette::ButtonText);
    QApplication::setPalette(old);
    QCoreApplication::processEvents();
    EXPECT_TRUE(buttonFollows);
    EXPECT_TRUE(labelFollows);
    EXPECT_EQ(labelText, ThemePalette(true).color(QPalette::WindowText));
    EXPECT_EQ(buttonText, QColor(Qt::red));
}

// Each desktop colour is shown as the palette's colour of the same meaning,
// in a palette whose every role has a colour of its own, so that a colour
// taken from a role of like meaning (a button's text from the window's) shows.
TEST_F(ColoursTest, EachDesktopColourIsShownAsItsOwnRoleOfThePalette) {
    struct Row {
        TSystemColor colour;
        QPalette::ColorRole role;
    } rows[] = {
        {TSystemColor::ScrollBar, QPalette::Button},
        {TSystemColor::Background, QPalette::Dark},
        {TSystemColor::ActiveCaption, QPalette::Highlight},
        {TSystemColor::InactiveCaption, QPalette::Mid},
        {TSystemColor::Menu, QPalette::Window},
        {TSystemColor::Window, QPalette::Base},
        {TSystemColor::WindowFrame, QPalette::Shadow},
        {TSystemColor::MenuText, QPalette::WindowText},
        {TSystemColor::WindowText, QPalette::WindowText},
        {TSystemColor::CaptionText, QPalette::HighlightedText},
        {TSystemColor::ActiveBorder, QPalette::Button},
        {TSystemColor::InactiveBorder, QPalette::Button},
        {TSystemColor::AppWorkSpace, QPalette::Mid},
        {TSystemColor::Highlight, QPalette::Highlight},
        {TSystemColor::HighlightText, QPalette::HighlightedText},
        {TSystemColor::BtnFace, QPalette::Button},
        {TSystemColor::BtnShadow, QPalette::Dark},
        {TSystemColor::GrayText, QPalette::PlaceholderText},
        {TSystemColor::BtnText, QPalette::ButtonText},
        {TSystemColor::InactiveCaptionText, QPalette::WindowText},
        {TSystemColor::BtnHighlight, QPalette::Light},
        {TSystemColor::DkShadow3D, QPalette::Shadow},
        {TSystemColor::Light3D, QPalette::Midlight},
        {TSystemColor::InfoText, QPalette::ToolTipText},
        {TSystemColor::InfoBk, QPalette::ToolTipBase},
        {TSystemColor::HotLight, QPalette::Link},
        {TSystemColor::GradientActiveCaption, QPalette::Highlight},
        {TSystemColor::GradientInactiveCaption, QPalette::Mid},
        {TSystemColor::MenuHighlight, QPalette::Highlight},
        {TSystemColor::MenuBar, QPalette::Window},
    };
    QPalette old = QApplication::palette();
    QPalette distinct;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            distinct.setColor(group, static_cast<QPalette::ColorRole>(role), QColor(10 + 9 * role, 240 - 7 * role, 3 * role));
    QApplication::setPalette(distinct);
    QCoreApplication::processEvents();
    auto* label = dynamic_cast<TLabel*>(Application->MainForm()->FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    QWidget* shown = WidgetOf(*label);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.colour));
        label->Font()->SetColor(SystemColor(row.colour));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->palette().color(QPalette::WindowText).name().toStdString(),
                  distinct.color(row.role).name().toStdString());
    }
    label->Font()->SetColor(clWindowText);
    QApplication::setPalette(old);
    EXPECT_EQ(std::size(rows), static_cast<size_t>(SystemColorCount));
}

// A dark scheme whose light colour, for bevels, is bright on its dark window,
// as qt6ct's "darker" has it.
QPalette DarkerScheme() {
    QPalette p = ThemePalette(true);
    for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, QPalette::Light, QColor(0x97, 0x97, 0x97));
    return p;
}

class DarkThemeTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        old_ = QApplication::palette();
        QApplication::setPalette(DarkerScheme());
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        QApplication::setPalette(old_);
        ProgramTest::TearDown();
    }
    static QImage Picture(const TControl& c) {
        return WidgetOf(c)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPalette old_;
};

// The glyphs' background is white, the colour of their bottom-left pixel: it
// is transparent, and the button's face shows through it; the glyph keeps its
// bytes, those of its picture file.
TEST_F(DarkThemeTest, EachArrowStandsOnItsButtonsFaceWithItsGlyphsBytesUnchanged) {
    Form1->Button2->Click();
    QCoreApplication::processEvents();
    struct Arrow {
        TSpeedButton* button;
        const char* file;
    };
    const Arrow arrows[] = {{ComponentChangeForm->btnComponentUp, ":/glyphs/arrow-up.bmp"},
                            {ComponentChangeForm->btnComponentDown, ":/glyphs/arrow-down.bmp"},
                            {ComponentChangeForm->btnComponentLeft, ":/glyphs/arrow-left.bmp"},
                            {ComponentChangeForm->btnComponentRight, ":/glyphs/arrow-right.bmp"}};
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(arrow.button->Name());
        QFile file(QString::fromLatin1(arrow.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(arrow.button->Glyph()->BmpBytes(), file.readAll().toStdString());
        QImage picture = Picture(*arrow.button);
        int white = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) white += Luminance(picture.pixel(x, y)) > 0.6;
        EXPECT_EQ(white, 0) << "pixels of the glyph's white background on the dark button";
        // The button's face without its glyph: only the arrow's own pixels may differ from it.
        auto* w = qobject_cast<QToolButton*>(WidgetOf(*arrow.button));
        ASSERT_NE(w, nullptr);
        QIcon icon = w->icon();
        w->setIcon(QIcon());
        QImage face = Picture(*arrow.button);
        w->setIcon(icon);
        QImage glyph = QImage::fromData(QByteArray::fromStdString(arrow.button->Glyph()->BmpBytes()), "BMP");
        ASSERT_FALSE(glyph.isNull());
        int drawn = 0, differing = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) drawn += glyph.pixel(x, y) != glyph.pixel(0, glyph.height() - 1);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) differing += picture.pixel(x, y) != face.pixel(x, y);
        EXPECT_GT(differing, 0) << "no arrow";
        EXPECT_LE(differing, drawn) << "pixels off the button's face, of a glyph with " << drawn << " arrow pixels";
    }
}

// An unchecked radio button's ring stands out from the window round it and
// from the base colour inside it.
TEST_F(DarkThemeTest, ARadioButtonsRingStandsOutFromTheWindowAndItsBase) {
    Form1->Button2->Click();
    QCoreApplication::processEvents();
    TRadioButton* radio = ComponentChangeForm->RBSizeChange;
    ASSERT_FALSE(radio->Checked());
    auto* w = qobject_cast<QRadioButton*>(WidgetOf(*radio));
    ASSERT_NE(w, nullptr);
    QStyleOptionButton option;
    option.initFrom(w);
    QRect mark = w->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, w) & w->rect();
    QImage picture = Picture(*radio);
    QRgb window = QApplication::palette().color(QPalette::Window).rgb();
    QRgb base = QApplication::palette().color(QPalette::Base).rgb();
    double best = 1;
    for (int y = mark.top(); y <= mark.bottom(); ++y)
        for (int x = mark.left(); x <= mark.right(); ++x) {
            QRgb pixel = picture.pixel(x, y);
            best = std::max(best, std::min(Contrast(pixel, window), Contrast(pixel, base)));
        }
    EXPECT_GE(best, 1.5) << "the ring's most distinct pixel, against the window or the base, whichever is nearer";
}

// A list box's frame is a ring of one colour, the theme's panel edge, which
// stands out from the window: no bevel with the scheme's bright light colour
// at the bottom and right.
TEST_F(DarkThemeTest, AListBoxsFrameIsOneVisibleRingWithNoBrightEdge) {
    Form1->Button2->Click();
    QCoreApplication::processEvents();
    for (TListBox* list : {Form3->ListBox1, ComponentChangeForm->LBComponentSelect}) {
        SCOPED_TRACE(list->Name());
        QImage picture = Picture(*list);
        int w = picture.width(), h = picture.height();
        QRgb top = picture.pixel(w / 2, 0);
        EXPECT_EQ(picture.pixel(w / 2, h - 1), top) << "bottom edge";
        EXPECT_EQ(picture.pixel(w - 1, h / 2), top) << "right edge";
        EXPECT_EQ(picture.pixel(0, h / 2), top) << "left edge";
        EXPECT_GE(Contrast(top, QApplication::palette().color(QPalette::Window).rgb()), 1.5) << std::hex << top;
        EXPECT_LT(Luminance(top), Luminance(QApplication::palette().color(QPalette::Light).rgb()));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ColoursTest, ::testing::Values(true, false),
                         [](const auto& theme) { return theme.param ? "Dark" : "Light"; });

}  // namespace
