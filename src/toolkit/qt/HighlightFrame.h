#pragma once
// The frame around the highlighted control: two pixels wide in the palette's
// highlight colour, just outside the control's widget and above its siblings.
// It is no control and no part of any window's design: mouse and keys pass
// through it, it takes no focus, and screen readers do not list it (Qt leaves
// focus frames out of the accessibility tree).

#include <QFocusFrame>

class THighlightFrame : public QFocusFrame {
public:
    static constexpr int kWidth = 2;
    using QFocusFrame::QFocusFrame;

    // Stands around the widget, in its parent, and shows.
    void Follow(const QWidget& widget);

private:
    // Whether a widget among the frame's siblings stands above it.
    bool SiblingAbove() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A widget made later among the control's siblings would stand above the frame.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
