#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

class ButtonPeer : public TQtPeer {
public:
    explicit ButtonPeer(TButton& button)
        : TQtPeer(button, new QPushButton(ParentWidget(*button.Parent()))), button_(button) {
        auto* w = static_cast<QPushButton*>(Widget());
        w->setAutoDefault(false);
        QObject::connect(w, &QPushButton::clicked, [this] { Guarded([this] { button_.Click(); }); });
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) static_cast<QPushButton*>(Widget())->setText(FromBig5(button_.Caption()));
        return false;
    }

private:
    TButton& button_;
};

// A radio button that leaves its checked state to the toolkit: a click asks
// the toolkit to check it, and the toolkit's state is what shows.
class ToolkitRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
    // The whole button takes the click, not only its mark and its caption.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class RadioButtonPeer : public TQtPeer {
public:
    explicit RadioButtonPeer(TRadioButton& radio)
        : TQtPeer(radio, new ToolkitRadioButton(ParentWidget(*radio.Parent()))), radio_(radio) {
        auto* w = static_cast<QRadioButton*>(Widget());
        w->setAutoExclusive(false);
        QObject::connect(w, &QRadioButton::clicked, [this] { Guarded([this] { radio_.SetChecked(true); }); });
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        auto* w = static_cast<QRadioButton*>(Widget());
        if (aspect == TPeerAspect::Caption) w->setText(FromBig5(radio_.Caption()));
        if (aspect == TPeerAspect::Checked) w->setChecked(radio_.Checked());
        return false;
    }

private:
    TRadioButton& radio_;
};

class SpeedButtonPeer : public TQtPeer {
public:
    explicit SpeedButtonPeer(TSpeedButton& button)
        : TQtPeer(button, new QToolButton(ParentWidget(*button.Parent()))), button_(button) {
        auto* w = static_cast<QToolButton*>(Widget());
        w->setFocusPolicy(Qt::NoFocus);
        w->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QObject::connect(w, &QToolButton::clicked, [this] { Guarded([this] { button_.Click(); }); });
        SyncAll();
    }

protected:
    bool UpdateOwn(TPeerAspect aspect) override {
        auto* w = static_cast<QToolButton*>(Widget());
        if (aspect == TPeerAspect::Caption) {
            w->setText(FromBig5(button_.Caption()));
            w->setToolButtonStyle(button_.Caption().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        }
        if (aspect == TPeerAspect::Glyph) {
            const std::string& bmp = button_.Glyph()->BmpBytes();
            QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()),
                                            "BMP");
            w->setIcon(QIcon(QPixmap::fromImage(image)));
            w->setIconSize(image.size());
        }
        return false;
    }

private:
    TSpeedButton& button_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreateButtonPeer(TControl& control) {
    return std::make_unique<ButtonPeer>(static_cast<TButton&>(control));
}

std::unique_ptr<TControlPeer> CreateRadioButtonPeer(TControl& control) {
    return std::make_unique<RadioButtonPeer>(static_cast<TRadioButton&>(control));
}

std::unique_ptr<TControlPeer> CreateSpeedButtonPeer(TControl& control) {
    return std::make_unique<SpeedButtonPeer>(static_cast<TSpeedButton&>(control));
}
