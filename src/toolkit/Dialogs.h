#pragma once
// Message boxes.

#include "toolkit/WidgetSet.h"

#include <functional>
#include <string>
#include <vector>

// The platform's message dialog: the text, the application's title as caption
// and one OK button, modal. While it is shown, the dialog is owned by the
// application object.
void ShowMessage(const std::string& text);

// Opens a modal box through the observer when one is set, else on screen.
void ShowMessageBox(const TMessageBoxRequest& request);

// Whether a message box is up: from the moment it opens until it is dismissed.
bool MessageBoxShown();

// While one lives, the boxes that would open are kept in it instead of shown,
// each as if dismissed at once: for a caller who is not at the screen (a
// call over the session bus) and is told their texts. The latest made takes
// them; none of them counts as a box that is up.
class TMessageCapture {
public:
    TMessageCapture();
    ~TMessageCapture();
    TMessageCapture(const TMessageCapture&) = delete;
    TMessageCapture& operator=(const TMessageCapture&) = delete;
    const std::vector<TMessageBoxRequest>& Messages() const { return messages_; }

private:
    friend void ShowMessageBox(const TMessageBoxRequest& request);
    TMessageCapture* outer_;
    std::vector<TMessageBoxRequest> messages_;
};

// Lets tests see every box and dismiss it at once instead of showing it;
// an empty observer brings real boxes back.
using TMessageBoxObserver = std::function<void(const TMessageBoxRequest&)>;
void SetMessageBoxObserver(TMessageBoxObserver observer);
