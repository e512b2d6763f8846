// The windows under a dark and a light desktop theme: each follows the
// application's palette, and every caption stays readable on its background.

#include "support/Fixtures.h"
#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"

#include <QApplication>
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

INSTANTIATE_TEST_SUITE_P(Themes, ColoursTest, ::testing::Values(true, false),
                         [](const auto& theme) { return theme.param ? "Dark" : "Light"; });

}  // namespace
