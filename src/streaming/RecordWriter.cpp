#include "streaming/RecordWriter.h"

#include "streaming/ValueCode.h"
#include "toolkit/MemoryStream.h"
#include "toolkit/TypInfo.h"

#include <string>

namespace {

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

    void Record(const TComponent& c) {
        Bytes(kRecordSignature, 4);
        ShortText(c.ClassName());
        ShortText(c.Name());
        Properties(c, "");
        Byte(0);  // end of properties
        Byte(0);  // end of child records: a control's own window owns its children
    }

private:
    void Byte(uint8_t b) { out_.push_back(b); }
    void Code(ValueCode c) { Byte(static_cast<uint8_t>(c)); }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    template <class T>
    void Little(T v) {
        for (size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }

    // Names and paths longer than 255 bytes are cut; no name of this program comes near.
    void ShortText(const std::string& s) {
        size_t n = s.size() > 255 ? 255 : s.size();
        Byte(static_cast<uint8_t>(n));
        Bytes(s.data(), n);
    }

    void Integer(int64_t v) {
        if (v >= INT8_MIN && v <= INT8_MAX) {
            Code(ValueCode::Int8);
            Little(static_cast<int8_t>(v));
        } else if (v >= INT16_MIN && v <= INT16_MAX) {
            Code(ValueCode::Int16);
            Little(static_cast<int16_t>(v));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            Code(ValueCode::Int32);
            Little(static_cast<int32_t>(v));
        } else {
            Code(ValueCode::Int64);
            Little(v);
        }
    }

    void Text(const std::string& s) {
        if (s.size() <= 255) {
            Code(ValueCode::String);
            Byte(static_cast<uint8_t>(s.size()));
        } else {
            Code(ValueCode::LString);
            Little(static_cast<uint32_t>(s.size()));
        }
        Bytes(s.data(), s.size());
    }

    void Ident(std::string_view name) {
        Code(ValueCode::Ident);
        ShortText(std::string(name));
    }

    void Value(const TValue& v) {
        switch (v.Kind) {
        case TValueKind::Integer: Integer(v.Integer); break;
        case TValueKind::String: Text(v.Text); break;
        case TValueKind::Ident: Ident(v.Text); break;
        case TValueKind::False: Code(ValueCode::False); break;
        case TValueKind::True: Code(ValueCode::True); break;
        case TValueKind::Nil: Code(ValueCode::Nil); break;
        case TValueKind::Null: Code(ValueCode::Null); break;
        case TValueKind::Binary:
            Code(ValueCode::Binary);
            Little(static_cast<uint32_t>(v.Text.size()));
            Bytes(v.Text.data(), v.Text.size());
            break;
        case TValueKind::List:
            Code(ValueCode::List);
            for (const auto& item : v.Items) Value(item);
            Byte(0);
            break;
        case TValueKind::Set:
            Code(ValueCode::Set);
            for (const auto& m : v.Members) ShortText(m);
            Byte(0);
            break;
        default:
            // The toolkit's own entries produce none of the other kinds.
            Code(ValueCode::Null);
            break;
        }
    }

    void Entry(const std::string& path) { ShortText(path); }

    void Properties(const TPersistent& o, const std::string& prefix) {
        for (const TPropInfo* p : o.ClassType()->Properties()) {
            if (!p->Writable() || (p->Stored && !p->Stored(o))) continue;
            const std::string path = prefix + p->Name;
            switch (p->Kind) {
            case TPropKind::Integer: {
                int64_t v = p->GetOrd(o);
                if (p->Default && v == *p->Default) break;
                Entry(path);
                const auto* named = p->Type ? p->Type->FindValue(v) : nullptr;
                if (named) Ident(named->Name);
                else Integer(v);
                break;
            }
            case TPropKind::Char: {
                int64_t v = p->GetOrd(o);
                if (p->Default && v == *p->Default) break;
                Entry(path);
                Text(std::string(1, static_cast<char>(v)));
                break;
            }
            case TPropKind::Boolean: {
                int64_t v = p->GetOrd(o);
                if (p->Default && v == *p->Default) break;
                Entry(path);
                Code(v ? ValueCode::True : ValueCode::False);
                break;
            }
            case TPropKind::Enumeration: {
                int64_t v = p->GetOrd(o);
                if (p->Default && v == *p->Default) break;
                const auto* named = p->Type->FindValue(v);
                if (!named) break;
                Entry(path);
                Ident(named->Name);
                break;
            }
            case TPropKind::Set: {
                int64_t v = p->GetOrd(o);
                if (p->Default && v == *p->Default) break;
                Entry(path);
                Code(ValueCode::Set);
                for (const auto& member : p->Type->Values)  // in ascending order of member
                    if (v & (int64_t{1} << member.Value)) ShortText(std::string(member.Name));
                Byte(0);
                break;
            }
            case TPropKind::String: {
                std::string v = p->GetStr(o);
                if (v.empty()) break;
                Entry(path);
                Text(v);
                break;
            }
            case TPropKind::Object:
                if (TPersistent* sub = p->GetObj(o)) Properties(*sub, path + ".");
                break;
            case TPropKind::Collection:
                Entry(path);
                Code(ValueCode::Collection);
                Byte(0);  // the toolkit's collections hold no items
                break;
            case TPropKind::Method:
            case TPropKind::Defined: break;
            }
        }
        for (const TPropInfo* p : o.ClassType()->DefinedProperties()) {
            if (auto v = p->WriteValue(o)) {
                Entry(prefix + p->Name);
                Value(*v);
            }
        }
    }

    std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> EncodeRecord(const TComponent& component) {
    std::vector<uint8_t> out;
    out.reserve(128);
    Writer(out).Record(component);
    return out;
}

void TMemoryStream::WriteComponent(const TComponent& component) {
    std::vector<uint8_t> bytes = EncodeRecord(component);
    Write(bytes.data(), bytes.size());
}
