/*
 * Sends a message box to the newest living capture, else to the observer, else to the widget set
 * if there is one. The current capture, the observer and the count of open boxes are shared by the
 * whole program, and ShowMessage goes through the same choice.
 */
#include "toolkit/Dialogs.h"

#include "toolkit/Application.h"

#include <memory>

namespace {

TMessageBoxObserver& Observer() {
    static TMessageBoxObserver observer;
    return observer;
}

TMessageCapture*& Capture() {
    static TMessageCapture* capture = nullptr;
    return capture;
}

// Boxes are counted: one may open from inside another's loop.
int& BoxesShown() {
    static int shown = 0;
    return shown;
}

class TBoxShown {
public:
    TBoxShown() { ++BoxesShown(); }
    ~TBoxShown() { --BoxesShown(); }
    TBoxShown(const TBoxShown&) = delete;
    TBoxShown& operator=(const TBoxShown&) = delete;
};

// The dialog window behind ShowMessage, as a component of the application.
class TMessageForm : public TComponent {
    TOOLKIT_CLASS(TMessageForm)

public:
    using TComponent::TComponent;
};

TOOLKIT_CLASS_INFO(TMessageForm, TComponent)

}  // namespace

void SetMessageBoxObserver(TMessageBoxObserver observer) { Observer() = std::move(observer); }

// Captures form a stack linked through outer_, so they must be destroyed in the reverse order of
// their making.
TMessageCapture::TMessageCapture() : outer_(Capture()) { Capture() = this; }

TMessageCapture::~TMessageCapture() { Capture() = outer_; }

bool MessageBoxShown() { return BoxesShown() > 0; }

void ShowMessageBox(const TMessageBoxRequest& request) {
    if (TMessageCapture* capture = Capture()) {
        capture->messages_.push_back(request);
        return;
    }
    // Counted only past the capture check, and uncounted by the destructor even when the observer
    // throws.
    TBoxShown shown;
    if (Observer()) Observer()(request);
    else if (HasWidgetSet()) WidgetSet().ShowMessageBox(request);
}

void ShowMessage(const std::string& text) {
    // Lives until the box returns, then leaves the application.
    std::unique_ptr<TMessageForm> dialog;
    if (Application) dialog = std::make_unique<TMessageForm>(Application);
    ShowMessageBox({Application ? Application->Title() : std::string(), text, false});
}
