#pragma once
// The base of every Qt peer: a real widget that shows one toolkit control.
// The toolkit holds the state; the peer copies it onto the widget and hands
// the user's input back through the guard.

#include "toolkit/Control.h"
#include "toolkit/TextCodec.h"
#include "toolkit/WidgetSet.h"
#include "toolkit/qt/AccessibleNames.h"
#include "toolkit/qt/ShownText.h"

#include <QAccessible>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class THighlightFrame;
QFont ToQFont(const TFont& font);

class TQtPeer : public TControlPeer {
public:
    ~TQtPeer() override;

    void Update(TPeerAspect aspect) override;
    void StackUnder(const TControlPeer& sibling) override;
    QWidget* Widget() const { return widget_; }
    TControl& Control() const { return control_; }

    // The widget that the control's children are placed in.
    virtual QWidget* ChildWidget() const { return widget_; }
    // The Tab key's path through a window's controls has changed; only a window keeps one.
    virtual void TabChainChanged() {}

    // The peer that shows a control, when it has one.
    static TQtPeer* Of(const TControl& control);
    // The widget that a new child of the control goes in, when the control shows.
    static QWidget* ChildWidgetOf(const TControl& control);
    // The peer whose widget this is, if any.
    static TQtPeer* OfWidget(const QObject* widget);
    // The peer whose widget is this one or holds it, if any.
    static TQtPeer* ShowingIn(const QWidget* widget);
    // Counts the changes that may change which controls' widgets stand in a
    // container, or in what order they stand: a peer made or gone, a control
    // moved, shown, hidden or given another parent.
    static uint64_t ArrangementCount();

    // What a screen reader calls the control, and the role it says it has;
    // NoRole leaves the role to Qt's own interface for the widget.
    QString AccessibleName() const { return AccessibleNameOf(control_, Naming()); }
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::NoRole; }

protected:
    TQtPeer(TControl& control, QWidget* widget);
    // Copies the whole state once the subclass has set its widget up.
    void SyncAll();
    // A subclass shows what is its own; true when the common handling must not follow.
    virtual bool UpdateOwn(TPeerAspect aspect) { (void)aspect; return false; }
    void UpdateFocusPolicy();
    // Shows the control's state of an aspect again once the widget is done
    // with the change it is making: for a change the control refused.
    void ShowAgainLater(TPeerAspect aspect);
    virtual TAccessibleNaming Naming() const { return TAccessibleNaming::Purpose; }
    // The widget's palette: the text in the font's colour, and whatever else
    // the control has a colour of its own for; every other role is the parent's.
    void ShowColours();
    virtual void AddOwnColours(QPalette& palette) const { (void)palette; }

private:
    void ShowAccessibleName();
    void UpdateShared(TPeerAspect aspect);
    static void GiveOwnFontsBelow(const TControl& control);
    // The frame stands around the widget while the control is highlighted and visible.
    void PlaceHighlight();

    TControl& control_;
    QPointer<QWidget> widget_;
    QPointer<THighlightFrame> highlight_;
    // The palette last given to the widget, with the roles it set.
    std::optional<QPalette> given_palette_;
};

// A peer that knows its control's class and its widget's: Control() and
// Widget() give them typed.
template <class C, class W>
class TTypedPeer : public TQtPeer {
public:
    using ControlType = C;

    C& Control() const { return static_cast<C&>(TQtPeer::Control()); }
    W* Widget() const { return static_cast<W*>(TQtPeer::Widget()); }

protected:
    // The widget goes in the child widget of the control's parent.
    explicit TTypedPeer(C& control) : TQtPeer(control, new W(ChildWidgetOf(*control.Parent()))) {}
    TTypedPeer(C& control, W* widget) : TQtPeer(control, widget) {}
};

// A peer whose widget shows the control's caption as its text, and is named by it.
template <class C, class W>
class TCaptionPeer : public TTypedPeer<C, W> {
protected:
    using TTypedPeer<C, W>::TTypedPeer;

    TAccessibleNaming Naming() const override { return TAccessibleNaming::Caption; }
    bool UpdateOwn(TPeerAspect aspect) override {
        if (aspect == TPeerAspect::Caption) this->Widget()->setText(ShownCaption(this->Control().Caption()).Text);
        return false;
    }
};
