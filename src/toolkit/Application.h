#pragma once
// The application object: owns the program's windows, runs the message loop
// and shows every error that escapes an event handler.

#include "toolkit/Component.h"
#include "toolkit/Control.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Form.h"

#include <new>
#include <string>

// The application's hint window. No control of the program has a hint, so it
// never shows; it is the first, unnamed entry of the application's components.
class THintWindow : public TWinControl {
    TOOLKIT_CLASS(THintWindow)

public:
    using TWinControl::TWinControl;
};

// The text that the exception display shows for an error.
std::string ExceptionText(const Exception& e);

class TApplication : public TComponent {
    TOOLKIT_CLASS(TApplication)

public:
    // exePath: the full path of the running program, as the system reports
    // it: its own bytes, whatever they are.
    explicit TApplication(std::string exePath);
    ~TApplication() override;

    void Initialize() {}
    std::string Title() const { return title_; }
    // The title is also the name the system shows for the program (its taskbar entry).
    void SetTitle(const std::string& value);
    // The program's full path as text, to show or store; what the system's
    // encoding cannot decode, or Big5 cannot hold, reads as "?".
    std::string ExeName() const { return exe_name_; }
    // The same path as the system's bytes, for opening the files beside the program.
    std::string ExePath() const { return exe_path_; }
    TForm* MainForm() const { return main_form_; }
    bool ShowHint() const { return hint_window_ != nullptr; }
    void SetShowHint(bool value);

    // Creates a form owned by the application. The reference is set before the
    // form's constructor runs and back to null when the constructor fails.
    template <class T>
    void CreateForm(T*& reference);

    // Shows the main form and dispatches messages until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // A control that the user pointed at with Ctrl+Shift and a click, offered
    // to the program as its choice. When the program takes it (Handled), the
    // click goes no further.
    std::function<void(TControl* Control, bool& Handled)> OnControlPick;
    bool ControlPicked(TControl& control);

    // The exception display: the message in a modal box with the title as caption.
    void ShowException(const Exception& e);
    // Handles the exception being caught: silent for EAbort, shown otherwise.
    void HandleException() noexcept;

private:
    void FormCreated(TForm* form);

    std::string exe_path_;
    std::string exe_name_;
    std::string title_;
    TForm* main_form_ = nullptr;
    THintWindow* hint_window_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// Whether one of the application's windows bears the name, in any case: a
// control record read under it renames its control with a suffix.
bool FormNamed(const std::string& name);

template <class T>
void TApplication::CreateForm(T*& reference) {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(reference);
}

// Runs toolkit code called from the display: any exception that escapes goes
// to the exception display and never further.
template <class F>
void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        if (Application) Application->HandleException();
    }
}
