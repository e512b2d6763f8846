/*
 * Takes the program from its first form to shutdown and turns escaped exceptions into messages.
 * The first form reported to FormCreated becomes the main form; Run shows it and stays in the
 * widget set's message loop until Terminate. FormNamed, Run and the destructor find the forms in
 * the application's own component list.
 */
#include "toolkit/Application.h"

#include "toolkit/Dialogs.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <QCoreApplication>

#include <cstdio>

TApplication* Application = nullptr;

bool FormNamed(const std::string& name) {
    if (!Application) return false;
    TComponent* c = Application->FindComponent(name);
    return c && c->InheritsFrom(TForm::StaticClass());
}

TOOLKIT_CLASS_INFO(THintWindow, TWinControl)

TOOLKIT_CLASS_INFO(TApplication, TComponent)

TApplication::TApplication(std::string exePath)
    : TComponent(nullptr), exe_path_(std::move(exePath)), exe_name_(SystemToBig5(exe_path_)) {
    title_ = ExtractFileName(exe_name_);
    SetShowHint(true);
}

TApplication::~TApplication() {
    // Forms are hidden while all of them still exist. The hint window goes next, which leaves
    // hint_window_ null before the other components are destroyed, and Application is cleared
    // last, so their destructors can still reach it.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Components(i))) form->Hide();
    SetShowHint(false);
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& value) {
    title_ = value;
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(FromBig5(value));
}

void TApplication::SetShowHint(bool value) {
    if (value == ShowHint()) return;
    if (value) {
        hint_window_ = new THintWindow(this);
    } else {
        delete hint_window_;
        hint_window_ = nullptr;
    }
}

void TApplication::FormCreated(TForm* form) {
    if (!main_form_) main_form_ = form;
}

void TApplication::Run() {
    if (!main_form_) return;
    main_form_->Show();
    // The windows not yet on screen make their controls' widgets once the
    // main window is painted, so that neither its first picture nor their
    // first show waits for them.
    WidgetSet().AfterFirstPaint(*main_form_, [this] {
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* form = dynamic_cast<TForm*>(Components(i))) form->ControlPeersNeeded();
    });
    // Terminate may already have been called during Show; the loop is then not entered.
    if (!terminated_) WidgetSet().RunMessageLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    if (HasWidgetSet()) WidgetSet().QuitMessageLoop();
}

bool TApplication::ControlPicked(TControl& control) {
    bool handled = false;
    if (OnControlPick) OnControlPick(&control, handled);
    return handled;
}

std::string ExceptionText(const Exception& e) {
    // The last byte is compared unsigned, so one from 0x80 up counts as above the full stop.
    // "Failed" gains a stop; "Failed!" does not, as "!" is 0x21 and "." is 0x2E.
    std::string text = e.Message();
    // A full stop ends the text unless its last byte is "." or lower.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void TApplication::ShowException(const Exception& e) { ShowMessageBox({Title(), ExceptionText(e), true}); }

void TApplication::HandleException() noexcept {
    try {
        try {
            // Throws the current exception again to sort it by type, so this must run while one is
            // being handled; otherwise the program terminates. The outer try takes whatever fails
            // while the message is shown.
            throw;
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowException(e);
        } catch (const std::bad_alloc&) {
            ShowException(EOutOfMemory("Out of memory"));
        } catch (const std::exception& e) {
            ShowException(Exception(e.what()));
        }
    } catch (...) {
        std::fputs("Morvane: an error could not be shown\n", stderr);
    }
}
