#pragma once

#include "toolkit/Control.h"
#include "toolkit/Strings.h"

// A single-line edit. With AutoSize on, its height follows its font when the
// font changes.
class TEdit : public TWinControl {
    TOOLKIT_CLASS(TEdit)

public:
    explicit TEdit(TComponent* AOwner);

    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool value) {
        if (value == auto_size_) return;
        auto_size_ = value;
        Revise();
    }

    TNotifyEvent OnChange;
    void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }
    // The user changed the text.
    void UserEdited(const std::string& text);

protected:
    void FontChanged() override;

private:
    bool auto_size_ = true;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
extern const TTypeInfo ScrollStyleType;

class TCustomMemo;

// A memo's lines, kept as its text with "\r\n" between lines.
class TMemoLines : public TStrings {
    TOOLKIT_CLASS(TMemoLines)

public:
    explicit TMemoLines(TCustomMemo& memo) : memo_(memo) {}
    int Count() const override;
    std::string Get(int index) const override;
    TObject* GetObject(int index) const override;
    void InsertObject(int index, const std::string& text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    std::vector<std::string> Texts() const override;
    void SetTexts(const std::vector<std::string>& texts) override;

private:
    TCustomMemo& memo_;
};

// A multi-line edit: the memo and the rich edit.
class TCustomMemo : public TWinControl {
    TOOLKIT_CLASS(TCustomMemo)

public:
    explicit TCustomMemo(TComponent* AOwner);

    TStrings* Lines() const { return lines_.get(); }
    TScrollStyle ScrollBars() const { return scroll_bars_; }
    void SetScrollBars(TScrollStyle value);
    void UserEdited(const std::string& text) { SetText(text); }

private:
    std::unique_ptr<TMemoLines> lines_;
    TScrollStyle scroll_bars_ = TScrollStyle::ssNone;
};

class TMemo : public TCustomMemo {
    TOOLKIT_CLASS(TMemo)

public:
    using TCustomMemo::TCustomMemo;
};

class TRichEdit : public TCustomMemo {
    TOOLKIT_CLASS(TRichEdit)

public:
    using TCustomMemo::TCustomMemo;
};
