// Draws the README's pictures from the program's real windows under Qt's
// offscreen platform: the three windows side by side, and the tool window
// after the steps that the README walks through. Run by scripts/screenshots.sh,
// which names the folder to write them to.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "support/Fixtures.h"
#include "support/ToolSteps.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kBorder = 3;
constexpr int kTitle = 20;

// A window's client area as the widget paints it, in a frame with a title bar
// of the classic look that the program's controls have, since the offscreen
// platform draws no frames of its own.
QImage Framed(const TForm& form) {
    QWidget* widget = WidgetOf(form);
    QImage client = widget->grab().toImage();
    QImage framed(client.width() + 2 * kBorder, client.height() + kTitle + 2 * kBorder, QImage::Format_RGB32);
    framed.fill(QColor(192, 192, 192));
    QPainter painter(&framed);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, 0, framed.width() - 1, 0);
    painter.drawLine(0, 0, 0, framed.height() - 1);
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(framed.width() - 1, 0, framed.width() - 1, framed.height() - 1);
    painter.drawLine(0, framed.height() - 1, framed.width() - 1, framed.height() - 1);
    QRect title(kBorder, kBorder, client.width(), kTitle - 2);
    QLinearGradient blue(title.topLeft(), title.topRight());
    blue.setColorAt(0, QColor(0, 0, 128));
    blue.setColorAt(1, QColor(16, 132, 208));
    painter.fillRect(title, blue);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, widget->windowTitle());
    painter.drawImage(kBorder, kBorder + kTitle, client);
    return framed;
}

// Windows in a row, top-aligned, on a desktop's colour.
QImage OnDesktop(const std::vector<QImage>& windows) {
    constexpr int kMargin = 16;
    int width = kMargin, height = 0;
    for (const QImage& window : windows) {
        width += window.width() + kMargin;
        height = std::max(height, window.height());
    }
    QImage desktop(width, height + 2 * kMargin, QImage::Format_RGB32);
    desktop.fill(QColor(0, 128, 128));
    QPainter painter(&desktop);
    int x = kMargin;
    for (const QImage& window : windows) {
        painter.drawImage(x, kMargin, window);
        x += window.width() + kMargin;
    }
    return desktop;
}

void Write(const QImage& picture, const std::string& name) {
    const char* folder = std::getenv("MORVANE_SCREENSHOTS");
    std::string path = std::string(folder) + "/" + name;
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
    std::printf("wrote %s (%d x %d)\n", path.c_str(), picture.width(), picture.height());
}

TEST(Screenshots, TheThreeWindowsAndTheTool) {
    if (!std::getenv("MORVANE_SCREENSHOTS")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MessageBoxes boxes;
    ProgramRun run(folder.path().toStdString());

    // The main window's third button names the program and its windows.
    Click(*Form1->Button3);
    // Its second button opens the sample window and the tool. In the tool:
    // choose Form3, release the mouse over Button1, move it up by 8 pixels
    // and give its font a style.
    Pick("Form3", "Button1");
    ReplaceText(*ComponentChangeForm->edComponentShift, "8");
    Click(*ComponentChangeForm->btnComponentUp);
    Click(*ComponentChangeForm->RBBlod);
    QApplication::processEvents();
    ASSERT_EQ(Form3->Button1->Top(), 216);
    ASSERT_TRUE(boxes.Shown().empty());

    Write(OnDesktop({Framed(*Form1), Framed(*Form3), Framed(*ComponentChangeForm)}), "windows.png");
    Write(OnDesktop({Framed(*ComponentChangeForm)}), "tool.png");
}

}  // namespace
