#pragma once
// Class information: every toolkit class carries a class reference with its
// name, its parent class and its published properties.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TMetaClass;
struct TPropInfo;

class TObject {
public:
    virtual ~TObject() = default;

    static const TMetaClass& StaticClass();
    virtual const TMetaClass* ClassType() const { return &StaticClass(); }
    const std::string& ClassName() const;
    bool InheritsFrom(const TMetaClass& cls) const;
};

class TMetaClass {
public:
    using PropertyList = std::vector<TPropInfo> (*)();

    TMetaClass(std::string name, const TMetaClass* parent, PropertyList published = nullptr,
               PropertyList defined = nullptr);
    ~TMetaClass();

    const std::string& ClassName() const { return name_; }
    const TMetaClass* ClassParent() const { return parent_; }
    bool InheritsFrom(const TMetaClass& other) const;

    // Published properties, the most basic class's first; a property published
    // again by a derived class keeps its first place.
    const std::vector<const TPropInfo*>& Properties() const;
    // Entries the class writes and reads for itself after its published ones.
    const std::vector<const TPropInfo*>& DefinedProperties() const;
    // Looks a published or defined property up by name, ignoring case.
    const TPropInfo* FindProperty(std::string_view name) const;
    // The property at a place that this class or a base gave it (TPropInfo::Place).
    const TPropInfo& PropertyAt(uint16_t place) const;

private:
    void Build() const;

    std::string name_;
    const TMetaClass* parent_;
    PropertyList published_;
    PropertyList defined_;

    mutable bool built_ = false;
    mutable std::vector<TPropInfo> own_;
    mutable std::vector<const TPropInfo*> properties_;
    mutable std::vector<const TPropInfo*> defined_list_;
    // The names fold case as they are hashed and compared, so that a look-up
    // copies nothing; each key is the name of a property that lives as long
    // as its class.
    struct FoldedHash {
        size_t operator()(std::string_view s) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    mutable std::unordered_map<std::string_view, const TPropInfo*, FoldedHash, FoldedEqual> by_name_;
};

// Declares the class reference of a toolkit class inside its body.
#define TOOLKIT_CLASS(Self)                                                   \
public:                                                                       \
    static const TMetaClass& StaticClass();                                   \
    const TMetaClass* ClassType() const override { return &StaticClass(); }   \
                                                                              \
private:

// Defines the class reference of a toolkit class: its name, spelled as the
// class is, its parent, and the lists of its published properties and of its
// defined entries when it has them.
#define TOOLKIT_CLASS_INFO(Self, Parent, ...)                                                  \
    static_assert(std::is_base_of_v<Parent, Self> && !std::is_same_v<Parent, Self>,             \
                  #Self " derives from " #Parent);                                             \
    const TMetaClass& Self::StaticClass() {                                                    \
        static const TMetaClass cls(#Self, &Parent::StaticClass() __VA_OPT__(, ) __VA_ARGS__); \
        return cls;                                                                            \
    }

template <class T>
T* As(TObject* object) { return dynamic_cast<T*>(object); }
