#pragma once
// String lists: texts, each with an object beside it that the list does not own.

#include "toolkit/Persistent.h"

#include <functional>
#include <string>
#include <deque>
#include <utility>
#include <vector>

// What changed in a list, so that a view can follow without rebuilding.
struct TStringsChange {
    enum Kind { Inserted, Deleted, Replaced, Reset } What;
    int Index = -1;
};

class TStrings : public TPersistent {
    TOOLKIT_CLASS(TStrings)

public:
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual TObject* GetObject(int index) const = 0;
    virtual void InsertObject(int index, const std::string& text, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Put(int index, const std::string& text);
    // All texts at once; a list kept as one text splits it only once.
    virtual std::vector<std::string> Texts() const;
    // Replaces the whole list by these texts, with no objects.
    virtual void SetTexts(const std::vector<std::string>& texts);

    std::string Strings(int index) const;
    // The object beside an item; EStringListError for an index that names none.
    TObject* Objects(int index) const;
    int Add(const std::string& text);
    int AddObject(const std::string& text, TObject* object);
    void Insert(int index, const std::string& text);
    int IndexOf(const std::string& text) const;
    // Copies texts and objects.
    void Assign(const TStrings& source);

    void BeginUpdate();
    void EndUpdate();

    std::function<void(const TStringsChange&)> OnChange;

protected:
    void Changed(TStringsChange change);
    void CheckIndex(int index, int limit) const;

private:
    int update_count_ = 0;
    bool changed_while_updating_ = false;
};

class TStringList : public TStrings {
    TOOLKIT_CLASS(TStringList)

public:
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    TObject* GetObject(int index) const override;
    void InsertObject(int index, const std::string& text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Put(int index, const std::string& text) override;
    void SetTexts(const std::vector<std::string>& texts) override;

private:
    // A deque, because the browser fills its lists by inserting each item in front.
    std::deque<std::pair<std::string, TObject*>> items_;
};
