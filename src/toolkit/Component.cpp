#include "toolkit/Component.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TypInfo.h"

TOOLKIT_CLASS_INFO(TPersistent, TObject)

TOOLKIT_CLASS_INFO(TComponent, TPersistent, [] {
    return std::vector<TPropInfo>{
        // A record carries the name in its header; as an entry it could rename
        // a component after its other entries were checked, so no entry sets it.
        props::NeverStored(props::Str<TComponent>("Name", &TComponent::Name, nullptr)),
        props::Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0),
    };
})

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
    return components_[static_cast<size_t>(index)];
}

int TComponent::OwnerIndex() const { return index_; }

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto it = names_.find(UpperCase(name));
    return it == names_.end() ? nullptr : it->second;
}

void TComponent::ValidateRename(const std::string& value) const {
    if (value == name_) return;
    if (!value.empty() && !IsValidIdent(value)) throw EComponentError(Format(msg::InvalidName, {value}));
    if (owner_) {
        TComponent* other = owner_->FindComponent(value);
        if (other && other != this) throw EComponentError(Format(msg::DuplicateName, {value}));
    }
}

namespace {

// Drops the key of a component's old name, when it still names that component.
void Forget(std::unordered_map<std::string, TComponent*>& names, const std::string& key, const TComponent* component) {
    if (key.empty()) return;
    auto at = names.find(key);
    if (at != names.end() && at->second == component) names.erase(at);
}

}  // namespace

void TComponent::SetName(const std::string& value) {
    if (value == name_) return;
    if (!value.empty() && !IsValidIdent(value)) throw EComponentError(Format(msg::InvalidName, {value}));
    if (owner_) {
        auto& names = owner_->names_;
        // The old key is made before anything changes, so that running out of
        // memory leaves the owner's names as they were.
        std::string old_key = name_.empty() ? std::string() : UpperCase(name_);
        if (!value.empty()) {
            // One key and one look-up: it finds the sibling that bears the
            // name, or takes the name in the same step.
            auto [at, taken] = names.try_emplace(UpperCase(value), this);
            if (!taken && at->second != this) throw EComponentError(Format(msg::DuplicateName, {value}));
            // Not taken and this component's own: the same name in other case, under the same key.
            if (taken) Forget(names, old_key, this);
        } else {
            Forget(names, old_key, this);
        }
    }
    name_ = value;
    NameChanged();
}

void TComponent::SetLoading(bool on) {
    if (on) state_ |= csLoading;
    else state_ &= ~csLoading;
}

void TComponent::Loaded() { SetLoading(false); }

void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();
}

void TComponent::Insert(TComponent* child) {
    child->owner_ = this;
    child->index_ = ComponentCount();
    components_.push_back(child);
    if (!child->name_.empty()) names_[UpperCase(child->name_)] = child;
}

void TComponent::Remove(TComponent* child) {
    size_t at = static_cast<size_t>(child->index_);
    components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < components_.size(); ++i) components_[i]->index_ = static_cast<int>(i);
    if (!child->name_.empty()) {
        auto it = names_.find(UpperCase(child->name_));
        if (it != names_.end() && it->second == child) names_.erase(it);
    }
    child->owner_ = nullptr;
    child->index_ = -1;
}
