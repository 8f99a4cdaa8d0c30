#pragma once

#include <QImage>
#include <QWidget>

#include "platform/gui/canvas.h"

// A control that draws itself: DrawPicture draws the whole control at once
// into its front image (usually by way of a shared scratch image) and shows
// it; Qt's paint event only shows the front image.
//
// A control keeps a front image only while it can be seen. Paint draws at
// once when the control is in sight; a control that is hidden, or shown but
// wholly outside its parents (a cell of a long strip scrolled away), only
// notes that its picture is stale and gives up its image. It draws when it
// comes into sight (shown, resized, or scrolled into view) and whenever its
// pixels are read through Canvas or FrontImage, so a reader always sees the
// current picture. A control that goes out of sight gives up its image when
// it is hidden, when it is asked to paint, or when a control is next shown
// on the screen after another took an image.
//
// While a TDeferredPaints lives, a control in sight draws nothing when asked
// to: it notes that its picture is stale and asks Qt for a paint, so that a
// rebuild of many controls draws each of them once, in the one paint pass
// that follows it.
class TPaintBox : public QWidget
{
public:
    class TDeferredPaints
    {
    public:
        TDeferredPaints() { ++deferring; }
        ~TDeferredPaints() { --deferring; }
        TDeferredPaints(const TDeferredPaints&) = delete;
        TDeferredPaints& operator=(const TDeferredPaints&) = delete;
    };

    explicit TPaintBox(QWidget* parent = nullptr);
    ~TPaintBox() override;

    // The control's own picture, as large as the control, drawn first when
    // it is stale.
    TCanvas& Canvas();
    const QImage& FrontImage() const;

    // Brings the picture up to date with the control's state.
    void Paint();
    // Whether any of the control shows inside its window: shown, and not
    // wholly outside one of its parents.
    bool IsInSight() const;
    // Whether the control holds a front image now.
    bool HoldsFrontImage() const { return !front.isNull(); }

protected:
    // Draws the whole control into the front image (DrawingCanvas) and
    // shows it.
    virtual void DrawPicture() = 0;
    // The front image's canvas for DrawPicture: as large as the control,
    // never drawn first.
    TCanvas& DrawingCanvas();
    // Shows the front image at once.
    void ShowFront();
    // Shows the part of the front image that changed, at once: straight
    // into the window's backing store where nothing draws over it.
    void ShowFront(const TRect& area);
    void paintEvent(QPaintEvent* event) override;
    // A control enabled or disabled, itself or by a parent, draws again in
    // the paint that Qt asks for: its picture may show the state (a
    // button's greyed glyph).
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Draws the picture now, as it is out of sight of the screen when
    // quiet is set.
    void DrawNow(bool quiet);
    void ReleaseFront();
    // Copies the part of the front image into the window's backing store
    // and shows it there, without a paint event; false when something else
    // may draw over the part, or the store cannot take it as it is.
    bool ShowPartInStore(const QRect& part);
    // Gives up the images of the controls other than keep that are shown
    // but out of sight.
    static void ReleaseOutOfSight(const TPaintBox* keep);
    QSize FrontSize() const;
    bool IsStale() const;

    static inline int deferring = 0;

    QImage front;
    TCanvas frontCanvas;
    bool showing = false;
    bool painting = false;
    bool drawing = false;
    // The picture does not show the control's state (or there is none).
    bool stale = true;
    // Listed among the controls that hold an image.
    bool listed = false;
};
