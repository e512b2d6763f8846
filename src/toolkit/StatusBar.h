#pragma once

#include "toolkit/Control.h"

// The panels of a status bar. This toolkit's status bar shows only its simple
// text, so the collection is always empty; a stream that brings panels is refused.
class TStatusPanels : public TPersistent {
    TOOLKIT_CLASS(TStatusPanels)

public:
    int Count() const { return 0; }
};

// A bar along the bottom edge of its window that shows one text.
class TStatusBar : public TWinControl {
    TOOLKIT_CLASS(TStatusBar)

public:
    explicit TStatusBar(TComponent* AOwner);

    TStatusPanels* Panels() const { return panels_.get(); }
    bool SimplePanel() const { return simple_panel_; }
    void SetSimplePanel(bool value);
    std::string SimpleText() const { return simple_text_; }
    void SetSimpleText(const std::string& value);

private:
    std::unique_ptr<TStatusPanels> panels_;
    bool simple_panel_ = false;
    std::string simple_text_;
};
