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

void TComponent::SetName(const std::string& value) {
    if (value == name_) return;
    ValidateRename(value);
    if (owner_) {
        if (!name_.empty()) owner_->names_.erase(UpperCase(name_));
        if (!value.empty()) owner_->names_[UpperCase(value)] = this;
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
