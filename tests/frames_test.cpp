// The frames of the program's controls as their windows show them at the
// usual scale factors, fractional ones too: a probe in a child process (the
// factor has to be set before Qt starts) writes each control's picture in
// device pixels, and each of its four edges must show a line in the frame's
// colour.

#include "support/ProcessRun.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A "key=value" line of the probe's report.
QString Value(const std::string& report, const QString& key) {
    for (const QString& line : QString::fromStdString(report).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
    return {};
}

int Distance(QRgb a, QColor b) {
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

enum class TEdge { Top, Right, Bottom, Left };

const char* NameOf(TEdge edge) {
    switch (edge) {
    case TEdge::Top: return "top";
    case TEdge::Right: return "right";
    case TEdge::Bottom: return "bottom";
    case TEdge::Left: return "left";
    }
    return "";
}

// The share of the edge's length, its corners left out, over which the line
// that many device pixels in from the edge stands out from the window's and
// the base colour: a frame's line is darker or lighter than both.
double LineShare(const QImage& image, TEdge edge, int depth, int corner, QColor window, QColor base) {
    bool across = edge == TEdge::Top || edge == TEdge::Bottom;
    int length = across ? image.width() : image.height();
    int framed = 0, counted = 0;
    for (int along = corner; along < length - corner; ++along, ++counted) {
        int x = across ? along : edge == TEdge::Left ? depth : image.width() - 1 - depth;
        int y = !across ? along : edge == TEdge::Top ? depth : image.height() - 1 - depth;
        QRgb pixel = image.pixel(x, y);
        if (Distance(pixel, window) >= 24 && Distance(pixel, base) >= 24) ++framed;
    }
    return counted ? double(framed) / counted : 0;
}

// At each factor, the edit, memo and rich edit, the list boxes, a combo box
// and the group boxes' etched frames, each cut from its window's picture:
// which device pixels a line falls on at a fractional factor depends on the
// control's place in its window. A frame is at most two layout pixels wide,
// and the control may cover its outermost device pixel only in part, so the
// line is looked for within the device pixels of those two and one more.
TEST(FrameTest, EveryFramedControlShowsAllFourEdgesAtEachScaleFactor) {
    const char* scales[] = {"1", "1.25", "1.5", "1.75", "2"};
    const QStringList controls = {
        QStringLiteral("Form1.RichEdit1"),
        QStringLiteral("Form1.Edit1"),
        QStringLiteral("Form3.Memo1"),
        QStringLiteral("Form3.ListBox1"),
        QStringLiteral("ComponentChangeForm.CBFormSelect"),
        QStringLiteral("ComponentChangeForm.LBComponentSelect"),
        QStringLiteral("ComponentChangeForm.edComponentShift"),
        QStringLiteral("ComponentChangeForm.GBFontStyle"),
        QStringLiteral("ComponentChangeForm.GBComponentPos"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1600, "height": 1200,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    for (const char* scale : scales) {
        SCOPED_TRACE(std::string("scale ") + scale);
        QString folder = dir.filePath(QStringLiteral("at-") + QString::fromLatin1(scale));
        ASSERT_TRUE(QDir().mkpath(folder));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        QProcess child;
        child.setProcessEnvironment(env);
        TProcessRun run = RunToEnd(child, QStringLiteral(MORVANE_FRAME_PROBE), QStringList{folder} + controls);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        double ratio = std::atof(scale);
        ASSERT_EQ(Value(run.Out, QStringLiteral("ratio")).toDouble(), ratio) << run.Out;
        QColor window(Value(run.Out, QStringLiteral("window"))), base(Value(run.Out, QStringLiteral("base")));
        ASSERT_TRUE(window.isValid() && base.isValid()) << run.Out;
        int band = int(std::ceil(2 * ratio)) + 1, corner = int(std::ceil(4 * ratio));
        for (const QString& control : controls) {
            QImage image(folder + QLatin1Char('/') + control + QStringLiteral(".png"));
            ASSERT_FALSE(image.isNull()) << control.toStdString();
            for (TEdge edge : {TEdge::Top, TEdge::Right, TEdge::Bottom, TEdge::Left}) {
                double best = 0;
                for (int depth = 0; depth < band; ++depth)
                    best = std::max(best, LineShare(image, edge, depth, corner, window, base));
                EXPECT_GE(best, 0.8) << control.toStdString() << ": the " << NameOf(edge) << " edge's best line "
                                     << "covers " << best << " of it";
            }
        }
    }
}

// A group box's caption stands on its frame's top line, on a ground of the
// window's colour that covers the caption and a margin of 2 pixels each side,
// and no more: the line shows on both sides of it, also where the caption
// ("Component Modify") is nearly as wide as its box, at each scale factor.
// The covered part is where the line's device pixels differ between the box
// with its caption and without.
TEST(FrameTest, AGroupBoxCaptionCoversTheTopLineOnlyForItsWidthAndMarginAtEachScaleFactor) {
    const char* scales[] = {"1", "1.25", "1.5", "1.75", "2"};
    const QStringList boxes = {QStringLiteral("ComponentChangeForm.GBFontStyle"),
                               QStringLiteral("ComponentChangeForm.GBComponentPos")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* scale : scales) {
        SCOPED_TRACE(std::string("scale ") + scale);
        QString folder = dir.filePath(QStringLiteral("at-") + QString::fromLatin1(scale));
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList arguments{folder};
        // With the caption first: the picture without it clears it.
        for (const QString& box : boxes) arguments << box + QStringLiteral("+caption") << box;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        QProcess child;
        child.setProcessEnvironment(env);
        TProcessRun run = RunToEnd(child, QStringLiteral(MORVANE_FRAME_PROBE), arguments);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        double ratio = std::atof(scale);
        for (const QString& box : boxes) {
            SCOPED_TRACE(box.toStdString());
            QImage with(folder + QLatin1Char('/') + box + QStringLiteral("+caption.png"));
            QImage without(folder + QLatin1Char('/') + box + QStringLiteral(".png"));
            ASSERT_FALSE(with.isNull() || without.isNull());
            ASSERT_EQ(with.size(), without.size());
            int captionWidth = Value(run.Out, box + QStringLiteral("+caption.width")).toInt();
            ASSERT_GT(captionWidth, 0) << run.Out;
            // The top line: the first rows of the frame, as deep as a line of two layout pixels.
            int first = with.width(), last = -1;
            for (int y = 0; y < int(std::ceil(2 * ratio)); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) first = std::min(first, x), last = std::max(last, x);
            ASSERT_GE(last, first) << "the caption covers none of the top line";
            EXPECT_LE(last - first + 1, int(std::ceil((captionWidth + 4) * ratio)) + 1)
                << "covered from " << first << " to " << last << " for a caption " << captionWidth << " wide";
            EXPECT_GE(first, int(std::floor(4 * ratio))) << "the line shows left of the caption";
            // Right of it, before the corner's two vertical lines, at least a layout pixel of the top line.
            EXPECT_LT(last, with.width() - int(std::ceil(3 * ratio)))
                << "the line shows right of the caption; covered to " << last << " of " << with.width();
        }
    }
}

}  // namespace
