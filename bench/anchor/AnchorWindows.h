#pragma once
// The anchor of the benchmarks: the program's three windows with the same
// widgets, places, texts and fonts, made straight from Qt Widgets with
// nothing of Morvane in between. What Morvane costs beyond this is its own.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <memory>

QFont AnchorFont(int pixelHeight, bool bold = false, bool italic = false);

struct AnchorMainWindow {
    AnchorMainWindow();
    std::unique_ptr<QWidget> Window;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QTextEdit* RichEdit1;
};

struct AnchorToolWindow {
    AnchorToolWindow();
    std::unique_ptr<QWidget> Window;
    QComboBox* CBFormSelect;
    QListWidget* LBComponentSelect;
    QStatusBar* StatusBar1;
    QGroupBox* GBFontStyle;
    QGroupBox* GBComponentPos;
    QRadioButton* RBBlod;
    QRadioButton* RBItalic;
    QRadioButton* RBNormal;
    QComboBox* CBSize;
    QToolButton* btnComponentLeft;
    QToolButton* btnComponentRight;
    QLineEdit* edComponentShift;
    QPushButton* btnSave;
    QPushButton* btnLoad;
};

struct AnchorSampleWindow {
    AnchorSampleWindow();
    std::unique_ptr<QWidget> Window;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QListWidget* ListBox1;
};

// Qt's application object as the anchor program sets it up.
void SetUpAnchorApplication();
