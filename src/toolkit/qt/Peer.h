#pragma once
// The base of every Qt peer: a real widget that shows one toolkit control.
// The toolkit holds the state; the peer copies it onto the widget and hands
// the user's input back through the guard.

#include "toolkit/Control.h"
#include "toolkit/WidgetSet.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

QFont ToQFont(const TFont& font);

class TQtPeer : public TControlPeer {
public:
    TQtPeer(TControl& control, QWidget* widget);
    ~TQtPeer() override;

    void Update(TPeerAspect aspect) override;
    QWidget* Widget() const { return widget_; }
    TControl& Control() const { return control_; }

    // The widget that a control's children are placed in.
    static QWidget* ParentWidget(const TControl& control);

protected:
    // Copies the whole state once the subclass has set its widget up.
    void SyncAll();
    // A subclass shows what is its own; true when the common handling must not follow.
    virtual bool UpdateOwn(TPeerAspect aspect) { (void)aspect; return false; }
    void UpdateFocusPolicy();

private:
    TControl& control_;
    QPointer<QWidget> widget_;
};
