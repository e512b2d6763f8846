#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/BmpImage.h"
#include "toolkit/qt/ControlPeers.h"
#include "toolkit/qt/Peer.h"
#include "toolkit/qt/ShownText.h"

#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

// A push button that takes Enter as a click while it has the focus, as it
// takes Space, the way the platform the program was made for has it; Qt gives
// Enter only to a dialog's default buttons.
class ToolkitPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat()) click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

class ButtonPeer : public TCaptionPeer<TButton, ToolkitPushButton> {
public:
    explicit ButtonPeer(TButton& button) : TCaptionPeer(button) {
        Widget()->setAutoDefault(false);
        QObject::connect(Widget(), &QPushButton::clicked, [this] { Guarded([this] { Control().Click(); }); });
        SyncAll();
    }

    // Read through the toolkit's interface of a button, whose press keeps the
    // rules of outside actions; Qt's own would click whatever the state.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
};

// A radio button that leaves its checked state to the toolkit: a click asks
// the toolkit to check it, and the toolkit's state is what shows. The arrow
// keys go to the next or the previous button of its group and no further.
class ToolkitRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    // By +1 for Down and Right, -1 for Up and Left.
    std::function<void(int)> Stepped;
    // A click, a key or an accessible press asks the toolkit to check the button.
    std::function<void()> Checking;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        int by = 0;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: by = -1; break;
        case Qt::Key_Down:
        case Qt::Key_Right: by = 1; break;
        default: QRadioButton::keyPressEvent(event); return;
        }
        event->accept();
        if (Stepped) Stepped(by);
    }
    // Qt asks here, before it paints the released button: the buttons that
    // the toolkit checks and unchecks, and what the click's handler changes,
    // are painted in that same pass.
    void nextCheckState() override {
        if (Checking) Checking();
    }
    // The whole button takes the click, not only its mark and its caption.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class RadioButtonPeer : public TTypedPeer<TRadioButton, ToolkitRadioButton> {
public:
    explicit RadioButtonPeer(TRadioButton& radio) : TTypedPeer(radio) {
        Widget()->setAutoExclusive(false);
        Widget()->Checking = [this] { Guarded([this] { Control().SetChecked(true); }); };
        Widget()->Stepped = [this](int by) { StepInGroup(by); };
        SyncAll();
    }

    // Qt would call a radio button that leaves exclusion to the toolkit a check box.
    QAccessible::Role AccessibleRole() const override { return QAccessible::RadioButton; }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) Widget()->setText(ShownCaption(Control().Caption()).Text);
        if (aspect == TPeerAspect::Checked) Widget()->setChecked(Control().Checked());
        return false;
    }

private:
    // The group is the visible, enabled radio buttons of the same parent, in tab
    // order, wrapping at its ends: the focus goes to the next or previous
    // one and checks it, which runs its OnClick, as on the platform the
    // program was made for.
    void StepInGroup(int by) {
        TWinControl* parent = Control().Parent();
        if (!parent) return;
        std::vector<TRadioButton*> group;
        int here = -1;
        for (int i = 0; i < parent->TabListCount(); ++i) {
            auto* radio = dynamic_cast<TRadioButton*>(parent->TabListItem(i));
            if (!radio || ((!radio->Visible() || !radio->Enabled()) && radio != &Control())) continue;
            if (radio == &Control()) here = static_cast<int>(group.size());
            group.push_back(radio);
        }
        auto count = static_cast<int>(group.size());
        if (here < 0 || count < 2) return;
        TRadioButton* next = group[static_cast<size_t>(((here + by) % count + count) % count)];
        TQtPeer* peer = Of(*next);
        if (!peer || !peer->Widget()) return;
        peer->Widget()->setFocus(Qt::OtherFocusReason);
        Guarded([next] { next->SetChecked(true); });
    }
};

// A glyph as a speed button shows it: the colour of its bottom-left pixel,
// its background, is transparent, so that the picture stands on the button's
// own face in any theme. The glyph itself keeps its bytes.
QImage WithTransparentColour(const QImage& glyph) {
    if (glyph.isNull()) return glyph;
    QImage shown = glyph.convertToFormat(QImage::Format_ARGB32);
    QRgb background = shown.pixel(0, shown.height() - 1) & RGB_MASK;
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if ((line[x] & RGB_MASK) == background) line[x] = 0;
    }
    return shown;
}

class SpeedButtonPeer : public TTypedPeer<TSpeedButton, QToolButton> {
public:
    explicit SpeedButtonPeer(TSpeedButton& button) : TTypedPeer(button) {
        Widget()->setFocusPolicy(Qt::NoFocus);
        Widget()->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QObject::connect(Widget(), &QToolButton::clicked, [this] { Guarded([this] { Control().Click(); }); });
        SyncAll();
    }

    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }

protected:
    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override {
        QToolButton* w = Widget();
        TSpeedButton& button = Control();
        if (aspect == TPeerAspect::Caption) {
            w->setText(ShownCaption(button.Caption()).Text);
            w->setToolButtonStyle(button.Caption().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        }
        if (aspect == TPeerAspect::Glyph) {
            const std::string& bmp = button.Glyph()->BmpBytes();
            QImage image = ImageOfBmp(bmp);
            w->setIcon(QIcon(QPixmap::fromImage(WithTransparentColour(image))));
            w->setIconSize(image.size());
        }
        return false;
    }
};

}  // namespace

void AddButtonPeers(TPeerTable& table) {
    table.Add<TButton, ButtonPeer>();
    table.Add<TRadioButton, RadioButtonPeer>();
    table.Add<TSpeedButton, SpeedButtonPeer>();
}
