/*
 * Turns a decoded layout file into JSON built by hand from strings. WriteLayoutJson hands over one
 * record at a time, and LayoutJson collects those pieces into one string. Record, Entries and
 * ValueJson work their way down through nested lists and collections, and the names and texts of
 * the file pass through JsonString, the one place where characters are escaped.
 */
#include "layouttool/LayoutJson.h"

#include "record/Encoder.h"
#include "toolkit/TextCodec.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // The cast comes first because a char may be signed: 0xA4 would otherwise shift as a
        // negative number and index outside the digits.
        out += kDigits[static_cast<uint8_t>(c) >> 4];
        out += kDigits[static_cast<uint8_t>(c) & 0x0F];
    }
    return out;
}

std::string JsonString(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string out = "\"";
    for (char c : utf8) {
        auto b = static_cast<uint8_t>(c);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (b < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", b);
            out += buffer;
        } else out += c;
    }
    return out + "\"";
}

std::string Big5String(std::string_view big5) { return JsonString(FromBig5(big5)); }

std::string Value(const TValue& v) { return ValueJson(v); }

// Starts with its comma, so a member has to stand before it in the object; json must already be
// valid JSON.
std::string Field(const char* name, const std::string& json) { return std::string(",\"") + name + "\":" + json; }


std::string Entries(const std::vector<TPropertyEntry>& entries) {
    std::string out = "[";
    for (size_t i = 0; i < entries.size(); ++i)
        out += (i ? "," : "") + std::string("{\"path\":") + Big5String(entries[i].Path) +
               ",\"value\":" + Value(entries[i].Value) + "}";
    return out + "]";
}

const char* KindName(TValueKind kind) {
    switch (kind) {
    case TValueKind::Null: return "null";
    case TValueKind::List: return "list";
    case TValueKind::Integer:
    case TValueKind::Int64: return "integer";
    case TValueKind::Float: return "float";
    case TValueKind::String: return "string";
    case TValueKind::Ident: return "ident";
    case TValueKind::False: return "false";
    case TValueKind::True: return "true";
    case TValueKind::Binary: return "binary";
    case TValueKind::Set: return "set";
    case TValueKind::Nil: return "nil";
    case TValueKind::Collection: return "collection";
    case TValueKind::Currency: return "currency";
    case TValueKind::Date: return "date";
    case TValueKind::WideString: return "wide";
    }
    return "null";
}

}  // namespace

std::string JsonText(const std::string& utf8) { return JsonString(QString::fromStdString(utf8)); }

std::string ValueJson(const TValue& v) {
    // The value is encoded as a record holds it: the first byte is its code, and the rest serves
    // as the payload of floats and dates below.
    std::vector<uint8_t> bytes = EncodeValue(v);
    std::string out = std::string("{\"kind\":\"") + KindName(v.Kind) + "\"" + Field("code", std::to_string(bytes[0]));
    switch (v.Kind) {
    case TValueKind::Integer:
    case TValueKind::Int64:
    // Currency is printed as its stored integer, without scaling.
    case TValueKind::Currency: out += Field("value", std::to_string(v.Integer)); break;
    case TValueKind::String:
    case TValueKind::Ident: out += Field("text", Big5String(v.Bytes())) + Field("hex", "\"" + Hex(v.Bytes()) + "\""); break;
    case TValueKind::WideString: {
        // Two bytes make one UTF-16 unit, taken in the host's byte order. The hex keeps what the
        // text cannot show, such as a lone surrogate.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(v.Bytes().data()),
                                          static_cast<qsizetype>(v.Bytes().size() / 2));
        out += Field("text", JsonString(text)) + Field("hex", "\"" + Hex(v.Bytes()) + "\"");
        break;
    }
    case TValueKind::Binary: out += Field("hex", "\"" + Hex(v.Bytes()) + "\""); break;
    case TValueKind::Float:
    case TValueKind::Date: {
        std::string payload(bytes.begin() + 1, bytes.end());
        out += Field("hex", "\"" + Hex(payload) + "\"");
        // JSON has no NaN or infinity, so such a number has only its hex. 17 significant digits
        // are enough to read the same double back.
        if (std::isfinite(v.Float())) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", v.Float());
            out += Field("value", buffer);
        }
        break;
    }
    case TValueKind::Set: {
        std::string members = "[";
        for (size_t i = 0; i < v.Members().size(); ++i) members += (i ? "," : "") + Big5String(v.Members()[i]);
        out += Field("members", members + "]");
        break;
    }
    case TValueKind::List: {
        std::string items = "[";
        const char* comma = "";
        ForEachListItem(v, [&](const TValue& item) {
            items += comma + Value(item);
            comma = ",";
        });
        out += Field("items", items + "]");
        break;
    }
    case TValueKind::Collection: {
        std::string items = "[";
        for (size_t i = 0; i < v.CollectionItems().size(); ++i) {
            const TCollectionItem& item = v.CollectionItems()[i];
            // An item without an order has a Null one, which is given as a plain null and not as a
            // value object.
            items += (i ? "," : "") + std::string("{\"order\":") +
                     (item.Order.Kind == TValueKind::Null ? "null" : Value(item.Order)) +
                     ",\"entries\":" + Entries(item.Entries) + "}";
        }
        out += Field("items", items + "]");
        break;
    }
    case TValueKind::Null:
    case TValueKind::False:
    case TValueKind::True:
    case TValueKind::Nil: break;
    }
    return out + "}";
}

namespace {

std::string Record(int number, const TDecodedRecord& d) {
    const TComponentRecord& r = d.Record;
    std::string out = "{\"number\":" + std::to_string(number) + Field("offset", std::to_string(d.Offset)) +
                      Field("class", Big5String(r.ClassName)) + Field("name", Big5String(r.Name));
    // Flags and position are left out, not given as null, when the record has none.
    if (r.HasFlags) {
        out += Field("flags", std::to_string(r.Flags));
        if (r.ChildPosition.Kind != TValueKind::Null) out += Field("position", Value(r.ChildPosition));
    }
    return out + Field("entries", Entries(r.Entries)) + "}";
}

}  // namespace

void WriteLayoutJson(const TDecodedFile& file, const std::function<void(const std::string&)>& write) {
    write("{\"records\":[");
    int number = 0;
    for (const auto& d : file.Records) {
        // The comma goes before each record but the first, so nothing has to be known about what
        // follows.
        write((number ? ",\n" : "\n") + Record(number + 1, d));
        ++number;
    }
    std::string out = "\n]";
    if (file.Failure) {
        // The failed record takes the next number: after 12 whole records it is 13. What was read
        // of it follows as "partial", unless the failure lay in its header.
        out += ",\n\"error\":{\"record\":" + std::to_string(number + 1) +
               Field("offset", std::to_string(file.Failure->Offset)) + Field("message", Big5String(file.Failure->Message));
        if (!file.Failure->InHeader) out += Field("partial", Record(number + 1, file.Partial));
        out += "}";
    }
    write(out + "\n}\n");
}

std::string LayoutJson(const TDecodedFile& file) {
    std::string out;
    WriteLayoutJson(file, [&out](const std::string& part) { out += part; });
    return out;
}
