/*
 * Declares the Qt implementation of TWidgetSet: callers holding the base class reach control
 * peers, text measuring, message boxes and the message loop through these overrides.
 */
#pragma once
// The toolkit's display on Qt Widgets.

#include "toolkit/WidgetSet.h"

class TQtWidgetSet : public TWidgetSet {
public:
    std::unique_ptr<TControlPeer> CreatePeer(TControl& control) override;
    TSize TextExtent(const TFont& font, const std::string& text) const override;
    void ShowMessageBox(const TMessageBoxRequest& request) override;
    void RunMessageLoop() override;
    void AfterFirstPaint(TControl& window, std::function<void()> work) override;
    void QuitMessageLoop() override;
};
