#pragma once
// What a widget is handed of a text that may be far longer than it can show.
// Qt lays out a line that has no place to break in a time that grows with the
// square of its length: one line of 1 MB took two minutes to load, and a
// caption of 16 MB cost seconds at every hover. A widget shows no side longer
// than 2048 pixels, and a font no smaller than a pixel, so no more than a few
// thousand characters of a line can ever be seen. The toolkit keeps the whole
// text and saves it; the widget gets only what it can show.

#include <QString>

#include <string_view>

// Twice the longest side a widget shows, for characters narrower than a pixel.
inline constexpr qsizetype kLongestShownLine = 4096;

struct TShownText {
    QString Text;
    bool Cut = false;  // the widget shows less than the toolkit holds
};

// A caption or a single-line text: its first kLongestShownLine characters.
TShownText ShownCaption(std::string_view big5);
// A multi-line text with Windows line breaks: Qt's line breaks, each line cut
// to its first kLongestShownLine characters.
TShownText ShownLines(std::string_view big5);
