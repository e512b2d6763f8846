#include "toolkit/Object.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TypInfo.h"

#include <algorithm>

const TMetaClass& TObject::StaticClass() {
    static const TMetaClass cls("TObject", nullptr);
    return cls;
}

const std::string& TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(const TMetaClass& cls) const { return ClassType()->InheritsFrom(cls); }

TMetaClass::TMetaClass(std::string name, const TMetaClass* parent, PropertyList published, PropertyList defined)
    : name_(std::move(name)), parent_(parent), published_(published), defined_(defined) {}

TMetaClass::~TMetaClass() = default;

bool TMetaClass::InheritsFrom(const TMetaClass& other) const {
    for (const TMetaClass* c = this; c; c = c->parent_)
        if (c == &other) return true;
    return false;
}

namespace {

void MergeInto(std::vector<const TPropInfo*>& list, const TPropInfo* p) {
    auto same = std::find_if(list.begin(), list.end(),
                             [p](const TPropInfo* q) { return SameText(q->Name, p->Name); });
    if (same != list.end()) *same = p;
    else list.push_back(p);
}

}  // namespace

void TMetaClass::Build() const {
    if (built_) return;
    built_ = true;
    if (parent_) {
        properties_ = parent_->Properties();
        defined_list_ = parent_->DefinedProperties();
    }
    std::vector<TPropInfo> own;
    if (published_) own = published_();
    size_t published_count = own.size();
    if (defined_) {
        auto extra = defined_();
        for (auto& p : extra) p.Kind = TPropKind::Defined;
        own.insert(own.end(), extra.begin(), extra.end());
    }
    own_ = std::move(own);  // no reallocation after this: pointers below stay valid
    for (size_t i = 0; i < own_.size(); ++i)
        MergeInto(i < published_count ? properties_ : defined_list_, &own_[i]);
    for (const TPropInfo* p : properties_) by_name_[UpperCase(p->Name)] = p;
    for (const TPropInfo* p : defined_list_) by_name_[UpperCase(p->Name)] = p;
}

const std::vector<const TPropInfo*>& TMetaClass::Properties() const {
    Build();
    return properties_;
}

const std::vector<const TPropInfo*>& TMetaClass::DefinedProperties() const {
    Build();
    return defined_list_;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
    Build();
    // The upper-cased name goes into a key kept for the thread, which keeps
    // its room from one look-up to the next instead of a string each time.
    thread_local std::string key;
    key.assign(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto it = by_name_.find(key);
    return it == by_name_.end() ? nullptr : it->second;
}
