#include "toolkit/qt/ShownText.h"

#include "toolkit/TextCodec.h"

TShownText ShownCaption(std::string_view big5) {
    // A Big5 character takes one byte or two, so twice as many bytes as the
    // characters shown hold them all; only those bytes are decoded, not the
    // megabytes after them. A lead byte cut off at the end falls beyond them.
    constexpr size_t kBytes = 2 * static_cast<size_t>(kLongestShownLine);
    TShownText shown{FromBig5(big5.substr(0, kBytes)), big5.size() > kBytes};
    if (shown.Text.size() > kLongestShownLine) {
        shown.Text.truncate(kLongestShownLine);
        shown.Cut = true;
    }
    return shown;
}

TShownText ShownLines(std::string_view big5) {
    QString text = FromBig5(big5).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TShownText shown;
    shown.Text.reserve(text.size());
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        qsizetype length = end - from;
        if (length > kLongestShownLine) {
            length = kLongestShownLine;
            shown.Cut = true;
        }
        shown.Text.append(QStringView(text).mid(from, length));
        if (end < text.size()) shown.Text.append(u'\n');
        from = end + 1;
    }
    return shown;
}
