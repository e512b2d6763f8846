#include "toolkit/qt/ClassicStyle.h"

#include "toolkit/qt/WholePixelLines.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace {

// Fusion's colour for the one-pixel frame of a memo, a rich edit and every
// other styled panel: its outline colour, a little lighter.
QColor PanelFrameColour(const QPalette& palette) {
    QColor outline = palette.window().style() == Qt::TexturePattern ? QColor(0, 0, 0, 160)
                                                                    : palette.window().color().darker(140);
    return outline.lighter(108);
}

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
            int width = box->text.isEmpty() ? 0 : box->fontMetrics.horizontalAdvance(box->text) + 4;
            return QRect(r.left() + 6, r.top(), width, textHeight);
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
            painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine, box->text);
        }
        painter->restore();
    }
};

}  // namespace

void InstallClassicStyle() { QApplication::setStyle(new ClassicStyle); }
