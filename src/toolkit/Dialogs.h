#pragma once
// Message boxes.

#include "toolkit/WidgetSet.h"

#include <functional>
#include <string>

// The platform's message dialog: the text, the application's title as caption
// and one OK button, modal. While it is shown, the dialog is owned by the
// application object.
void ShowMessage(const std::string& text);

// Opens a modal box through the observer when one is set, else on screen.
void ShowMessageBox(const TMessageBoxRequest& request);

// Whether a message box is up: from the moment it opens until it is dismissed.
bool MessageBoxShown();

// Lets tests see every box and dismiss it at once instead of showing it;
// an empty observer brings real boxes back.
using TMessageBoxObserver = std::function<void(const TMessageBoxRequest&)>;
void SetMessageBoxObserver(TMessageBoxObserver observer);
