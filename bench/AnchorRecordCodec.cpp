/*
 * Flattens a component record into bytes and rebuilds it by two recursions that mirror each other:
 * what the Write functions emit, the Read functions take in the same order, so a change to one
 * side needs its match on the other. A value starts with a tag byte that picks its case, and
 * lists, collections and child records nest further values inside. The reader hands a depth down,
 * checks lengths and counts against the bytes left before it makes room, and gives up with false
 * at the first misfit. The Describe functions walk the same tree to turn it into text for
 * comparing.
 */
#include "AnchorRecordCodec.h"

#include <QIODevice>

#include <cstdint>
#include <cstdio>

namespace {

// The anchor's own tags: a kind, and for an integer its width.
enum class Tag : quint8 {
    // These numbers go on the stream, counted from 0 for Null to 18 for WideString. A tag put in
    // the middle would shift those after it, and bytes written before would read as other kinds.
    // End lies apart because in a list it stands where an item's tag would.
    Null, List, Int8, Int16, Int32, Wide, Int64, Float, String, Ident, False, True, Binary, Set, Nil,
    Collection, Currency, Date, WideString, End = 0xFF,
};

// Depth is 0 for the outermost record. Records are accepted down to depth 15 and values down to
// 16, on one shared count: a list in a record at depth 15 may hold plain items, but no list that
// has items itself.
constexpr int kDeepest = 16;

void WriteText(QDataStream& out, std::string_view text) {
    // writeRawData adds no length of its own, so the size goes first for the reader to know where
    // the text ends.
    out << static_cast<quint32>(text.size());
    out.writeRawData(text.data(), static_cast<int>(text.size()));
}

bool ReadText(QDataStream& in, std::string& text) {
    quint32 n = 0;
    in >> n;
    // Checked before the resize, so that a damaged length such as 4294967295 fails here instead of
    // asking for 4 GB. A length of 0 passes and gives an empty text.
    if (in.status() != QDataStream::Ok || n > static_cast<quint32>(in.device()->bytesAvailable())) return false;
    text.resize(n);
    return in.readRawData(text.data(), static_cast<int>(n)) == static_cast<int>(n);
}

bool ReadBytes(QDataStream& in, TValue& v) {
    quint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok || n > static_cast<quint32>(in.device()->bytesAvailable())) return false;
    return in.readRawData(v.MakeBytes(n), static_cast<int>(n)) == static_cast<int>(n);
}

void WriteValue(QDataStream& out, const TValue& v);

// No count is written: a 1 announces an entry and a 0 closes the run, so two entries give 1, path,
// value, 1, path, value, 0, and none gives a single 0.
void WriteEntries(QDataStream& out, const std::vector<TPropertyEntry>& entries) {
    for (const auto& e : entries) {
        out << quint8(1);
        WriteText(out, e.Path);
        WriteValue(out, e.Value);
    }
    out << quint8(0);
}

void WriteValue(QDataStream& out, const TValue& v) {
    switch (v.Kind) {
    case TValueKind::Integer:
        // The narrowest width that holds the number is taken: 127 goes as Int8 in two bytes with
        // its tag, 200 as Int16 in three. The width is not kept on reading, where all four tags
        // give the kind Integer.
        if (v.Integer >= INT8_MIN && v.Integer <= INT8_MAX) out << quint8(Tag::Int8) << static_cast<qint8>(v.Integer);
        else if (v.Integer >= INT16_MIN && v.Integer <= INT16_MAX) out << quint8(Tag::Int16) << static_cast<qint16>(v.Integer);
        else if (v.Integer >= INT32_MIN && v.Integer <= INT32_MAX) out << quint8(Tag::Int32) << static_cast<qint32>(v.Integer);
        else out << quint8(Tag::Wide) << static_cast<qint64>(v.Integer);
        return;
    case TValueKind::Int64: out << quint8(Tag::Int64) << static_cast<qint64>(v.Integer); return;
    case TValueKind::Currency: out << quint8(Tag::Currency) << static_cast<qint64>(v.Integer); return;
    case TValueKind::Float:
    case TValueKind::Date:
        // A value read from a file keeps its bytes there beside the number.
        out << quint8(v.Kind == TValueKind::Float ? Tag::Float : Tag::Date) << v.Float();
        WriteText(out, v.Bytes());
        return;
    case TValueKind::String: out << quint8(Tag::String); WriteText(out, v.Bytes()); return;
    case TValueKind::Ident: out << quint8(Tag::Ident); WriteText(out, v.Bytes()); return;
    case TValueKind::Binary: out << quint8(Tag::Binary); WriteText(out, v.Bytes()); return;
    case TValueKind::WideString: out << quint8(Tag::WideString); WriteText(out, v.Bytes()); return;
    case TValueKind::Set:
        out << quint8(Tag::Set) << static_cast<quint32>(v.Members().size());
        for (const auto& m : v.Members()) WriteText(out, m);
        return;
    case TValueKind::List:
        out << quint8(Tag::List);
        ForEachListItem(v, [&](const TValue& item) { WriteValue(out, item); });
        out << quint8(Tag::End);
        return;
    case TValueKind::Collection:
        out << quint8(Tag::Collection) << static_cast<quint32>(v.CollectionItems().size());
        for (const auto& item : v.CollectionItems()) {
            WriteValue(out, item.Order);
            WriteEntries(out, item.Entries);
        }
        return;
    case TValueKind::Null: out << quint8(Tag::Null); return;
    case TValueKind::False: out << quint8(Tag::False); return;
    case TValueKind::True: out << quint8(Tag::True); return;
    case TValueKind::Nil: out << quint8(Tag::Nil); return;
    }
}

bool ReadValue(QDataStream& in, quint8 tag, TValue& v, int depth);

bool ReadEntries(QDataStream& in, std::vector<TPropertyEntry>& entries, int depth) {
    // Qt sets the byte to 0 when it cannot read, so a stream that ends early leaves the loop just
    // as the closing 0 does. The status check after the loop tells the two apart.
    for (quint8 more; in >> more, more != 0;) {
        if (more != 1 || in.status() != QDataStream::Ok) return false;
        TPropertyEntry e;
        quint8 tag = 0;
        if (!ReadText(in, e.Path)) return false;
        in >> tag;
        if (!ReadValue(in, tag, e.Value, depth)) return false;
        entries.push_back(std::move(e));
    }
    return in.status() == QDataStream::Ok;
}

// T must have the width that WriteValue used for the tag, or what follows is read out of step.
// Being signed, it keeps the sign when widened: the byte 0xFF comes back as -1.
template <class T>
bool ReadInteger(QDataStream& in, TValue& v, TValueKind kind) {
    T n{};
    in >> n;
    v.Kind = kind;
    v.Integer = n;
    return in.status() == QDataStream::Ok;
}

bool ReadCount(QDataStream& in, quint32& n) {
    in >> n;
    // Every item takes one byte at least.
    return in.status() == QDataStream::Ok && n <= static_cast<quint32>(in.device()->bytesAvailable());
}

// The caller reads the tag, since in a list that byte may be End instead of a value. An End met
// elsewhere, or an unknown tag, falls through to false.
bool ReadValue(QDataStream& in, quint8 tag, TValue& v, int depth) {
    if (in.status() != QDataStream::Ok || depth > kDeepest) return false;
    switch (static_cast<Tag>(tag)) {
    case Tag::Int8: return ReadInteger<qint8>(in, v, TValueKind::Integer);
    case Tag::Int16: return ReadInteger<qint16>(in, v, TValueKind::Integer);
    case Tag::Int32: return ReadInteger<qint32>(in, v, TValueKind::Integer);
    case Tag::Wide: return ReadInteger<qint64>(in, v, TValueKind::Integer);
    case Tag::Int64: return ReadInteger<qint64>(in, v, TValueKind::Int64);
    case Tag::Currency: return ReadInteger<qint64>(in, v, TValueKind::Currency);
    case Tag::Float:
    case Tag::Date: {
        v.Kind = static_cast<Tag>(tag) == Tag::Float ? TValueKind::Float : TValueKind::Date;
        double number = 0;
        in >> number;
        v.SetFloat(number);
        return ReadBytes(in, v);
    }
    case Tag::String: v.Kind = TValueKind::String; return ReadBytes(in, v);
    case Tag::Ident: v.Kind = TValueKind::Ident; return ReadBytes(in, v);
    case Tag::Binary: v.Kind = TValueKind::Binary; return ReadBytes(in, v);
    case Tag::WideString: v.Kind = TValueKind::WideString; return ReadBytes(in, v);
    case Tag::Set: {
        v.Kind = TValueKind::Set;
        quint32 n = 0;
        if (!ReadCount(in, n)) return false;
        v.MutableMembers().resize(n);
        for (auto& m : v.MutableMembers())
            if (!ReadText(in, m)) return false;
        return true;
    }
    case Tag::List:
        v.Kind = TValueKind::List;
        // A failed read gives 0 here, which is the tag Null and not End, so the loop goes on into
        // ReadValue, whose status check stops it.
        for (quint8 item; in >> item, item != quint8(Tag::End);) {
            TValue value;
            if (!ReadValue(in, item, value, depth + 1)) return false;
            AddListItem(v, std::move(value));
        }
        return in.status() == QDataStream::Ok;
    case Tag::Collection: {
        v.Kind = TValueKind::Collection;
        quint32 n = 0;
        if (!ReadCount(in, n)) return false;
        v.MutableCollectionItems().resize(n);
        for (auto& item : v.MutableCollectionItems()) {
            quint8 order = 0;
            in >> order;
            if (!ReadValue(in, order, item.Order, depth + 1) || !ReadEntries(in, item.Entries, depth + 1)) return false;
        }
        return true;
    }
    case Tag::Null: v.Kind = TValueKind::Null; return true;
    case Tag::False: v.Kind = TValueKind::False; return true;
    case Tag::True: v.Kind = TValueKind::True; return true;
    case Tag::Nil: v.Kind = TValueKind::Nil; return true;
    case Tag::End: break;
    }
    return false;
}

void WriteRecordTree(QDataStream& out, const TComponentRecord& r) {
    // Flags is written even when HasFlags is false, so the reader can take it without a condition.
    out << quint8(r.HasFlags) << r.Flags;
    WriteValue(out, r.ChildPosition);
    WriteText(out, r.ClassName);
    WriteText(out, r.Name);
    WriteEntries(out, r.Entries);
    out << static_cast<quint32>(r.Children.size());
    for (const auto& child : r.Children) WriteRecordTree(out, child);
}

bool ReadRecordTree(QDataStream& in, TComponentRecord& r, int depth) {
    quint8 hasFlags = 0, position = 0;
    in >> hasFlags >> r.Flags >> position;
    r.HasFlags = hasFlags != 0;
    quint32 children = 0;
    if (!ReadValue(in, position, r.ChildPosition, depth) || !ReadText(in, r.ClassName) || !ReadText(in, r.Name) ||
        !ReadEntries(in, r.Entries, depth) || !ReadCount(in, children) || depth >= kDeepest)
        return false;
    r.Children.resize(children);
    for (auto& child : r.Children)
        if (!ReadRecordTree(in, child, depth + 1)) return false;
    return true;
}

void Describe(const TValue& v, std::string& out);

void Describe(const std::vector<TPropertyEntry>& entries, std::string& out) {
    out += '{';
    for (const auto& e : entries) {
        out += e.Path + '=';
        Describe(e.Value, out);
        out += ';';
    }
    out += '}';
}

void Describe(const TValue& v, std::string& out) {
    // The kind leads, so that the number 5 as Integer and as Int64 give different texts. Kinds
    // without content, such as Nil, give this prefix alone.
    out += "k" + std::to_string(static_cast<int>(v.Kind)) + ':';
    switch (v.Kind) {
    case TValueKind::Integer:
    case TValueKind::Int64:
    case TValueKind::Currency: out += std::to_string(v.Integer); break;
    case TValueKind::Float:
    case TValueKind::Date: {
        char number[40];
        // The hexadecimal form is exact, so doubles that differ only in their last bit still give
        // different texts; 0.5 gives 0x1p-1.
        std::snprintf(number, sizeof number, "%a", v.Float());
        out += number;
        out += '/' + std::to_string(v.Bytes().size()) + ':';
        out += v.Bytes();
        break;
    }
    case TValueKind::String:
    case TValueKind::Ident:
    case TValueKind::Binary:
    case TValueKind::WideString: out += std::to_string(v.Bytes().size()) + ':';
        out += v.Bytes();
        break;
    case TValueKind::Set:
        // The sizes keep members apart even when they hold a comma: one member "a,b" gives
        // "3:a,b,", while "a" and "b" give "1:a,1:b,".
        for (const auto& m : v.Members()) out += std::to_string(m.size()) + ':' + m + ',';
        break;
    case TValueKind::List:
        out += '[';
        ForEachListItem(v, [&](const TValue& item) {
            Describe(item, out);
            out += ',';
        });
        out += ']';
        break;
    case TValueKind::Collection:
        out += '<';
        for (const auto& item : v.CollectionItems()) {
            Describe(item.Order, out);
            Describe(item.Entries, out);
        }
        out += '>';
        break;
    default: break;
    }
}

void Describe(const TComponentRecord& r, std::string& out) {
    out += r.ClassName + ' ' + r.Name + " flags " + (r.HasFlags ? std::to_string(r.Flags) : "none") + " at ";
    Describe(r.ChildPosition, out);
    Describe(r.Entries, out);
    out += '(';
    for (const auto& child : r.Children) Describe(child, out);
    out += ')';
}

}  // namespace

void WriteAnchorRecord(QDataStream& out, const TComponentRecord& record) { WriteRecordTree(out, record); }

QByteArray AnchorRecordBytes(const TComponentRecord& record) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream is big-endian unless told otherwise, and ReadAnchorRecord leaves the order to
    // its caller. A stream over these bytes must be set to little-endian too, or a length of 1
    // would read as 16777216.
    out.setByteOrder(QDataStream::LittleEndian);
    WriteAnchorRecord(out, record);
    return bytes;
}

bool ReadAnchorRecord(QDataStream& in, TComponentRecord& record) {
    // Entries and list items are appended while reading, so a record used before would keep its
    // old ones. After a false return it may be partly filled.
    record = TComponentRecord();
    return ReadRecordTree(in, record, 0) && in.status() == QDataStream::Ok;
}

std::string DescribeRecord(const TComponentRecord& record) {
    std::string out;
    Describe(record, out);
    return out;
}
