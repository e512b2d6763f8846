#pragma once
// Components: owned by another component, named, kept in their owner's list
// in order of creation.

#include "toolkit/NameIndex.h"
#include "toolkit/Persistent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TComponentStateFlag : unsigned { csLoading = 1, csDestroying = 2 };

class TComponent : public TPersistent {
    TOOLKIT_CLASS(TComponent)

public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return owned_ ? static_cast<int>(owned_->Components.size()) : 0; }
    // The owned component at a position; EStringListError when there is none.
    TComponent* Components(int index) const;
    int OwnerIndex() const;
    // The owned component of that name, ignoring case, or null.
    TComponent* FindComponent(std::string_view name) const;

    std::string Name() const { return name_; }
    // Checks the name's form and that no sibling bears it, then renames.
    void SetName(const std::string& value);
    // The checks of SetName alone, for a rename that is still to be applied.
    void ValidateRename(const std::string& value) const;
    int Tag() const { return tag_; }
    void SetTag(int value) {
        if (value == tag_) return;
        tag_ = value;
        Revise();
    }

    // A number that changes whenever anything a record of the component holds
    // may have changed, and that no component has had before: equal numbers,
    // taken from one component, mean an equal record.
    uint64_t Revision() const { return revision_; }

    bool Loading() const { return state_ & csLoading; }
    bool Destroying() const { return state_ & csDestroying; }
    void SetLoading(bool on);
    // The end of reading a component's state.
    virtual void Loaded();

    // Frees the owned components, last created first.
    void DestroyComponents();

protected:
    virtual void NameChanged() {}
    // Every change of what a record of the component holds comes by here.
    void Revise() { revision_ = NextRevision(); }

private:
    friend class TNameIndex;  // a name in the index is the name its component bears
    static uint64_t NextRevision();

    void Insert(TComponent* child);
    void Remove(TComponent* child);

    TComponent* owner_ = nullptr;
    int index_ = -1;  // place in the owner's list
    uint32_t name_hash_ = 0;  // of name_, under which the owner's index holds it
    // What an owner keeps of the components it owns, made with the first of
    // them: most components own none.
    struct TOwned {
        std::vector<TComponent*> Components;
        TNameIndex Names;  // those that have a name
    };
    std::unique_ptr<TOwned> owned_;
    std::string name_;
    int tag_ = 0;
    unsigned state_ = 0;
    uint64_t revision_ = NextRevision();
};
