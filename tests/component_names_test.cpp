// An owner finds its components by name whatever the case, and keeps every
// name to one of them, through renames, removals and many thousands of names.

#include "toolkit/Component.h"
#include "toolkit/Exceptions.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks how a root component looks up the components constructed on it by name: exact spelling
// apart from case, refusals on rename, and names given up. Components are made through Make or
// directly on Root, and renames that may be refused go through RenameError, which turns the
// exception into text to compare. The random run keeps its own map beside the root and compares
// the two after each change.
struct Owner {
    TComponent Root{nullptr};
    TComponent* Make(const std::string& name) {
        auto* c = new TComponent(&Root);
        c->SetName(name);
        return c;
    }
};

// An empty result means the rename went through; exceptions of other types pass on to the test.
std::string RenameError(TComponent& c, const std::string& name) {
    try {
        c.SetName(name);
    } catch (const EComponentError& e) {
        return e.Message();
    }
    return "";
}

TEST(ComponentNamesTest, AComponentIsFoundByItsNameInAnyCase) {
    Owner o;
    TComponent* button = o.Make("Button1");
    TComponent* label = o.Make("label1");
    struct Row {
        const char* what;
        const char* name;
        TComponent* found;
    } rows[] = {
        {"as written", "Button1", button},
        {"upper case", "BUTTON1", button},
        {"lower case", "button1", button},
        {"written lower, asked upper", "LABEL1", label},
        {"another number", "Button2", nullptr},
        {"a leading zero makes another name", "Button01", nullptr},
        {"a prefix only", "Button", nullptr},
        {"longer", "Button11", nullptr},
        {"empty", "", nullptr},
        {"bytes past ASCII fold to nothing", "Button1\xb7", nullptr},
    };
    for (const Row& row : rows) EXPECT_EQ(o.Root.FindComponent(row.name), row.found) << row.what;
}

TEST(ComponentNamesTest, RenamesKeepEachNameToOneComponent) {
    Owner o;
    TComponent* a = o.Make("Extra1");
    // Both names end in the number 1, yet the leading zero keeps them apart.
    TComponent* b = o.Make("Extra01");
    EXPECT_EQ(o.Root.FindComponent("extra1"), a);
    EXPECT_EQ(o.Root.FindComponent("EXTRA01"), b);

    // The message quotes the name as asked for, not Extra1 as its bearer spells it.
    EXPECT_EQ(RenameError(*b, "EXTRA1"), "A component named EXTRA1 already exists");
    EXPECT_EQ(b->Name(), "Extra01") << "a refused rename changes nothing";
    EXPECT_EQ(o.Root.FindComponent("Extra01"), b);
    EXPECT_EQ(RenameError(*b, "1Extra"), "''1Extra'' is not a valid component name");

    a->SetName("EXTRA1");  // the same name in other case is its own
    EXPECT_EQ(a->Name(), "EXTRA1");
    EXPECT_EQ(o.Root.FindComponent("Extra1"), a);

    a->SetName("Moved");
    EXPECT_EQ(o.Root.FindComponent("Extra1"), nullptr) << "the old name is free again";
    EXPECT_EQ(o.Root.FindComponent("moved"), a);
    b->SetName("Extra1");
    EXPECT_EQ(o.Root.FindComponent("extra1"), b);

    b->SetName("");
    EXPECT_EQ(o.Root.FindComponent("Extra1"), nullptr);
    // b is unnamed too by now: the empty name is exempt from the one-bearer rule.
    TComponent* c = o.Make("");
    EXPECT_EQ(RenameError(*c, "MOVED"), "A component named MOVED already exists");
    delete a;
    EXPECT_EQ(o.Root.FindComponent("Moved"), nullptr) << "a freed component leaves its name";
    c->SetName("MOVED");
    EXPECT_EQ(o.Root.FindComponent("moved"), c);
}

// Many components made, renamed and freed at random, in runs of numbered
// names and of unrelated ones, checked after every step against a plain map
// of upper-cased names: growth, crowded neighbourhoods and removals in them.
TEST(ComponentNamesTest, ThousandsOfNamesMadeRenamedAndFreedAtRandomAllStayFound) {
    Owner o;
    std::mt19937 random(20261225);
    // Holds named components only; unnamed ones stand in alive alone.
    std::map<std::string, TComponent*> expected;
    std::vector<TComponent*> alive;
    // Stems that differ only in case make names collide, as Button7 and button7 do, while the
    // second form gives the distinct Button07. A quarter of the picks give the empty name.
    auto nameOf = [&](unsigned pick) {
        static const char* const stems[] = {"Button", "button", "Label", "E", "GroupBox", "Extra"};
        switch (pick % 4) {
        case 0: return std::string(stems[random() % 6]) + IntToStr(static_cast<int>(random() % 3000));
        case 1: return std::string(stems[random() % 6]) + "0" + IntToStr(static_cast<int>(random() % 300));
        case 2: {
            std::string s = "N";
            for (int i = 0; i < 3; ++i) s += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
            return s;
        }
        default: return std::string();
        }
    };
    // An ASSERT leaves only this lambda, so the loop goes on after a mismatch.
    auto check = [&](const std::string& name) {
        auto it = expected.find(UpperCase(name));
        ASSERT_EQ(o.Root.FindComponent(name), it == expected.end() ? nullptr : it->second) << name;
    };
    for (int step = 0; step < 60000; ++step) {
        unsigned what = random() % 10;
        std::string name = nameOf(static_cast<unsigned>(random()));
        if (what < 5 || alive.empty()) {
            auto* c = new TComponent(&o.Root);
            alive.push_back(c);
            what = 5;  // named below like a rename
        }
        // A drawn 5 also lands here and renames whichever component stands last.
        size_t at = what == 5 ? alive.size() - 1 : random() % alive.size();
        TComponent* c = alive[at];
        if (what <= 7) {
            // Copied before the rename, since the old key is needed afterwards to erase it.
            std::string before = c->Name();
            auto bearer = expected.find(UpperCase(name));
            // Every generated name is well formed, so a different bearer is the only ground for
            // refusal.
            bool refused = !name.empty() && bearer != expected.end() && bearer->second != c;
            std::string error = RenameError(*c, name);
            ASSERT_EQ(error.empty(), !refused) << name << ": " << error;
            if (!refused) {
                // Erase comes before insert: from Button7 to BUTTON7 both keys are BUTTON7, and
                // the other order would drop the entry.
                if (!before.empty()) expected.erase(UpperCase(before));
                if (!name.empty()) expected[UpperCase(name)] = c;
            }
        } else {
            // The name has to be read before the delete below. The last pointer then fills the
            // gap, so alive keeps no dangling entry.
            if (!c->Name().empty()) expected.erase(UpperCase(c->Name()));
            alive[at] = alive.back();
            alive.pop_back();
            delete c;
        }
        check(name);
        // Other steps look up only the drawn name; this sweep catches damage done to its
        // neighbours.
        if (step % 1000 == 0)
            for (const auto& [key, component] : expected) {
                ASSERT_EQ(o.Root.FindComponent(key), component) << key;
                ASSERT_EQ(UpperCase(component->Name()), key);
            }
    }
    // The loop's last sweep was at step 59000, so the final 999 steps need this one.
    for (const auto& [key, component] : expected) ASSERT_EQ(o.Root.FindComponent(key), component) << key;
    EXPECT_GT(expected.size(), 1000u) << "the run made enough names to crowd the index";
}

}  // namespace
