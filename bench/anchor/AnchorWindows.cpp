/*
 * Builds three windows of plain Qt widgets at fixed pixel places, with no layout managers. Each
 * constructor makes its top-level widget through TopLevel and fills it through Place, Radio and
 * Arrow. The unique_ptr Window owns the whole tree, so the raw pointers kept beside it hold only
 * while it lives. Children take the font set on the window, unless they are given their own.
 */
#include "AnchorWindows.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>

namespace {

// The parent owns the new widget, so the caller must not free it. The place is relative to the
// parent: a child of a group box counts from the box's corner.
template <class W>
W* Place(QWidget* parent, int left, int top, int width, int height) {
    auto* w = new W(parent);
    w->setGeometry(left, top, width, height);
    return w;
}

std::unique_ptr<QWidget> TopLevel(const char* title, int left, int top, int width, int height, int pixels) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(QString::fromUtf8(title));
    w->move(left, top);
    // The widget is smaller than the numbers passed in: Form1's 347 by 217 makes 339 by 190, and
    // the children's places count within that.
    w->resize(width - 8, height - 27);
    w->setFont(AnchorFont(pixels));
    return w;
}

QRadioButton* Radio(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* r = Place<QRadioButton>(parent, left, top, width, height);
    r->setText(QString::fromUtf8(text));
    // The buttons of one parent uncheck each other, as the program's do.
    r->setAutoExclusive(true);
    return r;
}

QToolButton* Arrow(QWidget* parent, const char* glyph, int left, int top, int width, int height) {
    auto* b = Place<QToolButton>(parent, left, top, width, height);
    QImage image(QString::fromUtf8(glyph), "BMP");
    b->setIcon(QIcon(QPixmap::fromImage(image)));
    // The icon is shown at the bitmap's own size, not at the style's default icon size.
    b->setIconSize(image.size());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

QFont AnchorFont(int pixelHeight, bool bold, bool italic) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Qt tries the families in order: DejaVu Sans has no Chinese glyphs, so the main window's
    // Chinese texts fall to the UMing fonts where these are installed.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UMing CN")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void SetUpAnchorApplication() {
    // Closing the last window leaves the event loop running, so the program has to be ended some
    // other way.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mainicon.ico")));
}

AnchorMainWindow::AnchorMainWindow() : Window(TopLevel("Form1", 310, 219, 347, 217, 10)) {
    QWidget* w = Window.get();
    Label1 = Place<QLabel>(w, 20, 20, 150, 13);
    Label1->setText(QString::fromUtf8("這是測試動態原件的程式"));
    Edit1 = Place<QLineEdit>(w, 20, 46, 98, 21);
    Edit1->setText(QStringLiteral("Edit1"));
    Button1 = Place<QPushButton>(w, 20, 78, 111, 27);
    Button1->setText(QStringLiteral("Button1"));
    Button2 = Place<QPushButton>(w, 20, 156, 312, 33);
    Button2->setText(QString::fromUtf8("修改畫面的資料"));
    Button3 = Place<QPushButton>(w, 20, 124, 143, 20);
    Button3->setText(QString::fromUtf8("得到程式中Form的名稱"));
    RichEdit1 = Place<QTextEdit>(w, 176, 7, 150, 124);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFont(AnchorFont(12));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each call puts its second widget right after its first, so the chain runs from front to
    // back. Button2 comes before Button3 although it stands lower.
    QWidget::setTabOrder(Edit1, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, RichEdit1);
}

AnchorToolWindow::AnchorToolWindow()
    : Window(TopLevel("ComponentChangeForm", 739, 59, 277, 406, 10)) {
    QWidget* w = Window.get();
    CBFormSelect = Place<QComboBox>(w, 7, 11, 254, 21);
    CBFormSelect->setEditable(true);
    LBComponentSelect = Place<QListWidget>(w, 7, 39, 254, 144);
    // The place is worked out by hand: 277 by 406 makes a widget of 269 by 379, so a bar 269 wide
    // ends on the bottom edge at 361 + 18 = 379.
    StatusBar1 = Place<QStatusBar>(w, 0, 361, 269, 18);
    StatusBar1->setSizeGripEnabled(true);
    GBFontStyle = Place<QGroupBox>(w, 7, 189, 143, 130);
    GBFontStyle->setTitle(QStringLiteral("Font Style Select"));
    auto* label = Place<QLabel>(GBFontStyle, 78, 39, 53, 13);
    label->setText(QStringLiteral("Size Select"));
    auto* setting = Place<QToolButton>(GBFontStyle, 78, 93, 59, 25);
    setting->setText(QStringLiteral("Setting"));
    RBBlod = Radio(GBFontStyle, "Blod", 7, 37, 46, 14);
    RBItalic = Radio(GBFontStyle, "Italic", 7, 62, 46, 14);
    Radio(GBFontStyle, "Underline", 7, 86, 65, 14);
    Radio(GBFontStyle, "StrikeOut", 7, 111, 65, 13);
    CBSize = Place<QComboBox>(GBFontStyle, 85, 59, 39, 21);
    CBSize->setEditable(true);
    for (const char* size : {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"})
        CBSize->addItem(QString::fromLatin1(size));
    // This changes the shown text only. The first addItem made "2" the current item, and it stays
    // so until setCurrentIndex is called, as AnchorEditor does.
    CBSize->setEditText(QStringLiteral("8"));
    RBNormal = Radio(GBFontStyle, "Normal", 7, 13, 65, 14);
    RBNormal->setChecked(true);
    GBComponentPos = Place<QGroupBox>(w, 156, 189, 106, 130);
    GBComponentPos->setTitle(QStringLiteral("Component Modify"));
    Arrow(GBComponentPos, ":/glyphs/arrow-up.bmp", 39, 50, 30, 26);
    btnComponentLeft = Arrow(GBComponentPos, ":/glyphs/arrow-left.bmp", 7, 76, 30, 27);
    btnComponentRight = Arrow(GBComponentPos, ":/glyphs/arrow-right.bmp", 72, 76, 30, 27);
    Arrow(GBComponentPos, ":/glyphs/arrow-down.bmp", 39, 102, 30, 26);
    edComponentShift = Place<QLineEdit>(GBComponentPos, 41, 79, 25, 21);
    edComponentShift->setText(QStringLiteral("1"));
    // Checking this one leaves Normal checked, since the two have different parents.
    Radio(GBComponentPos, "Position Move", 7, 13, 91, 14)->setChecked(true);
    Radio(GBComponentPos, "Size Change", 7, 33, 91, 13);
    btnSave = Place<QPushButton>(w, 8, 328, 121, 25);
    btnSave->setText(QStringLiteral("Save"));
    btnLoad = Place<QPushButton>(w, 136, 328, 121, 25);
    btnLoad->setText(QStringLiteral("Load"));
}

AnchorSampleWindow::AnchorSampleWindow() : Window(TopLevel("Form3", 621, 349, 381, 360, 11)) {
    QWidget* w = Window.get();
    Label1 = Place<QLabel>(w, 232, 16, 129, 65);
    Label1->setText(QStringLiteral("Label1"));
    Memo1 = Place<QPlainTextEdit>(w, 16, 16, 209, 217);
    Memo1->setPlainText(QStringLiteral("Memo1"));
    Button1 = Place<QPushButton>(w, 240, 224, 129, 105);
    Button1->setText(QStringLiteral("Button1"));
    ListBox1 = Place<QListWidget>(w, 16, 240, 209, 89);
    // AnchorEditor copies these names into its list when it is made, so they must be set before
    // that.
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
}
