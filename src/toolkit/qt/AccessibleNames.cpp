#include "toolkit/qt/AccessibleNames.h"

#include "toolkit/Control.h"
#include "toolkit/TextCodec.h"

#include <QFile>
#include <QRegularExpression>

#include <unordered_map>

namespace {

using TNameTable = std::unordered_map<std::string, QString>;

std::string Key(const std::string& windowClass, const std::string& control) { return windowClass + ' ' + control; }

// Rows of "window class, control, name"; a line that is blank or a comment is skipped.
TNameTable ReadNameTable() {
    TNameTable table;
    QFile file(QStringLiteral(":/accessibility/names.txt"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    static const QRegularExpression row(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\S.*?)\\s*$"));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#')) continue;
        QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) table.emplace(Key(m.captured(1).toStdString(), m.captured(2).toStdString()), m.captured(3));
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
    if (found == table.end() && control.Parent())
        found = table.find(Key(owner->ClassName(), control.Parent()->Name() + '/' + control.ClassName() +
                                                       "/Tag=" + std::to_string(control.Tag())));
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

QString WithoutAccelMarker(const QString& caption) {
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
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
