/*
 * Gives toolkit classes their run-time description: a name, a parent and tables of properties.
 * Build fills the tables on the first look-up and asks the parent for its tables first, so a chain
 * of bases is built from the root down. From then on the look-ups hand out pointers into own_ of
 * this class and its bases, so own_ must not change once Build has filled it.
 */
#include "toolkit/Object.h"

#include "toolkit/SysUtils.h"
#include "toolkit/TypInfo.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// The class object is made on the first call, so a class in another source file can name it as its
// parent whatever the order of start-up.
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

// The places of defined properties, after the published ones'.
constexpr uint16_t kDefinedPlace = 0x8000;

// A name already listed, in any case, has its pointer replaced where it stands; a new name goes to
// the end. With A, B from the base and b, C from this class, the list becomes A, b, C.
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
    // A derived class keeps its bases' places: their lists come first, and a
    // property published again keeps its first place.
    if (properties_.size() > kDefinedPlace || defined_list_.size() > kDefinedPlace)
        throw std::length_error(name_ + ": too many properties to give each a place");
    // Only this class's own entries are numbered here; inherited ones carry the number their base
    // gave them. The third published property gets place 2, the third defined one 0x8002.
    for (auto& p : own_) {
        bool defined = p.Kind == TPropKind::Defined;
        const auto& list = defined ? defined_list_ : properties_;
        auto at = static_cast<uint16_t>(std::find(list.begin(), list.end(), &p) - list.begin());
        p.Place = defined ? static_cast<uint16_t>(kDefinedPlace | at) : at;
    }
    // Defined entries go in second, so one of them replaces a published property of the same name.
    for (const TPropInfo* p : properties_) by_name_[p->Name] = p;
    for (const TPropInfo* p : defined_list_) by_name_[p->Name] = p;
}

const std::vector<const TPropInfo*>& TMetaClass::Properties() const {
    Build();
    return properties_;
}

const std::vector<const TPropInfo*>& TMetaClass::DefinedProperties() const {
    Build();
    return defined_list_;
}

const TPropInfo& TMetaClass::PropertyAt(uint16_t place) const {
    Build();
    // The top bit picks the list and the other bits are the index in it; at() throws
    // std::out_of_range for a place past the end.
    return place & kDefinedPlace ? *defined_list_.at(place & ~kDefinedPlace) : *properties_.at(place);
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
    Build();
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

namespace {

unsigned char Folded(char c) {
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace

// Must fold exactly as FoldedEqual does, or names that differ only in case could land in different
// buckets and miss each other.
size_t TMetaClass::FoldedHash::operator()(std::string_view s) const {
    uint64_t h = 14695981039346656037u;
    for (char c : s) h = (h ^ Folded(c)) * 1099511628211u;
    return static_cast<size_t>(h);
}

bool TMetaClass::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}
