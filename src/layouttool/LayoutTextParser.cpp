/*
 * Reads the text form of a layout file back into component records. The Lexer cuts the text into
 * tokens that are views into it; the Parser holds one token ahead and descends from File through
 * Record and Entry to Value, which comes back to itself for lists and collections. Errors in the
 * text are thrown as a Fault with a byte offset, and ParseLayoutText turns that into an
 * ELayoutTextError with line and column. An optional budget counts what the records take while
 * they are made. The text has to stay in place until parsing ends.
 */
#include "layouttool/LayoutTextParser.h"

#include "layouttool/LayoutTextSyntax.h"
#include "layouttool/QuotedText.h"
#include "record/ValueCode.h"
#include "record/ValueForm.h"

#include <algorithm>
#include <cstring>
#include <limits>

ELayoutTextError::ELayoutTextError(int line, int column, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message),
      Line(line), Column(column), Message(message) {}

namespace {

// Limits names, paths, set members and identifiers, counted in bytes after conversion to Big5: 255
// is the most that a length in one byte can give.
constexpr size_t kMaxShortText = 255;

// A fault at a byte of the text, made a line and a column once, at the end.
struct Fault {
    size_t Offset;
    std::string Message;
};

enum class Tok { End, Word, Number, Text, Tag, Hex, Punct };

struct Token {
    Tok Kind = Tok::End;
    std::string_view Text;  // a text or hex data without its delimiters; a tag without its colon
    // For a text or hex data this is the opening quote or brace, one byte before Text.
    size_t Offset = 0;
};

std::string CharacterName(std::string_view text, size_t at) {
    size_t length = 0;
    auto c = Utf8Character(text, at, length);
    // A byte that starts no valid UTF-8 character is named by its value, as in "byte 0xA4".
    // Printable ASCII stands in quotes, and the rest, a space among them, is given like U+0020.
    if (!c) return "byte 0x" + std::string(1, "0123456789ABCDEF"[static_cast<uint8_t>(text[at]) >> 4]) +
                    "0123456789ABCDEF"[static_cast<uint8_t>(text[at]) & 0xF];
    if (*c >= 0x21 && *c < 0x7F) return std::string("'") + static_cast<char>(*c) + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(*c));
    return buffer;
}

bool IsTag(std::string_view w) {
    for (const char* t : {kTagInt8, kTagInt16, kTagInt32, kTagInt64, kTagLong, kTagIdent, kTagWide, kTagExtended,
                          kTagSingle, kTagDate, kTagCurrency})
        if (w == t) return true;
    return false;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Only for a character that passed IsHexDigit. Setting bit 0x20 makes a letter lower case: 'C'
// becomes 'c', and 'c' - 'a' + 10 is 12.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // At the end of the text it gives End, with the text's size as the offset, however often it is
    // called.
    Token Next() {
        SkipBlanks();
        Token t;
        t.Offset = pos_;
        if (pos_ >= text_.size()) return t;
        char c = text_[pos_];
        if (c == '"') {
            t.Kind = Tok::Text;
            t.Text = Quoted();
        } else if (c == '{') {
            t.Kind = Tok::Hex;
            t.Text = HexData();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            t.Kind = Tok::Number;
            // The digits are not converted here, so a number of any length makes a token;
            // Parser::Number checks the range.
            size_t start = pos_++;
            if (c == '-' && (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9'))
                throw Fault{start, "a digit should follow '-'"};
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            t.Text = text_.substr(start, pos_ - start);
        } else if (IsWordStart(c)) {
            size_t start = pos_;
            while (pos_ < text_.size() && IsWordPart(text_[pos_])) ++pos_;
            t.Text = text_.substr(start, pos_ - start);
            t.Kind = Tok::Word;
            // The colon joins the word only for the known tags: i8: is one token, while any other
            // word leaves the colon to be read as punctuation.
            if (pos_ < text_.size() && text_[pos_] == ':' && IsTag(t.Text)) {
                ++pos_;
                t.Kind = Tok::Tag;
            }
        } else if (std::strchr(":=,()[]<>", c) && c != '\0') {
            // The test above excludes '\0' because strchr also finds the terminator of its string,
            // and a zero byte would pass as punctuation.
            t.Kind = Tok::Punct;
            t.Text = text_.substr(pos_++, 1);
        } else {
            throw Fault{pos_, "unexpected " + CharacterName(text_, pos_)};
        }
        return t;
    }

private:
    void SkipBlanks() {
        // A comment stops before its newline, which the next round skips as a blank. Between
        // tokens a newline means no more than a space, so entries may be spread over lines freely.
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') ++pos_;
            else if (c == '#')
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            else break;
        }
    }

    // The inside of a quoted text, escapes as they stand; they are read with the text's kind.
    std::string_view Quoted() {
        // A backslash takes the next byte with it, so that \" does not end the text. That step can
        // land past the end, which is why the position is compared before it is read. Each
        // backslash in the result therefore has a byte after it, which CommonEscape relies on.
        size_t open = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') pos_ += text_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= text_.size() || text_[pos_] != '"') throw Fault{open, "a text lacks its closing '\"' on its line"};
        ++pos_;
        return text_.substr(open + 1, pos_ - open - 2);
    }

    std::string_view HexData() {
        size_t open = pos_++;
        // Blanks and line breaks may split the digits; whether they come in pairs is checked in
        // HexBytes.
        while (pos_ < text_.size() && text_[pos_] != '}') {
            char c = text_[pos_];
            if (!IsHexDigit(c) && c != ' ' && c != '\t' && c != '\r' && c != '\n')
                throw Fault{pos_, "binary data holds hex digits only, not " + CharacterName(text_, pos_)};
            ++pos_;
        }
        if (pos_ >= text_.size()) throw Fault{open, "binary data lacks its closing '}'"};
        ++pos_;
        return text_.substr(open + 1, pos_ - open - 2);
    }

    std::string_view text_;
    size_t pos_ = 0;
};

class Parser {
public:
    // The first token is read here, so the constructor itself can throw a Fault and has to run
    // inside the try of ParseLayoutText.
    Parser(std::string_view text, size_t budget = SIZE_MAX) : text_(text), lexer_(text), left_(budget) { Advance(); }

    std::vector<TComponentRecord> File(std::vector<size_t>* starts = nullptr) {
        std::vector<TComponentRecord> records;
        while (token_.Kind != Tok::End) {
            // Noted before the record is parsed, so when a fault ends the parse, the last start is
            // that of the record it stopped in.
            if (starts) starts->push_back(token_.Offset);
            Spend(sizeof(TComponentRecord));
            records.push_back(Record());
        }
        return records;
    }

private:
    // What a part of the records takes, counted where it is made.
    void Spend(size_t bytes) {
        // Compared before subtracting, since left_ is unsigned and would wrap. The fault points at
        // the current token, which may already be the one after the part counted.
        if (bytes > left_) throw Fault{token_.Offset, kTextPastBudget};
        left_ -= bytes;
    }
    // Capped so that left_ cannot wrap past SIZE_MAX, where a parse without a budget starts.
    void Refund(size_t bytes) { left_ += std::min(bytes, SIZE_MAX - left_); }

    void Advance() { token_ = lexer_.Next(); }

    [[noreturn]] void Expected(const std::string& what) const {
        std::string found;
        switch (token_.Kind) {
        case Tok::End: found = "the end of the text"; break;
        case Tok::Word: found = "'" + std::string(token_.Text) + "'"; break;
        case Tok::Number: found = "the number " + std::string(token_.Text); break;
        case Tok::Text: found = "a text"; break;
        case Tok::Tag: found = "'" + std::string(token_.Text) + ":'"; break;
        case Tok::Hex: found = "binary data"; break;
        case Tok::Punct: found = "'" + std::string(token_.Text) + "'"; break;
        }
        throw Fault{token_.Offset, "expected " + what + ", found " + found};
    }

    bool IsWord(const char* w) const { return token_.Kind == Tok::Word && token_.Text == w; }
    bool IsPunct(char c) const { return token_.Kind == Tok::Punct && token_.Text[0] == c; }

    void Expect(char c) {
        if (!IsPunct(c)) Expected(std::string("'") + c + "'");
        Advance();
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w)) Expected(std::string("'") + w + "'");
        Advance();
    }

    int64_t Number(int64_t min, int64_t max, const std::string& what) {
        if (token_.Kind != Tok::Number) Expected(what);
        std::string_view digits = token_.Text;
        bool negative = digits[0] == '-';
        if (negative) digits.remove_prefix(1);
        // The lowest int64_t has a magnitude one higher than the highest, so each sign has its own
        // limit.
        const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t{INT64_MAX};
        uint64_t magnitude = 0;
        bool fits = true;
        for (char d : digits) {
            auto digit = static_cast<uint64_t>(d - '0');
            // Tests magnitude * 10 + digit > limit without overflowing. After 922337203685477580 a
            // 7 still fits a positive number, as (limit - 7) / 10 is that same value, while for an
            // 8 the quotient is one lower and the number is refused.
            if (magnitude > (limit - digit) / 10) {
                fits = false;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
        // Subtracting in unsigned arithmetic lets 2^63 come out as INT64_MIN; negating it as an
        // int64_t would overflow.
        int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        if (!fits || value < min || value > max)
            throw Fault{token_.Offset, what + " is " + std::to_string(min) + " to " + std::to_string(max)};
        Advance();
        return value;
    }

    // A class name, component name, path or set member.
    std::string Name(const std::string& what) {
        // An empty name gets through here, as a component may have none; Entry and SetValue refuse
        // it for paths and set members.
        std::string name;
        size_t at = token_.Offset;
        if (token_.Kind == Tok::Word) name = std::string(token_.Text);
        else if (token_.Kind == Tok::Text) name = Big5Text(token_);
        else Expected(what);
        if (name.size() > kMaxShortText) throw Fault{at, what + " holds at most 255 bytes"};
        Advance();
        return name;
    }

    TComponentRecord Record() {
        if (!IsWord(kWordRecord)) Expected("'record'");
        Advance();
        // The number and the offset are checked for form and dropped: records count in the order
        // they stand, so moving one needs no renumbering.
        Number(0, std::numeric_limits<int64_t>::max(), "a record's number");
        ExpectWord(kWordAt);
        Number(0, std::numeric_limits<int64_t>::max(), "a record's offset");
        Expect(':');
        TComponentRecord r;
        size_t class_at = token_.Offset;
        r.ClassName = Name("a class name");
        r.Name = Name("a component name");
        if (IsWord(kWordFlags)) {
            Advance();
            r.HasFlags = true;
            r.Flags = static_cast<uint8_t>(Number(0, 15, "the flags"));
            // With this flag the position is required, and without it the check further down
            // refuses one.
            if (r.Flags & kFlagChildPosition) {
                if (!IsWord(kWordPosition)) Expected("'position' (flag 2 announces a child position)");
                Advance();
                r.ChildPosition = SmallInteger("a child position");
            }
        }
        // This also means that a property path spelled position has to be quoted when it comes
        // directly after the header.
        if (IsWord(kWordPosition)) throw Fault{token_.Offset, "a child position stands only with flag 2"};
        // Its length byte would be read as a flags byte.
        if (!r.HasFlags && r.ClassName.size() >= kFlagsMarker)
            throw Fault{class_at, "a class name of 240 bytes or more needs flags before it"};
        // Only the bare word ends the record. A path that is spelled end is written "end" in
        // quotes, which makes it a text token.
        while (!IsWord(kWordEnd)) {
            if (token_.Kind == Tok::End) Expected("'end' or a property path");
            r.Entries.push_back(Entry(0));
        }
        Advance();
        return r;
    }

    TPropertyEntry Entry(int depth) {
        size_t at = token_.Offset;
        TPropertyEntry e;
        e.Path = Name("a property path");
        Spend(sizeof(TPropertyEntry) + e.Path.size());
        if (e.Path.empty()) throw Fault{at, "a property path cannot be empty"};
        Expect('=');
        e.Value = Value(depth);
        return e;
    }

    // An integer of at most 32 bits, bare or with its width: a child position, an item's order.
    TValue SmallInteger(const std::string& what) {
        TValue v;
        // i64: is not among them: it falls to the check for a bare number and is refused, as is a
        // bare number outside 32 bits.
        if (token_.Kind == Tok::Tag &&
            (token_.Text == kTagInt8 || token_.Text == kTagInt16 || token_.Text == kTagInt32)) {
            v = TaggedValue();
        } else {
            if (token_.Kind != Tok::Number) Expected(what);
            v = TValue::Int(Number(INT32_MIN, INT32_MAX, what));
        }
        return v;
    }

    TValue Value(int depth) {
        // Depth 0 is the value of a record's own entry, and each list or collection adds one. The
        // limit bounds the recursion through ListValue and CollectionValue.
        if (depth > kMaxValueNesting)
            throw Fault{token_.Offset, "values nest at most " + std::to_string(kMaxValueNesting) + " deep"};
        // Texts and hex data are charged by their length in the source, before conversion, so the
        // check comes ahead of the allocation. A text behind a tag is charged in TaggedValue.
        Spend(sizeof(TValue) + (token_.Kind == Tok::Text || token_.Kind == Tok::Hex ? token_.Text.size() : 0));
        switch (token_.Kind) {
        case Tok::Number: return TValue::Int(Number(INT64_MIN, INT64_MAX, "an integer"));
        case Tok::Text: {
            TValue v = TValue::Str(Big5Text(token_));
            Advance();
            return v;
        }
        case Tok::Tag: return TaggedValue();
        case Tok::Hex: {
            TValue v = TValue::Of(TValueKind::Binary);
            v.SetBytes(HexBytes(token_));
            Advance();
            return v;
        }
        case Tok::Word: return WordValue();
        case Tok::Punct:
            if (IsPunct('[')) return SetValue();
            if (IsPunct('(')) return ListValue(depth);
            if (IsPunct('<')) return CollectionValue(depth);
            break;
        case Tok::End: break;
        }
        Expected("a value");
    }

    TValue WordValue() {
        TValue v;
        if (IsWord(kWordTrue)) v = TValue::Of(TValueKind::True);
        else if (IsWord(kWordFalse)) v = TValue::Of(TValueKind::False);
        else if (IsWord(kWordNil)) v = TValue::Of(TValueKind::Nil);
        else if (IsWord(kWordNull)) v = TValue::Of(TValueKind::Null);
        else if (IsReservedWord(token_.Text)) Expected("a value");
        else {
            // Other reserved words were refused above; one that is meant as an identifier is
            // written as ident:"end".
            if (token_.Text.size() > kMaxShortText) throw Fault{token_.Offset, "an identifier holds at most 255 bytes"};
            v = TValue::Ident(std::string(token_.Text));
        }
        Advance();
        return v;
    }

    TValue TaggedValue() {
        // Stays valid after Advance, because it views the source text and not the token.
        std::string_view tag = token_.Text;
        Advance();
        auto integer = [&](TValueForm form, int64_t min, int64_t max) {
            TValue v = TValue::Int(Number(min, max, "an integer of " + std::string(tag)));
            SetForm(v, form);
            return v;
        };
        if (tag == kTagInt8) return integer(TValueForm::Int8, INT8_MIN, INT8_MAX);
        if (tag == kTagInt16) return integer(TValueForm::Int16, INT16_MIN, INT16_MAX);
        if (tag == kTagInt32) return integer(TValueForm::Int32, INT32_MIN, INT32_MAX);
        if (tag == kTagInt64) return integer(TValueForm::Int64, INT64_MIN, INT64_MAX);
        if (tag == kTagCurrency) {
            TValue v = TValue::Int(Number(INT64_MIN, INT64_MAX, "a currency amount"));
            v.Kind = TValueKind::Currency;
            return v;
        }
        if (tag == kTagExtended) return RawNumber(TValueKind::Float, TValueForm::Extended, 10);
        if (tag == kTagSingle) return RawNumber(TValueKind::Float, TValueForm::Single, 4);
        if (tag == kTagDate) return RawNumber(TValueKind::Date, TValueForm::Date, 8);
        if (token_.Kind != Tok::Text) Expected("a quoted text after '" + std::string(tag) + ":'");
        // A wide text can double in size: each plain ASCII byte of the source becomes a two-byte
        // unit, and no character takes more than twice its UTF-8 length.
        Spend(token_.Text.size() * (tag == kTagWide ? 2 : 1));
        TValue v;
        if (tag == kTagWide) {
            v = TValue::Of(TValueKind::WideString);
            v.SetBytes(WideText(token_));
        } else if (tag == kTagIdent) {
            v = TValue::Ident(Big5Text(token_));
            if (v.Bytes().size() > kMaxShortText) throw Fault{token_.Offset, "an identifier holds at most 255 bytes"};
        } else {
            v = TValue::Str(Big5Text(token_));
            SetForm(v, TValueForm::LongText);
        }
        Advance();
        return v;
    }

    TValue RawNumber(TValueKind kind, TValueForm form, size_t size) {
        if (token_.Kind != Tok::Hex) Expected("its " + std::to_string(size) + " bytes in braces");
        TValue v = TValue::Of(kind);
        SetForm(v, form);
        v.SetBytes(HexBytes(token_));
        if (v.Bytes().size() != size)
            throw Fault{token_.Offset, "this number is " + std::to_string(size) + " bytes, not " +
                                           std::to_string(v.Bytes().size())};
        // The raw bytes stay in the value; a date, and a single below, also get a number read from
        // them in the host's byte order.
        if (form == TValueForm::Date) {
            double d;
            std::memcpy(&d, v.Bytes().data(), 8);
            v.SetFloat(d);
        }
        if (form == TValueForm::Single) {
            float f;
            std::memcpy(&f, v.Bytes().data(), 4);
            v.SetFloat(f);
        }
        Advance();
        return v;
    }

    TValue SetValue() {
        Advance();
        TValue v = TValue::Of(TValueKind::Set);
        while (!IsPunct(']')) {
            // A comma is read only between members, so a trailing one is a fault: in [a,] Name
            // finds ']' where a member should stand.
            if (!v.Members().empty()) Expect(',');
            size_t at = token_.Offset;
            v.MutableMembers().push_back(Name("a set member"));
            Spend(sizeof(std::string) + v.Members().back().size());
            // A member of length 0 is the end of the set in the record.
            if (v.Members().back().empty()) throw Fault{at, "a set member cannot be empty"};
        }
        Advance();
        return v;
    }

    TValue ListValue(int depth) {
        Advance();
        TValue v = TValue::Of(TValueKind::List);
        while (!IsPunct(')')) {
            if (ListCount(v) != 0) Expect(',');
            size_t at = token_.Offset;
            TValue item = Value(depth + 1);
            // 0x00 is the end of the list in the record.
            if (item.Kind == TValueKind::Null) throw Fault{at, "null cannot stand in a list"};
            // A list of texts keeps them in one run of bytes, until anything else joins it.
            if (item.Kind != TValueKind::String && !v.TextItems().Empty()) Spend(v.TextItems().Count() * sizeof(TValue));
            AddListItem(v, std::move(item));
            // Value charged a whole TValue for the item. While Items is empty the list is still a
            // run of texts, where an item counts as its bytes and one uint64_t, so the rest is
            // given back. Once something else joins, the charge above adds a full TValue for each
            // text held so far.
            if (v.Items().empty()) Refund(sizeof(TValue) - sizeof(uint64_t));
        }
        Advance();
        return v;
    }

    TValue CollectionValue(int depth) {
        Advance();
        TValue v = TValue::Of(TValueKind::Collection);
        while (!IsPunct('>')) {
            if (!v.CollectionItems().empty()) Expect(',');
            Spend(sizeof(TCollectionItem));
            TCollectionItem item;
            if (token_.Kind == Tok::Number || token_.Kind == Tok::Tag) {
                // The order is a value one level below the collection but does not pass through
                // Value, so its depth is checked here.
                if (depth + 1 > kMaxValueNesting)
                    throw Fault{token_.Offset, "values nest at most " + std::to_string(kMaxValueNesting) + " deep"};
                item.Order = SmallInteger("an item's order");
            }
            Expect('(');
            while (!IsPunct(')')) {
                if (!item.Entries.empty()) Expect(',');
                item.Entries.push_back(Entry(depth + 1));
            }
            Advance();
            v.MutableCollectionItems().push_back(std::move(item));
        }
        Advance();
        return v;
    }

    std::string HexBytes(const Token& t) const {
        std::string bytes;
        // Holds the first digit of a pair, or -1 between pairs. Blanks are passed over, so "4 2"
        // is the one byte 0x42; `first` remembers where an unpaired digit stood.
        int high = -1;
        size_t first = 0;
        for (size_t i = 0; i < t.Text.size(); ++i) {
            char c = t.Text[i];
            if (!IsHexDigit(c)) continue;
            if (high < 0) {
                high = HexValue(c);
                first = i;
            } else {
                bytes += static_cast<char>(high << 4 | HexValue(c));
                high = -1;
            }
        }
        if (high >= 0) throw Fault{t.Offset + 1 + first, "hex digits come in pairs: this one has no partner"};
        return bytes;
    }

    // The escape at text[at] (a backslash) of either kind of text.
    bool CommonEscape(const Token& t, size_t at, std::string& out) const {
        switch (t.Text[at + 1]) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        default: return false;
        }
    }

    [[noreturn]] void BadCharacter(const Token& t, size_t at) const {
        size_t length = 0;
        if (!Utf8Character(t.Text, at, length)) throw Fault{Where(t, at), "the text is not UTF-8 here"};
        throw Fault{Where(t, at), CharacterName(t.Text, at) + " stands raw in a text: write it as an escape"};
    }

    // Turns an index in the token's text into an offset in the whole text. The token starts at its
    // quote, hence the + 1.
    size_t Where(const Token& t, size_t at) const { return t.Offset + 1 + at; }

    std::string Big5Text(const Token& t) const {
        std::string out;
        std::string_view s = t.Text;
        // The source is UTF-8, in which a byte 0x5C is always a backslash. Big5 can have 0x5C as a
        // second byte, but that arises only in `out`, which is not scanned.
        for (size_t i = 0; i < s.size();) {
            auto b = static_cast<uint8_t>(s[i]);
            if (b == '\\') {
                if (CommonEscape(t, i, out)) {
                    i += 2;
                } else if (s[i + 1] == 'x' && i + 3 < s.size() && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3])) {
                    // Gives one raw byte without checking that it forms Big5, so a two-byte
                    // character needs two escapes, as in \xA4\x40.
                    out += static_cast<char>(HexValue(s[i + 2]) << 4 | HexValue(s[i + 3]));
                    i += 4;
                } else {
                    throw Fault{Where(t, i), "unknown escape: a Big5 text knows \\\" \\\\ \\n \\r \\t and \\xHH"};
                }
            } else if (b < 0x20 || b == 0x7F) {
                BadCharacter(t, i);
            } else if (b < 0x80) {
                out += static_cast<char>(b);
                ++i;
            } else {
                size_t length = 0;
                auto c = Utf8Character(s, i, length);
                if (!c) BadCharacter(t, i);
                auto big5 = Big5OfCharacter(*c);
                if (!big5) throw Fault{Where(t, i), CharacterName(s, i) + " has no Big5 code: write its bytes as \\xHH"};
                out += *big5;
                i += length;
            }
        }
        return out;
    }

    std::string WideText(const Token& t) const {
        std::string out;
        auto unit = [&out](char32_t u) {
            // Low byte first, whatever the host's order: U+4E2D is stored as 2D 4E.
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        auto character = [&unit](char32_t c) {
            if (c < 0x10000) return unit(c);
            // Above U+FFFF a character is split into a surrogate pair: for U+1F600 the rest is
            // 0xF600, which gives D83D and DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        };
        std::string_view s = t.Text;
        for (size_t i = 0; i < s.size();) {
            auto b = static_cast<uint8_t>(s[i]);
            if (b == '\\') {
                std::string one;
                if (CommonEscape(t, i, one)) {
                    unit(static_cast<uint8_t>(one[0]));
                    i += 2;
                    continue;
                }
                size_t close = s.find('}', i);
                char32_t c = 0;
                bool ok = s[i + 1] == 'u' && i + 2 < s.size() && s[i + 2] == '{' && close != std::string_view::npos &&
                          close > i + 3 && close <= i + 9;
                for (size_t k = i + 3; ok && k < close; ++k) {
                    ok = IsHexDigit(s[k]);
                    if (ok) c = c << 4 | static_cast<char32_t>(HexValue(s[k]));
                }
                if (!ok || c > 0x10FFFF)
                    throw Fault{Where(t, i), "unknown escape: a wide text knows \\\" \\\\ \\n \\r \\t and \\u{HHHH}"};
                character(c);
                i = close + 1;
            } else if (b < 0x20 || b == 0x7F) {
                BadCharacter(t, i);
            } else {
                size_t length = 0;
                auto c = Utf8Character(s, i, length);
                if (!c) BadCharacter(t, i);
                character(*c);
                i += length;
            }
        }
        return out;
    }

    std::string_view text_;
    Lexer lexer_;
    Token token_;
    size_t left_;
};

ELayoutTextError AtLineAndColumn(std::string_view text, const Fault& fault) {
    int line = 1, column = 1;
    LineAndColumnOf(text, fault.Offset, line, column);
    return ELayoutTextError(line, column, fault.Message);
}

}  // namespace

void LineAndColumnOf(std::string_view text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
            // Continuation bytes of UTF-8 (10xxxxxx) are not counted, so columns count characters
            // and a tab is one. After a two-byte "é" at the start of a line the column is 2.
            ++column;
        }
    }
}

std::vector<TComponentRecord> ParseLayoutText(std::string_view text, size_t budget, std::vector<size_t>& starts) {
    try {
        // File only adds to starts, so it has to come in empty for its indexes to match those of
        // the records.
        return Parser(text, budget).File(&starts);
    } catch (const Fault& fault) {
        throw AtLineAndColumn(text, fault);
    }
}

std::vector<TComponentRecord> ParseLayoutText(std::string_view text) {
    try {
        return Parser(text).File();
    } catch (const Fault& fault) {
        throw AtLineAndColumn(text, fault);
    }
}
