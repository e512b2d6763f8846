#include "toolkit/qt/ClassicStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace {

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
        // An etched frame: a dark line with a light one beside it.
        QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -1, -1);
        painter->setPen(box->palette.color(QPalette::Mid));
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(frame.adjusted(1, 1, 0, 0));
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
