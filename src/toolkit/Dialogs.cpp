#include "toolkit/Dialogs.h"

#include "toolkit/Application.h"

#include <memory>

namespace {

TMessageBoxObserver& Observer() {
    static TMessageBoxObserver observer;
    return observer;
}

// The dialog window behind ShowMessage, as a component of the application.
class TMessageForm : public TComponent {
    TOOLKIT_CLASS(TMessageForm)

public:
    using TComponent::TComponent;
};

const TMetaClass& TMessageForm::StaticClass() {
    static const TMetaClass cls("TMessageForm", &TComponent::StaticClass());
    return cls;
}

}  // namespace

void SetMessageBoxObserver(TMessageBoxObserver observer) { Observer() = std::move(observer); }

void ShowMessageBox(const TMessageBoxRequest& request) {
    if (Observer()) Observer()(request);
    else if (HasWidgetSet()) WidgetSet().ShowMessageBox(request);
}

void ShowMessage(const std::string& text) {
    std::unique_ptr<TMessageForm> dialog;
    if (Application) dialog = std::make_unique<TMessageForm>(Application);
    ShowMessageBox({Application ? Application->Title() : std::string(), text, false});
}
