#include "toolkit/qt/Peer.h"

#include "toolkit/Form.h"
#include "toolkit/qt/HighlightFrame.h"
#include "toolkit/qt/SystemColors.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cstdint>

QFont ToQFont(const TFont& font) {
    // "MS Sans Serif" stays the font's name for the program; on screen it is
    // an installed sans font, with a CJK fallback for Big5 captions: one of
    // those that the Debian package may bring, in the order it names them.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing CN"),
                   QStringLiteral("Noto Sans CJK TC"), QStringLiteral("WenQuanYi Zen Hei")});
    // In 64 bits: a height may be any 32-bit value, -2147483648 included.
    int64_t h = font.Height();
    int64_t pixels = h < 0 ? -h : (h == 0 ? 11 : std::max<int64_t>(1, h * 4 / 5));
    f.setPixelSize(static_cast<int>(std::clamp<int64_t>(pixels, 1, 2000)));
    TFontStyles s = font.Style();
    f.setBold(s & StyleBit(fsBold));
    f.setItalic(s & StyleBit(fsItalic));
    f.setUnderline(s & StyleBit(fsUnderline));
    f.setStrikeOut(s & StyleBit(fsStrikeOut));
    return f;
}

namespace {
// Where a widget keeps its peer, for the screen reader's interfaces to find the control.
constexpr char kPeerProperty[] = "morvanePeer";
}  // namespace

namespace {
uint64_t arrangementCount = 0;
}  // namespace

uint64_t TQtPeer::ArrangementCount() { return arrangementCount; }

TQtPeer::TQtPeer(TControl& control, QWidget* widget) : control_(control), widget_(widget) {
    ++arrangementCount;
    widget_->setProperty(kPeerProperty, QVariant::fromValue(static_cast<void*>(this)));
}

TQtPeer::~TQtPeer() {
    ++arrangementCount;
    if (widget_) widget_->setProperty(kPeerProperty, QVariant());
    delete highlight_.data();
    delete widget_.data();
}

TQtPeer* TQtPeer::OfWidget(const QObject* widget) {
    return widget ? static_cast<TQtPeer*>(widget->property(kPeerProperty).value<void*>()) : nullptr;
}

TQtPeer* TQtPeer::ShowingIn(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (TQtPeer* peer = OfWidget(widget)) return peer;
    return nullptr;
}

void TQtPeer::ShowAccessibleName() {
    if (Naming() == TAccessibleNaming::OwnText) return;
    QString name = AccessibleName();
    if (widget_->accessibleName() != name) widget_->setAccessibleName(name);
}

TQtPeer* TQtPeer::Of(const TControl& control) { return dynamic_cast<TQtPeer*>(control.Peer()); }

QWidget* TQtPeer::ChildWidgetOf(const TControl& control) {
    TQtPeer* peer = Of(control);
    return peer ? peer->ChildWidget() : nullptr;
}

namespace {

// Where each aspect comes when a new widget takes all of its control's state:
// its parent first, its place and visibility after what it shows. A switch
// with no default, so that an aspect without a place fails the build.
constexpr int SyncPlace(TPeerAspect aspect) {
    switch (aspect) {
    case TPeerAspect::Parent: return 0;
    case TPeerAspect::Font: return 1;
    case TPeerAspect::Caption: return 2;
    case TPeerAspect::Items: return 3;
    case TPeerAspect::Checked: return 4;
    case TPeerAspect::Glyph: return 5;
    case TPeerAspect::Color: return 6;
    case TPeerAspect::ScrollBars: return 7;
    case TPeerAspect::StatusText: return 8;
    case TPeerAspect::TabOrder: return 9;
    case TPeerAspect::Bounds: return 10;
    case TPeerAspect::Visible: return 11;
    case TPeerAspect::Enabled: return 12;
    case TPeerAspect::ItemIndex: return 13;
    case TPeerAspect::Highlight: return 14;
    case TPeerAspect::Hint: return 15;
    }
    return -1;  // past the last aspect
}

constexpr int kAspectCount = [] {
    int n = 0;
    while (SyncPlace(static_cast<TPeerAspect>(n)) >= 0) ++n;
    return n;
}();

// The aspects in their places, each once.
constexpr std::array<TPeerAspect, kAspectCount> kSyncOrder = [] {
    std::array<TPeerAspect, kAspectCount> order{};
    std::array<bool, kAspectCount> placed{};
    for (int a = 0; a < kAspectCount; ++a) {
        int place = SyncPlace(static_cast<TPeerAspect>(a));
        if (place >= kAspectCount || placed[place]) throw "two aspects share a place";
        placed[place] = true;
        order[place] = static_cast<TPeerAspect>(a);
    }
    return order;
}();

}  // namespace

void TQtPeer::SyncAll() {
    for (TPeerAspect a : kSyncOrder) Update(a);
}

void TQtPeer::StackUnder(const TControlPeer& sibling) {
    const auto* other = dynamic_cast<const TQtPeer*>(&sibling);
    if (widget_ && other && other->widget_ && other->widget_->parentWidget() == widget_->parentWidget())
        widget_->stackUnder(other->widget_);
}

void TQtPeer::ShowAgainLater(TPeerAspect aspect) {
    if (widget_) QMetaObject::invokeMethod(widget_, [this, aspect] { Update(aspect); }, Qt::QueuedConnection);
}

void TQtPeer::UpdateFocusPolicy() {
    auto* win = dynamic_cast<TWinControl*>(&control_);
    if (!win || widget_->focusPolicy() == Qt::NoFocus) return;
    widget_->setFocusPolicy(win->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TQtPeer::Update(TPeerAspect aspect) {
    if (!widget_) return;
    if (aspect == TPeerAspect::Bounds || aspect == TPeerAspect::Visible || aspect == TPeerAspect::Parent)
        ++arrangementCount;
    if (aspect == TPeerAspect::Caption) ShowAccessibleName();
    if (!UpdateOwn(aspect)) UpdateShared(aspect);
    switch (aspect) {
    case TPeerAspect::Bounds:
    case TPeerAspect::Visible:
    case TPeerAspect::Font:
    case TPeerAspect::Parent:
    case TPeerAspect::Highlight:
        if (highlight_ || control_.Highlighted()) PlaceHighlight();
        break;
    case TPeerAspect::Caption:
    case TPeerAspect::Enabled:
    case TPeerAspect::Items:
    case TPeerAspect::Checked:
    case TPeerAspect::TabOrder:
    case TPeerAspect::Glyph:
    case TPeerAspect::Color:
    case TPeerAspect::ScrollBars:
    case TPeerAspect::StatusText:
    case TPeerAspect::ItemIndex:
    case TPeerAspect::Hint: break;
    }
}

void TQtPeer::GiveOwnFontsBelow(const TControl& control) {
    // Before a widget takes a new font, each control below it that has a font
    // of its own, and whose widget still inherits one, is given it: Qt would
    // pass the new font on to it.
    auto* parent = dynamic_cast<const TWinControl*>(&control);
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        TQtPeer* peer = Of(*child);
        if (!peer || !peer->widget_ || peer->widget_->testAttribute(Qt::WA_SetFont)) continue;
        if (child->ParentFont()) GiveOwnFontsBelow(*child);
        else peer->widget_->setFont(ToQFont(*child->Font()));
    }
}

void TQtPeer::ShowColours() {
    // Roles left unset follow the parent, the window's background among them,
    // and any later change of it.
    QPalette palette;
    if (std::optional<QColor> c = ShownColor(control_.Font()->Color(), QApplication::palette()))
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, *c);
    AddOwnColours(palette);
    // The same palette again would change nothing, and costs a walk up the
    // parents: Qt passes every change of a parent's or the desktop's palette
    // on to the roles this one leaves unset, and a changed desktop palette
    // makes this one differ too.
    if (given_palette_ && *given_palette_ == palette && given_palette_->resolveMask() == palette.resolveMask()) return;
    widget_->setPalette(palette);
    given_palette_ = palette;
}

void TQtPeer::PlaceHighlight() {
    if (!control_.Highlighted() || !control_.Visible() || !widget_->parentWidget()) {
        if (highlight_) highlight_->hide();
        return;
    }
    if (!highlight_) highlight_ = new THighlightFrame;
    highlight_->Follow(*widget_);
}

void TQtPeer::UpdateShared(TPeerAspect aspect) {
    switch (aspect) {
    case TPeerAspect::Bounds: {
        // Qt cannot show a negative size, nor a place near the ends of the 32-bit
        // range; the control keeps its values all the same. Nor is a side shown
        // longer than 2048 pixels, far more than the program's windows: Qt's
        // style paints the face of a button or a combo box into a picture of the
        // whole widget, and a button 40000 pixels a side took seconds and
        // gigabytes at every repaint.
        static constexpr int kLongestShownSide = 2048;
        auto place = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
        auto size = [](int v) { return std::clamp(v, 0, kLongestShownSide); };
        widget_->setGeometry(place(control_.Left()), place(control_.Top()), size(control_.Width()),
                             size(control_.Height()));
        break;
    }
    case TPeerAspect::Visible: widget_->setVisible(control_.Visible()); break;
    case TPeerAspect::Enabled: widget_->setEnabled(control_.Enabled()); break;
    case TPeerAspect::Font: {
        // A control that takes its parent's font leaves its widget to inherit
        // the parent widget's, which Qt passes on at each change; the toolkit
        // takes the control off its parent's font before it tells of a font of
        // its own. A font given once stays given.
        QFont font = ToQFont(*control_.Font());
        bool inherited = control_.ParentFont() && control_.Parent() && !widget_->testAttribute(Qt::WA_SetFont) &&
                         widget_->font() == font;
        if (!inherited) {
            GiveOwnFontsBelow(control_);
            widget_->setFont(font);
        }
        ShowColours();
        break;
    }
    case TPeerAspect::Parent:
        if (control_.Parent()) {
            QWidget* parent = ChildWidgetOf(*control_.Parent());
            if (parent && widget_->parentWidget() != parent) {
                widget_->setParent(parent);
                Update(TPeerAspect::Bounds);
                Update(TPeerAspect::Visible);
            }
        }
        break;
    case TPeerAspect::TabOrder:
        UpdateFocusPolicy();
        if (TForm* form = control_.ParentForm())
            if (TQtPeer* peer = Of(*form)) peer->TabChainChanged();
        break;
    case TPeerAspect::Caption:  // each peer shows these its own way, when it has them
    case TPeerAspect::Items:
    case TPeerAspect::Checked:
    case TPeerAspect::Glyph:
    case TPeerAspect::Color:
    case TPeerAspect::ScrollBars:
    case TPeerAspect::StatusText:
    case TPeerAspect::ItemIndex:
    case TPeerAspect::Highlight: break;
    case TPeerAspect::Hint: {
        QString hint = FromBig5(control_.Hint());
        if (widget_->toolTip() != hint) widget_->setToolTip(hint);
        if (widget_->accessibleDescription() != hint) widget_->setAccessibleDescription(hint);
        break;
    }
    }
}
