#include "toolkit/qt/ClassicStyle.h"

#include "toolkit/qt/WholePixelLines.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {

// A colour part of the way from the window's colour to its text's: an edge
// in it stands out from the window, and from a base colour near the window's,
// in a light theme and a dark one alike.
QColor Edge(const QPalette& palette, double part) {
    QColor from = palette.color(QPalette::Window), to = palette.color(QPalette::WindowText);
    auto mix = [part](int a, int b) { return int(a + (b - a) * part + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The one-pixel frame of a list box, a memo, a rich edit and every other
// styled panel: in a light theme as light as Fusion's own outline colour (a
// little lightened), which Fusion takes darker than the window and so loses
// in a dark theme.
QColor PanelFrameColour(const QPalette& palette) {
    if (palette.window().style() == Qt::TexturePattern) return QColor(0, 0, 0, 160).lighter(108);
    return Edge(palette, 0.25);
}

// Where a group box's caption stands on its top line: this far in from the
// left, and never nearer the right end than the corner kept there.
constexpr int kCaptionIndent = 6;
constexpr int kCornerKept = 4;

class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        // A 13-pixel mark and 4 pixels to the caption: "Underline" fits a 65-pixel button.
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_IndicatorWidth:
        case PM_IndicatorHeight: return 13;
        case PM_RadioButtonLabelSpacing:
        case PM_CheckBoxLabelSpacing: return 4;
        // A list box's border is 2 pixels, so that its viewport is its client area.
        case PM_DefaultFrameWidth:
            if (qobject_cast<const QListView*>(widget) && widget->window()->windowType() != Qt::Popup) return 2;
            return QProxyStyle::pixelMetric(metric, option, widget);
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Fusion's own frame, with its line kept whole at a fractional scale
        // factor. A popup's frame (a combo box's list) is Fusion's menu panel.
        if (element == PE_Frame && !(widget && widget->windowType() == Qt::Popup)) {
            FillRing(*painter, option->rect, PanelFrameColour(option->palette));
            return;
        }
        // Fusion rings a radio button's mark in the window's colour darkened
        // by half, which a dark theme's base colour swallows; the ring is
        // the edge colour instead, as light as Fusion's in a light theme.
        if (element == PE_IndicatorRadioButton) {
            QStyleOption ringed(*option);
            ringed.palette.setColor(QPalette::Window, Edge(option->palette, 0.35).lighter(150));
            QProxyStyle::drawPrimitive(element, &ringed, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) return QProxyStyle::subControlRect(control, option, sub, widget);
        int textHeight = box->fontMetrics.height();
        QRect r = box->rect;
        switch (sub) {
        case SC_GroupBoxFrame: return r.adjusted(0, textHeight / 2, 0, 0);
        case SC_GroupBoxLabel: {
            // The caption and a 2-pixel margin on each side stand on the top
            // line from 6 pixels in; a caption too wide for the box is cut
            // short, so that the line keeps its corners at both ends.
            int width = box->text.isEmpty() ? 0 : box->fontMetrics.horizontalAdvance(box->text) + 4;
            return QRect(r.left() + kCaptionIndent, r.top(),
                         std::max(0, std::min(width, r.width() - kCaptionIndent - kCornerKept)), textHeight);
        }
        case SC_GroupBoxContents: return r.adjusted(2, textHeight, -2, -2);
        default: return QRect();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        // An etched frame: a dark line, and a light one beside it one pixel
        // further down and to the right, drawn over the dark one where they cross.
        QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
        FillRing(*painter, frame.adjusted(0, 0, -1, -1), box->palette.color(QPalette::Mid));
        FillRing(*painter, frame.adjusted(1, 1, 0, 0), box->palette.color(QPalette::Light));
        QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        if (!label.isEmpty()) {
            painter->fillRect(label, box->palette.brush(QPalette::Window));
            painter->setPen(box->palette.color(QPalette::WindowText));
            QString text = box->fontMetrics.elidedText(box->text, Qt::ElideRight, label.width());
            painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
        painter->restore();
    }
};

}  // namespace

void InstallClassicStyle() { QApplication::setStyle(new ClassicStyle); }
