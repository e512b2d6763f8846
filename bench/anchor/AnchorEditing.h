#pragma once
// The anchor's editing: what the tool window's controls do to the sample
// window, written straight in Qt Widgets. A pick in the list selects a
// control of the sample window, rings it and tells where it is; the arrows
// move it; the style buttons and the size box set its font.

#include "AnchorWindows.h"

#include <QWidget>

#include <array>

// The ring around the selected control: four strips in the highlight colour,
// so that a move repaints the strips and what they uncover, nothing more.
class AnchorRing {
public:
    static constexpr int kWidth = 2;
    explicit AnchorRing(QWidget* parent);
    void Follow(const QWidget& control);

private:
    std::array<QWidget*, 4> strips_;
};

class AnchorEditor {
public:
    AnchorEditor(AnchorToolWindow& tool, AnchorSampleWindow& sample);
    QWidget* Selected() const { return selected_; }
    int FontSize() const { return size_; }

private:
    void Select(int row);
    void Move(int by);
    void SetStyle(bool bold, bool italic);
    void SetSize(const QString& text);

    AnchorToolWindow& tool_;
    AnchorSampleWindow& sample_;
    AnchorRing ring_;
    QWidget* selected_ = nullptr;
    int size_ = 8;
};
