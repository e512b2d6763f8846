// The icons that the desktop's icon theme shows are the program's own icon:
// the 32 x 32 one pixel for pixel, every other size the same shapes in the same
// colours.

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

QImage ThemeIcon(int size) {
    return QImage(QStringLiteral(MORVANE_SOURCE_DIR "/resources/icons/hicolor/%1x%1/apps/morvane.png").arg(size));
}

TEST(ThemeIconsTest, ThirtyTwoPixelIconIsTheProgramsIconInsideItsFrame) {
    QImage program(QStringLiteral(":/icons/mainicon.ico"));
    QImage theme = ThemeIcon(32);
    ASSERT_EQ(program.size(), QSize(32, 32));
    ASSERT_EQ(theme.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inFrame = x >= 2 && x < 30 && y >= 3 && y < 29;
            QColor shown = theme.pixelColor(x, y);
            // Around the frame the theme's icon is clear, for any background.
            EXPECT_EQ(shown.alpha(), inFrame ? 255 : 0) << x << "," << y;
            if (inFrame) {
                EXPECT_EQ(shown.rgb(), program.pixelColor(x, y).rgb()) << x << "," << y;
            }
        }
}

TEST(ThemeIconsTest, EverySizeShowsTheSameShapes) {
    // Points well inside each shape, in the units of the 32 x 32 picture.
    const struct {
        const char* What;
        double X, Y;
        QRgb Colour;
    } points[] = {
        {"the title bar", 16, 6.5, qRgb(255, 0, 0)},
        {"the client area", 5, 24, qRgb(0, 0, 255)},
        {"the arrow's shaft", 11, 19, qRgb(255, 255, 255)},
        {"the arrow's head", 19.5, 19, qRgb(255, 255, 255)},
        {"the margin", 1, 1, qRgba(0, 0, 0, 0)},
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImage icon = ThemeIcon(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        for (const auto& point : points) {
            QRgb shown = icon.pixel(int(point.X * size / 32), int(point.Y * size / 32));
            EXPECT_EQ(qAlpha(shown) == 0 ? qRgba(0, 0, 0, 0) : shown, point.Colour) << point.What;
        }
    }
}

}  // namespace
