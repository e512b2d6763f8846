#include "toolkit/Component.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TypInfo.h"

#include <atomic>
#include <utility>

TOOLKIT_CLASS_INFO(TPersistent, TObject)

TOOLKIT_CLASS_INFO(TComponent, TPersistent, [] {
    return std::vector<TPropInfo>{
        // A record carries the name in its header; as an entry it could rename
        // a component after its other entries were checked, so no entry sets it.
        props::NeverStored(props::Str<TComponent>("Name", &TComponent::Name, nullptr)),
        props::Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0),
    };
})

uint64_t TComponent::NextRevision() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->Insert(this);
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EStringListError(Format(msg::ListIndexError, {IntToStr(index)}));
    return owned_->Components[static_cast<size_t>(index)];
}

int TComponent::OwnerIndex() const { return index_; }

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty() || !owned_) return nullptr;
    return owned_->Names.Find(name);
}

void TComponent::ValidateRename(const std::string& value) const {
    if (value == name_) return;
    if (!value.empty() && !IsValidIdent(value)) throw EComponentError(Format(msg::InvalidName, {value}));
    if (owner_) {
        TComponent* other = owner_->FindComponent(value);
        if (other && other != this) throw EComponentError(Format(msg::DuplicateName, {value}));
    }
}

void TComponent::SetName(const std::string& value) {
    if (value == name_) return;
    if (!value.empty() && !IsValidIdent(value)) throw EComponentError(Format(msg::InvalidName, {value}));
    uint32_t hash = value.empty() ? 0 : TNameIndex::Hash(value);
    // Copied before the index changes, so that running out of memory leaves
    // the owner's index and this name as they were.
    std::string name = value;
    if (owner_) {
        TNameIndex& names = owner_->owned_->Names;
        if (!value.empty()) {
            // One look-up finds the sibling that bears the name, or takes the
            // name in the same step; this component itself is found when the
            // name is its own in other case, and nothing changes in the index.
            TComponent* bearer = names.FindOrAdd(value, hash, this);
            if (bearer != this) throw EComponentError(Format(msg::DuplicateName, {value}));
        }
        if (!name_.empty() && !SameText(name_, value)) names.Remove(name_hash_, this);
    }
    name_ = std::move(name);
    name_hash_ = hash;
    Revise();
    NameChanged();
}

void TComponent::SetLoading(bool on) {
    if (on) state_ |= csLoading;
    else state_ &= ~csLoading;
}

void TComponent::Loaded() { SetLoading(false); }

void TComponent::DestroyComponents() {
    while (ComponentCount() > 0) delete owned_->Components.back();
}

void TComponent::Insert(TComponent* child) {
    if (!owned_) owned_ = std::make_unique<TOwned>();
    owned_->Components.push_back(child);
    child->owner_ = this;
    child->index_ = ComponentCount() - 1;
    if (!child->name_.empty()) owned_->Names.FindOrAdd(child->name_, child->name_hash_, child);
}

void TComponent::Remove(TComponent* child) {
    size_t at = static_cast<size_t>(child->index_);
    std::vector<TComponent*>& components = owned_->Components;
    components.erase(components.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < components.size(); ++i) components[i]->index_ = static_cast<int>(i);
    if (!child->name_.empty()) owned_->Names.Remove(child->name_hash_, child);
    child->owner_ = nullptr;
    child->index_ = -1;
}
