// A control's revision changes with every change of what its record holds:
// the undo history takes a record again only when the revision changed, so a
// change that left the revision as it was would be lost from the history.

#include "app/ChangeHistory.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "record/Encoder.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"
#include "toolkit/Application.h"
#include "toolkit/Buttons.h"
#include "toolkit/TypInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The values to try in place of an ordinal's, the first ones nearest to it.
std::vector<int64_t> OtherOrdinals(const TPropInfo& p, int64_t v) {
    std::vector<int64_t> values;
    switch (p.Kind) {
    case TPropKind::Boolean: values = {v ? 0 : 1}; break;
    case TPropKind::Set:
        for (const auto& member : p.Type->Values) values.push_back(v ^ (int64_t{1} << member.Value));
        break;
    case TPropKind::Enumeration:
        for (const auto& named : p.Type->Values)
            if (named.Value != v) values.push_back(named.Value);
        break;
    default: values = {v + 1, v - 1, v + 7};
    }
    return values;
}

struct Probe {
    TControl* Control;
    std::vector<uint8_t> Record;
    uint64_t Revision;
};

Probe Take(TControl& control) { return {&control, EncodeRecord(control), control.Revision()}; }

// Walks every published property of o and of the objects it holds, and the
// entries they define, and changes each in turn through its own setter or
// reader, as a Load, an undo and the program's handlers do. Each change that
// changes the record must change the revision; covered gets each property
// that some value changed.
class PropertyWalk {
public:
    PropertyWalk(TControl& control, std::set<std::string>& covered, std::set<std::string>& seen)
        : control_(control), covered_(covered), seen_(seen) {}

    void Walk(TPersistent& o, const std::string& path) {
        for (const TPropInfo* p : o.ClassType()->Properties()) {
            if (!p->Writable() || p->Kind == TPropKind::Method) continue;
            std::string name = path + p->Name;
            if (p->Kind == TPropKind::Object || p->Kind == TPropKind::Collection) {
                if (TPersistent* sub = p->GetObj(o)) Walk(*sub, name + ".");
                continue;
            }
            // An aligned control keeps to its edge whatever place it is given:
            // those bounds are tried, but need not change its record.
            bool placed = &o == &control_ && control_.Align() != TAlign::alNone &&
                          (name == "Left" || name == "Top" || name == "Width" || name == "Height");
            if (!placed) Seen(name);
            if (p->Kind == TPropKind::String) {
                Try(name, [&] { p->SetStr(o, p->GetStr(o) + "x"); });
            } else {
                for (int64_t v : OtherOrdinals(*p, p->GetOrd(o)))
                    if (Try(name, [&] { p->SetOrd(o, v); })) break;
            }
        }
        for (const TPropInfo* p : o.ClassType()->DefinedProperties()) {
            std::string name = path + p->Name;
            Seen(name);
            bool writes = p->SizedBytes ? p->SizedBytes(o) != nullptr : p->WriteValue(o).has_value();
            if (writes) {
                Try(name, [&] { p->Clear(o); });
            } else if (p->ValueKind == TValueKind::List) {
                TValue list = TValue::Of(TValueKind::List);
                list.MutableTextItems().Add("x");
                Try(name, [&] { p->ReadValue(o, list); });
            }
        }
    }

private:
    void Seen(const std::string& name) { seen_.insert(control_.ClassName() + "." + name); }

    // True when the change changed the record.
    bool Try(const std::string& name, const std::function<void()>& change) {
        Probe before = Take(control_);
        try {
            change();
        } catch (const std::exception&) {
            // A value the property does not take changes nothing.
        }
        Probe after = Take(control_);
        if (after.Record == before.Record) return false;
        EXPECT_NE(after.Revision, before.Revision) << control_.Name() << "." << name;
        covered_.insert(control_.ClassName() + "." + name);
        return true;
    }

    TControl& control_;
    std::set<std::string>& covered_;
    std::set<std::string>& seen_;
};

}  // namespace

class RevisionTest : public ProgramTest {
protected:
    TComponentChangeForm& Tool() const { return *ComponentChangeForm; }

    // The change must change the control's record, and with it its revision.
    void ExpectRevised(const char* what, TControl& control, const std::function<void()>& change) {
        Probe before = Take(control);
        change();
        Probe after = Take(control);
        EXPECT_NE(after.Record, before.Record) << what << ": the record did not change";
        EXPECT_NE(after.Revision, before.Revision) << what;
    }
};

TEST_F(RevisionTest, EveryPublishedPropertyOfEverySavedClassRaisesTheRevisionWhenItChangesTheRecord) {
    std::set<std::string> covered, seen, classes;
    for (TControl* control : SavedControls()) {
        classes.insert(control->ClassName());
        PropertyWalk(*control, covered, seen).Walk(*control, "");
    }
    // Every class the program writes is among them.
    for (const char* cls : {"TButton", "TComboBox", "TEdit", "TGroupBox", "TLabel", "TListBox", "TMemo", "TRadioButton",
                            "TRichEdit", "TSpeedButton", "TStatusBar"})
        EXPECT_TRUE(classes.count(cls)) << cls;
    // Every property some control has, some value of it changed the record.
    for (const std::string& name : seen) EXPECT_TRUE(covered.count(name)) << name << " never changed a record";
    EXPECT_GT(seen.size(), 60u);
}

TEST_F(RevisionTest, EveryOtherWayARecordChangesRaisesTheRevision) {
    TComponentChangeForm& tool = Tool();
    tool.RBItalic->Font()->SetSize(30);
    auto button = [] {
        auto* b = new TButton(Form3);
        b->SetParent(Form3);
        return b;
    };
    TButton *first = button(), *second = button(), *third = button();
    struct Row {
        const char* what;
        TControl* control;
        std::function<void()> change;
    } rows[] = {
        {"renamed", Form3->Button1, [] { Form3->Button1->SetName("Renamed"); }},
        {"tagged", Form3->Button1, [] { Form3->Button1->SetTag(5); }},
        {"moved by its arrow", Form1->Edit1, [] { Form1->Edit1->SetLeft(Form1->Edit1->Left() + 1); }},
        {"its font's style", Form1->Label1, [] { Form1->Label1->Font()->SetStyle(StyleBit(fsBold)); }},
        {"its font's size", Form1->Label1, [] { Form1->Label1->Font()->SetSize(20); }},
        // A label sized to its text follows its parent's font in its size.
        {"its parent's font, followed", tool.Label1, [&tool] { tool.GBFontStyle->Font()->SetSize(14); }},
        {"following its parent's font again", tool.RBItalic, [&tool] { tool.RBItalic->SetParentFont(true); }},
        {"no longer following its parent's font", tool.RBNormal, [&tool] { tool.RBNormal->SetParentFont(false); }},
        {"a sibling's tab order moved over it", second, [first, second] { second->SetTabOrder(first->TabOrder()); }},
        {"a sibling before it freed", third, [first] { delete first; }},
        {"its label sized to a longer caption", Form3->Label1, [] { Form3->Label1->SetCaption("a much longer caption"); }},
        {"an item added", Form3->ListBox1, [] { Form3->ListBox1->Items()->Add("added"); }},
        {"an item replaced", Form3->ListBox1, [] { Form3->ListBox1->Items()->Put(0, "replaced"); }},
        {"an item deleted", Form3->ListBox1, [] { Form3->ListBox1->Items()->Delete(0); }},
        {"items changed in one update",
         Form3->ListBox1,
         [] {
             TStrings& items = *Form3->ListBox1->Items();
             items.BeginUpdate();
             items.Insert(0, "first");
             items.EndUpdate();
         }},
        {"items cleared", Form3->ListBox1, [] { Form3->ListBox1->Items()->Clear(); }},
        {"a combo box's items", tool.CBSize, [&tool] { tool.CBSize->Items()->Add("99"); }},
        {"a memo's line added", Form3->Memo1, [] { Form3->Memo1->Lines()->Add("another line"); }},
        {"typed into by the user", Form1->Edit1, [] { TypeInto(*Form1->Edit1, "typed"); }},
        {"a radio button unchecked by its sibling", tool.RBPosMove, [&tool] { Click(*tool.RBSizeChange); }},
        {"an edit's auto size", tool.edComponentShift, [&tool] { tool.edComponentShift->SetAutoSize(false); }},
        {"a label's auto size", Form1->Label1, [] { Form1->Label1->SetAutoSize(!Form1->Label1->AutoSize()); }},
    };
    for (auto& row : rows) ExpectRevised(row.what, *row.control, row.change);
}

TEST_F(RevisionTest, AMarkThatNoRecordHoldsLeavesTheRevision) {
    TControl& button = *Form3->Button1;
    uint64_t revision = button.Revision();
    button.SetHighlighted(true);
    button.SetHint("a hint");
    button.SetEnabled(false);
    EXPECT_EQ(button.Revision(), revision);
}

TEST_F(RevisionTest, NoTwoComponentsEverHaveTheSameRevision) {
    auto* first = new TButton(Form3);
    uint64_t taken = first->Revision();
    delete first;
    std::set<uint64_t> revisions{taken};
    for (int i = 0; i < 100; ++i) {
        std::unique_ptr<TButton> next(new TButton(Form3));
        EXPECT_TRUE(revisions.insert(next->Revision()).second);
    }
}

// The history keeps the record last taken of each control it watched, and
// takes it again only when the control's revision moved.
class HistoryRecordsTest : public RevisionTest {};

TEST_F(HistoryRecordsTest, AChangeBetweenTwoCommandsStaysWhenTheSecondIsUndone) {
    TComponentChangeForm& tool = Tool();
    Pick("Form1", "Edit1");
    ASSERT_EQ(SelectedControl, Form1->Edit1);
    Click(*tool.RBBlod);
    // Typed into the field itself: no command of the tool, no step.
    TypeInto(*Form1->Edit1, " typed");
    std::string typed = Form1->Edit1->Text();
    Click(*tool.RBItalic);
    ASSERT_TRUE(tool.History.Undo());
    EXPECT_EQ(Form1->Edit1->Font()->Style(), StyleBit(fsBold));
    EXPECT_EQ(Form1->Edit1->Text(), typed);
    ASSERT_TRUE(tool.History.Undo());
    EXPECT_EQ(Form1->Edit1->Font()->Style(), 0);
    EXPECT_EQ(Form1->Edit1->Text(), typed);
    ASSERT_TRUE(tool.History.Redo());
    ASSERT_TRUE(tool.History.Redo());
    EXPECT_EQ(Form1->Edit1->Font()->Style(), StyleBit(fsItalic));
    EXPECT_EQ(Form1->Edit1->Text(), typed);
}

TEST_F(HistoryRecordsTest, AControlMadeWhereAFreedOneStoodIsTakenAfresh) {
    TChangeHistory history;
    auto make = [] {
        auto* button = new TButton(Form3);
        button->SetParent(Form3);
        return button;
    };
    TButton* first = make();
    {
        TChangeHistory::TCommand command(history, {{first, {}}});
        first->SetLeft(10);
    }
    delete first;
    // Most often at the freed one's address, with as many changes made to it.
    TButton* second = make();
    second->SetLeft(50);
    {
        TChangeHistory::TCommand command(history, {{second, {}}});
        second->SetTop(99);
    }
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(second->Left(), 50);
    EXPECT_EQ(second->Top(), 0);
    delete second;
}

TEST_F(HistoryRecordsTest, ACommandThatChangesNothingAddsNoStepAndTheNextOneUndoesWhole) {
    TChangeHistory history;
    TButton& button = *Form3->Button1;
    int left = button.Left();
    { TChangeHistory::TCommand command(history, {{&button, {}}}); }
    { TChangeHistory::TCommand command(history, {{&button, {}}}); button.SetLeft(left); }
    EXPECT_EQ(history.UndoCount(), 0u);
    {
        TChangeHistory::TCommand command(history, {{&button, {}}});
        button.SetLeft(left + 3);
    }
    {
        TChangeHistory::TCommand command(history, {{&button, {}}});
        button.SetLeft(left + 6);
    }
    EXPECT_EQ(history.UndoCount(), 2u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(button.Left(), left + 3);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(button.Left(), left);
}

TEST_F(HistoryRecordsTest, RecordsOfManyControlsGoneAreLetGoAndEveryStepStaysWhole) {
    TChangeHistory history;
    auto watchAll = [](const std::vector<TButton*>& buttons) {
        std::vector<TWatchedControl> watched;
        for (TButton* b : buttons) watched.push_back({b, {}});
        return watched;
    };
    std::vector<TButton*> many;
    for (int i = 0; i < 3000; ++i) {
        many.push_back(new TButton(Form3));
        many.back()->SetParent(Form3);
    }
    {
        TChangeHistory::TCommand command(history, watchAll(many));
        for (TButton* b : many) b->SetLeft(b->Left() + 1);
    }
    for (TButton* b : many) delete b;
    // One command on one control lets the records of the freed ones go.
    TButton& button = *Form3->Button1;
    int left = button.Left();
    {
        TChangeHistory::TCommand command(history, {{&button, {}}});
        button.SetLeft(left + 2);
    }
    std::vector<TButton*> others;
    for (int i = 0; i < 50; ++i) {
        others.push_back(new TButton(Form3));
        others.back()->SetParent(Form3);
        others.back()->SetTop(7);
    }
    {
        TChangeHistory::TCommand command(history, watchAll(others));
        for (TButton* b : others) b->SetTop(8);
    }
    ASSERT_TRUE(history.Undo());
    for (TButton* b : others) EXPECT_EQ(b->Top(), 7);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(button.Left(), left);
    for (TButton* b : others) delete b;
}
