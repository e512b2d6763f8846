/*
 * Finds the words a screen reader says for a control. AccessibleNameOf tries the caption if the
 * family is named by it, then a table read from a resource, then the component name. SplitNameRow
 * parses the table's rows at the first lookup; the table then stays unchanged for the life of the
 * process, so pointers into it stay good.
 */
#include "toolkit/qt/AccessibleNames.h"

#include "toolkit/Control.h"
#include "toolkit/TextCodec.h"

#include <QFile>

#include <unordered_map>

namespace {

using TNameTable = std::unordered_map<std::string, QString>;

std::string Key(const std::string& windowClass, const std::string& control) { return windowClass + ' ' + control; }

// Rows of "window class, control, name"; a line that is blank or a comment is skipped.
TNameTable ReadNameTable() {
    TNameTable table;
    QFile file(QStringLiteral(":/accessibility/names.txt"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    TNameRow row;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) continue;
        // When two rows have the same key, emplace keeps the first.
        if (SplitNameRow(line, row)) table.emplace(Key(row.WindowClass.toStdString(), row.Control.toStdString()), row.Name);
    }
    return table;
}

const TNameTable& NameTable() {
    static const TNameTable table = ReadNameTable();
    return table;
}

const QString* TableName(const TControl& control) {
    const TComponent* owner = control.Owner();
    if (!owner) return nullptr;
    const TNameTable& table = NameTable();
    auto found = table.find(Key(owner->ClassName(), control.Name()));
    // A control without a row of its own is looked up by its parent's name, its class and its tag:
    // a TEdit with Tag 3 in Panel1 as "Panel1/TEdit/Tag=3".
    if (found == table.end() && control.Parent())
        found = table.find(Key(owner->ClassName(), control.Parent()->Name() + '/' + control.ClassName() +
                                                       "/Tag=" + std::to_string(control.Tag())));
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

namespace {

// The range takes in the carriage return, so a row with a Windows line break loses it along with
// the blanks at its end.
bool IsBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The field that starts at i, up to the next blank; i then stands after the blanks that follow it.
QString Field(const QString& line, qsizetype& i) {
    qsizetype from = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    QString field = line.mid(from, i - from);
    while (i < line.size() && IsBlank(line[i])) ++i;
    return field;
}

}  // namespace

bool SplitNameRow(const QString& line, TNameRow& row) {
    if (line.isEmpty() || IsBlank(line[0])) return false;
    qsizetype i = 0, end = line.size();
    row.WindowClass = Field(line, i);
    if (i == row.WindowClass.size()) return false;  // no blank after it
    qsizetype second = i;
    row.Control = Field(line, i);
    // If i stands right after the control, the line ended there and has no name.
    if (row.Control.isEmpty() || i == second + row.Control.size()) return false;
    while (end > i && IsBlank(line[end - 1])) --end;
    if (end == i) return false;
    row.Name = line.mid(i, end - i);
    return true;
}

QString WithoutAccelMarker(const QString& caption) {
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the marker and takes the next character as it is, so "A && &B" gives "A & B"; a
        // lone "&" at the end stays.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        name += caption[i];
    }
    return name;
}

QString AccessibleNameOf(const TControl& control, TAccessibleNaming naming) {
    if (naming == TAccessibleNaming::OwnText) return {};
    if (naming == TAccessibleNaming::Caption) {
        QString caption = WithoutAccelMarker(FromBig5(control.Caption()));
        if (!caption.isEmpty()) return caption;
    }
    if (const QString* name = TableName(control)) return *name;
    return FromBig5(control.Name());
}
