#pragma once
// The changes view: a window of its own, beside the program's three, that
// lists what differs between the layout file and the running controls as
// the diff prints it, kept current as they change. A line can be taken back
// (its entry set back to the file's value, as one step of undo) and the
// whole list copied. The tool window opens it with Ctrl+D.

#include <memory>

class TComponentChangeForm;

class TChangesView {
public:
    explicit TChangesView(TComponentChangeForm& tool);
    ~TChangesView();
    TChangesView(const TChangesView&) = delete;
    TChangesView& operator=(const TChangesView&) = delete;

    void Show();

    struct TParts;

private:
    std::unique_ptr<TParts> parts_;
};
