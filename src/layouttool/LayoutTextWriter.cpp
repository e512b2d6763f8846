/*
 * Turns decoded records into blocks of readable text, and values into forms from which their kind
 * can be told again. WriteLayoutText drives the work: for each record it builds the header line,
 * then an indented line per entry, and hands the block to the caller's function. NameText and
 * ValueText do the inner work, and ValueText calls itself through lists and collections. Words and
 * tags come from LayoutTextSyntax.h, so a change to the notation here must be matched in the
 * parser.
 */
#include "layouttool/LayoutTextWriter.h"

#include "layouttool/LayoutTextSyntax.h"
#include "layouttool/QuotedText.h"
#include "record/Encoder.h"
#include "record/ValueForm.h"
#include "toolkit/TextCodec.h"

namespace {

// Two upper-case digits per byte: the byte 0xA5 gives A5. The cast to uint8_t matters because char
// may be signed, and shifting a negative value would index outside kDigits.
std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// The tag keeps a width that the number alone does not show: 5 with the form Int16 becomes i16:5,
// while with the form Chosen it is just 5.
std::string IntegerText(const TValue& v) {
    std::string number = std::to_string(v.Integer);
    TValueForm form = FormOf(v);
    if (form == TValueForm::Chosen) return number;
    return std::string(FormTag(form)) + ":" + number;
}

// A number is shown as the bytes of its payload, as it stands in the record.
std::string FloatText(const TValue& v) {
    // Encoding the value again gives its exact bytes, so no digits are lost to decimal rounding.
    // The first encoded byte stands before the payload and is left out, since the tag already
    // tells the form.
    std::vector<uint8_t> bytes = EncodeValue(v);
    std::string payload(bytes.begin() + 1, bytes.end());
    return std::string(FormTag(FormOf(v))) + ":{" + Hex(payload) + "}";
}

// Entries in parentheses, as a collection item holds them. Values go back through ValueText, so an
// entry may itself hold a list or another collection.
std::string EntriesText(const std::vector<TPropertyEntry>& entries) {
    std::string out = "(";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ", ";
        out += NameText(entries[i].Path) + " = " + ValueText(entries[i].Value);
    }
    return out + ")";
}

}  // namespace

std::string NameText(const std::string& name) {
    // A path such as Font.Size stays bare because dots count as word characters. An empty name is
    // quoted, and so is a reserved word: an entry named end would otherwise read like the close of
    // its record.
    if (IsBareWord(name) && !IsReservedWord(name)) return name;
    return QuotedBig5(name);
}

std::string ValueText(const TValue& v) {
    switch (v.Kind) {
    case TValueKind::Integer:
    case TValueKind::Int64: return IntegerText(v);
    case TValueKind::String:
        if (FormOf(v) == TValueForm::LongText)
            return std::string(kTagLong) + ":" + QuotedBig5(v.Bytes());
        return QuotedBig5(v.Bytes());
    case TValueKind::Ident:
        // A quoted text without a tag is a String, so an identifier that needs quotes must carry
        // the ident tag. One spelled true needs them too, else it would read as the value True.
        if (IsBareWord(v.Bytes()) && !IsReservedWord(v.Bytes())) return std::string(v.Bytes());
        return std::string(kTagIdent) + ":" + QuotedBig5(v.Bytes());
    case TValueKind::False: return kWordFalse;
    case TValueKind::True: return kWordTrue;
    case TValueKind::Nil: return kWordNil;
    case TValueKind::Null: return kWordNull;
    // Braces without a tag mean plain bytes; FloatText puts a tag before the same braces.
    case TValueKind::Binary: return "{" + Hex(v.Bytes()) + "}";
    case TValueKind::Set: {
        std::string out = "[";
        for (size_t i = 0; i < v.Members().size(); ++i) out += (i ? ", " : "") + NameText(v.Members()[i]);
        return out + "]";
    }
    case TValueKind::List: {
        std::string out = "(";
        // The callback gets no index, so the separator starts empty and becomes a comma once the
        // first item is written.
        const char* comma = "";
        ForEachListItem(v, [&](const TValue& item) {
            out += comma + ValueText(item);
            comma = ", ";
        });
        return out + ")";
    }
    case TValueKind::Collection: {
        std::string out = "<";
        for (size_t i = 0; i < v.CollectionItems().size(); ++i) {
            const TCollectionItem& item = v.CollectionItems()[i];
            if (i) out += ", ";
            // An item's order value is optional and Null means it has none; when present it stands
            // before the parenthesis, as in 3 (Width = 50).
            if (item.Order.Kind != TValueKind::Null) out += ValueText(item.Order) + " ";
            out += EntriesText(item.Entries);
        }
        return out + ">";
    }
    case TValueKind::Float:
    case TValueKind::Date: return FloatText(v);
    // The stored integer is printed unscaled: an amount of 12.5 is held as 125000 and shown as
    // currency:125000.
    case TValueKind::Currency: return std::string(kTagCurrency) + ":" + std::to_string(v.Integer);
    case TValueKind::WideString: return std::string(kTagWide) + ":" + QuotedWide(v.Bytes());
    }
    return kWordNull;
}

std::string RecordHeaderText(int number, const TDecodedRecord& decoded) {
    const TComponentRecord& r = decoded.Record;
    std::string out = std::string(kWordRecord) + " " + std::to_string(number) + " " + kWordAt + " " +
                      std::to_string(decoded.Offset) + ": " + NameText(r.ClassName) + " " + NameText(r.Name);
    // The position is written only behind the flags, so a record without flags shows neither. With
    // both, the line ends like: flags 2 position 5.
    if (r.HasFlags) {
        out += std::string(" ") + kWordFlags + " " + std::to_string(r.Flags);
        if (r.ChildPosition.Kind != TValueKind::Null)
            out += std::string(" ") + kWordPosition + " " + ValueText(r.ChildPosition);
    }
    return out;
}

namespace {

void AppendEntries(std::string& out, const std::vector<TPropertyEntry>& entries) {
    for (const auto& e : entries) out += "  " + NameText(e.Path) + " = " + ValueText(e.Value) + "\n";
}

}  // namespace

void WriteLayoutText(const TDecodedFile& file, const std::function<void(const std::string&)>& write) {
    int number = 0;
    for (const auto& decoded : file.Records) {
        // The blank line goes before each block but the first, so the text does not end in one.
        std::string out = number ? "\n" : "";
        out += RecordHeaderText(++number, decoded) + "\n";
        AppendEntries(out, decoded.Record.Entries);
        out += std::string(kWordEnd) + "\n";
        write(out);
    }
    if (file.Failure) {
        std::string out = number ? "\n" : "";
        // When the failure lies in the header there is no partial record to show, only the error
        // line. Otherwise the entries decoded so far are printed without the closing end. After
        // two good records, both the partial block and the error line say record 3, as number
        // still counts finished records.
        if (!file.Failure->InHeader) {
            out += RecordHeaderText(number + 1, file.Partial) + "\n";
            AppendEntries(out, file.Partial.Record.Entries);
        }
        out += "error at offset " + std::to_string(file.Failure->Offset) + " in record " + std::to_string(number + 1) +
               ": " + FromBig5(file.Failure->Message).toStdString() + "\n";
        write(out);
    }
}

std::string LayoutText(const TDecodedFile& file) {
    std::string out;
    WriteLayoutText(file, [&out](const std::string& part) { out += part; });
    return out;
}
