#pragma once

#include <QImage>
#include <QWidget>

#include "platform/gui/canvas.h"

// A control that draws itself: Paint draws the whole control at once into its
// front image (usually by way of a shared scratch image) and shows it; Qt's
// paint event only shows the front image. Paint runs when the control is
// shown or resized while shown (a control shown out of sight of its window
// when it first comes into view), and whenever the control's state changes.
class TPaintBox : public QWidget
{
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The control's own picture, as large as the control.
    TCanvas& Canvas() { return frontCanvas; }
    const QImage& FrontImage() const { return front; }

    virtual void Paint() = 0;

protected:
    // Shows the front image at once.
    void ShowFront();
    // Shows the part of the front image that changed, at once.
    void ShowFront(const TRect& area);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage front;
    TCanvas frontCanvas;
    bool showing = false;
    bool painting = false;
    // Resized while hidden and not painted since.
    bool stale = false;
};
