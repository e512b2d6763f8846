/*
 * Turns layout text into a live form in two stages. Parser reads the text by recursive descent
 * into a tree of component records, without touching any component. Builder then walks that tree,
 * creating each control, setting its properties and binding its events to the form's handlers.
 * ReadFormLayout runs both, binds the form's member pointers, and only then ends the loading
 * state. A fault at any step throws, which leaves the form partly built and Loaded uncalled.
 */
#include "toolkit/Layout.h"

#include "toolkit/Bitmap.h"
#include "toolkit/Classes.h"
#include "record/Resolver.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <QFile>

#include <cctype>
#include <cstdint>
#include <unordered_map>

namespace {

class Parser {
public:
    // The text is held as a view, so the caller's string must outlive the parser; the source name
    // serves only the error messages.
    Parser(std::string_view text, std::string source) : text_(text), source_(std::move(source)) {}

    TComponentRecord Root() {
        TComponentRecord root = Block();
        Skip();
        if (pos_ != text_.size()) Fail("text after the last block");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError(source_ + ", line " + std::to_string(line_) + ": " + what);
    }

    // Passes over white space and # comments. A comment stops before its line break, which the
    // next round then counts, so line_ stays right.
    void Skip() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (c == '\n') ++line_;
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Gives the next significant character without consuming it, or a zero character at the end of
    // the text; loops that wait for a closing bracket therefore need their own way to stop there.
    char Peek() {
        Skip();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    void Expect(char c) {
        if (Peek() != c) Fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Ident() {
        Skip();
        size_t start = pos_;
        while (pos_ < text_.size() && IdentChar(text_[pos_])) ++pos_;
        if (start == pos_) Fail("expected a name");
        return std::string(text_.substr(start, pos_ - start));
    }

    // A backslash takes the next character literally: \" gives a quote and \n gives the letter n,
    // not a line break.
    std::string Quoted() {
        Expect('"');
        std::string utf8;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\n') Fail("line break inside a text");
            if (c == '\\' && pos_ < text_.size()) c = text_[pos_++];
            utf8 += c;
        }
        Expect('"');
        return utf8;
    }

    TComponentRecord Block() {
        TComponentRecord record;
        record.ClassName = Ident();
        // The name may be left out: a brace straight after the class leaves it empty.
        if (Peek() != '{') record.Name = Ident();
        Expect('{');
        while (Peek() != '}') {
            if (pos_ >= text_.size()) Fail("missing '}'");
            // A child block and a property both start with a name, so the parser reads one name
            // and looks at what follows. After "TButton" in "TButton Button1 {" comes another
            // name, so it goes back and reads a block; after "Font" in "Font.Style = []" comes a
            // dot, so it goes on with a property path.
            size_t mark = pos_;
            int mark_line = line_;
            std::string first = Ident();
            char next = Peek();
            if (next == '{' || IdentChar(next)) {
                pos_ = mark;
                // The line count goes back with the position; otherwise line breaks passed in the
                // lookahead would count twice.
                line_ = mark_line;
                record.Children.push_back(Block());
                continue;
            }
            std::string path = first;
            while (Peek() == '.') {
                ++pos_;
                path += "." + Ident();
            }
            Expect('=');
            record.Entries.push_back({path, Value()});
        }
        Expect('}');
        return record;
    }

    TValue Value() {
        char c = Peek();
        if (c == '"') return TValue::Str(Utf8ToBig5(Quoted()));
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return Integer();
        if (c == '[') {
            ++pos_;
            TValue set = TValue::Of(TValueKind::Set);
            while (Peek() != ']') {
                set.MutableMembers().push_back(Ident());
                // Commas are optional, here and in lists, and one after the last member is
                // accepted.
                if (Peek() == ',') ++pos_;
            }
            ++pos_;
            return set;
        }
        if (c == '(') {
            ++pos_;
            TValue list = TValue::Of(TValueKind::List);
            while (Peek() != ')') {
                if (pos_ >= text_.size()) Fail("missing ')'");
                AddListItem(list, Value());
                if (Peek() == ',') ++pos_;
            }
            ++pos_;
            return list;
        }
        std::string ident = Ident();
        // The bare word file introduces a picture; any other bare word stays an identifier, such
        // as a handler name.
        if (ident == "file") return Picture(Quoted());
        return TValue::Ident(ident);
    }

    TValue Integer() {
        Skip();
        bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        int64_t value = 0;
        size_t start = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            // Checked after each digit, so the 64-bit value cannot overflow however long the
            // number is. 4294967296 itself still passes.
            if (value > int64_t{1} << 32) Fail("number out of range");
        }
        if (start == pos_) Fail("expected a number");
        return TValue::Int(negative ? -value : value);
    }

    // A picture from the resources, as a stream carries it: its length, then its bytes.
    TValue Picture(const std::string& name) {
        QFile file(QString::fromStdString(":/glyphs/" + name));
        if (!file.open(QIODevice::ReadOnly)) Fail("no picture " + name);
        QByteArray bytes = file.readAll();
        TValue v = TValue::Of(TValueKind::Binary);
        v.SetBytes(TBitmap::DataOf(bytes.toStdString()));
        return v;
    }

    std::string_view text_;
    std::string source_;
    size_t pos_ = 0;
    int line_ = 1;
};

// A path that names no property counts as no event and so goes on to ApplyPropertyEntry.
bool IsEvent(const TComponent& c, const TPropertyEntry& e) {
    const TPropInfo* p = c.ClassType()->FindProperty(e.Path);
    return p && p->Kind == TPropKind::Method;
}

struct Builder {
    TForm& form;
    const std::string& source;
    // Points into the caller's handler list, so a Builder must not outlive that call.
    std::unordered_map<std::string, const THandler*> handlers;
    // Creation order, with each parent ahead of the controls nested in it.
    std::vector<TComponent*> created;

    [[noreturn]] void Fail(const std::string& what) const { throw EComponentError(source + ": " + what); }

    // Sets the properties of one component; events are bound to the form's handlers.
    void Apply(TComponent& c, const TComponentRecord& record) {
        std::string label = MessageName(c, c.Name());
        for (const auto& entry : record.Entries) {
            if (!IsEvent(c, entry)) {
                try {
                    ApplyPropertyEntry(c, entry);
                } catch (const Exception& e) {
                    // The error is thrown again with the component's label and the property path,
                    // so that it tells which entry failed.
                    throw EntryError(label, entry.Path, e.Message());
                }
                continue;
            }
            const TPropInfo* p = c.ClassType()->FindProperty(entry.Path);
            const std::string handler(entry.Value.Bytes());
            // A value that is not an identifier, such as a quoted text, is treated like an unknown
            // handler.
            auto h = entry.Value.Kind == TValueKind::Ident ? handlers.find(handler) : handlers.end();
            if (h == handlers.end()) Fail(label + "." + entry.Path + ": no handler " + handler);
            // The handler's signature must match the event's before SetMethod receives it: a mouse
            // handler cannot serve a plain notify event.
            if (MethodTypeOf(*h->second) != p->MethodType)
                Fail(label + "." + entry.Path + ": " + handler + " does not fit the event");
            p->SetMethod(c, *h->second);
        }
    }

    void Children(TWinControl& parent, const TComponentRecord& record) {
        for (const auto& child : record.Children) {
            const TCreatableClass* cls = FindCreatableClass(child.ClassName);
            // The class check makes the cast to TControl below valid.
            if (!cls || !cls->Class->InheritsFrom(TControl::StaticClass()))
                Fail("unknown control class " + child.ClassName);
            auto* control = static_cast<TControl*>(cls->Create(&form));
            created.push_back(control);
            // Set before the name, parent and properties, so that work such as a label's
            // AdjustSize holds off until Loaded.
            control->SetLoading(true);
            control->SetName(child.Name);
            control->SetParent(&parent);
            Apply(*control, child);
            if (!child.Children.empty()) {
                auto* win = dynamic_cast<TWinControl*>(control);
                if (!win) Fail(child.Name + " cannot hold controls");
                // Recursion finishes a control's whole subtree before its next sibling is created.
                Children(*win, child);
            }
        }
    }
};

}  // namespace

TComponentRecord ParseLayout(std::string_view text, const std::string& source) {
    return Parser(text, source).Root();
}

std::string LayoutText(const std::string& resource) {
    QFile file(QString::fromStdString(":/layouts/" + resource + ".layout"));
    if (!file.open(QIODevice::ReadOnly)) throw EReadError("No layout " + resource);
    QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void ReadFormLayout(TForm& form, const std::string& layoutText, std::initializer_list<TMemberBinding> members,
                    std::initializer_list<THandlerBinding> handlers, const std::string& source) {
    TComponentRecord root = ParseLayout(layoutText, source);
    Builder builder{form, source, {}, {}};
    // Checked before anything is applied, so a layout of another class leaves the form untouched.
    if (root.ClassName != form.ClassName()) builder.Fail("the layout is for " + root.ClassName);
    // If a handler name is listed twice, the later one wins.
    for (const auto& h : handlers) builder.handlers[h.Name] = &h.Handler;

    form.SetLoading(true);
    form.SetName(root.Name);
    builder.Apply(form, root);
    builder.Children(form, root);

    for (const auto& m : members) {
        TComponent* c = form.FindComponent(m.Name);
        // The name must match exactly, letter case included, and the class check is what makes the
        // static cast inside Bind valid.
        if (!c || c->Name() != m.Name || !c->InheritsFrom(*m.Class))
            builder.Fail("no " + m.Class->ClassName() + " named " + m.Name);
        m.Bind(c);
    }
    // Loaded runs only after all components exist and all members are bound, first for the form,
    // then for the controls in creation order.
    form.Loaded();
    for (TComponent* c : builder.created) c->Loaded();
}
