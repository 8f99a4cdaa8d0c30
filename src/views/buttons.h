#pragma once

#include <QRect>
#include <vector>

#include "model/commonconsts.h"
#include "platform/gui/drag.h"
#include "views/bufferedpanel.h"

class TButtonListener;
class TFlatGroup;
class TMotive;
class TUMotiveCanvas;

// The face colour of the program's own controls and forms (red 212, green 208,
// blue 200).
inline constexpr TColor FACE_COLOR = 13160660;

// Draws a bevelled push button with one glyph into the bitmap, over the area:
// raised, or down (sunken, the glyph one pixel lower and further right).
// drawMode 0 copies the glyph opaquely, 1 masked (white shows the face), any
// other value draws no glyph.
void DrawButtonFace(TBitmap& bitmap, const QRect& area, const TGlyphRect& glyph, bool down, std::uint8_t drawMode,
                    TColor lightColour, TColor darkColour);

// A bevelled push button with one glyph. It draws itself sunken while a mouse
// button is held on it and tells its listener when the button is released.
class TRealButton : public TCommonBufferedPanel
{
public:
    // drawMode as DrawButtonFace's. A sticky button stays down after the
    // release until its owner sets it up again. The glyph serves the enabled
    // and the disabled look.
    TRealButton(QWidget* owner, const TGlyphRect& glyph, std::uint8_t drawMode, bool sticky);
    TRealButton(QWidget* owner, const TGlyphRect& glyph, const TGlyphRect& disabledGlyph, std::uint8_t drawMode,
                bool sticky);

    void DrawPicture() override;
    // Draws the button's picture, at its own size, into the bitmap at (x, y).
    void DrawTo(TBitmap& bitmap, int x, int y);
    // Stores the state; a button already placed on a control repaints.
    void SetDown(bool flag);
    bool IsDown() const { return down; }
    // The glyph's width and 3 pixels on either side.
    int GetButtonWidth() const { return glyph.Width() + 6; }

    // Mouse handlers: any mouse button.
    void HandleMouseDown();
    void HandleMouseUp();

    // Told on release; not owned; the owner sets it.
    TButtonListener* listener = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TGlyphRect glyph;
    TGlyphRect disabledGlyph;
    bool down = false;
    bool sticky;
    std::uint8_t drawMode;
    TColor lightColour = clWhite;
    TColor darkColour = clGray;
};

// A push button that is no control of its own, with the look of a
// TRealButton whose glyph is copied opaquely: its owner draws it into its own
// picture, finds it under the pointer and presses it.
class TDrawnButton
{
public:
    // The area in the owner's picture; the light colour of the raised edge.
    TDrawnButton(const QRect& area, const TGlyphRect& glyph, const TGlyphRect& disabledGlyph, TColor lightColour);

    void DrawTo(TBitmap& bitmap) const;
    bool Contains(int x, int y) const { return area.contains(x, y); }
    // These only store: the owner repaints.
    void SetEnabled(bool flag) { enabled = flag; }
    void SetDown(bool flag) { down = flag; }
    bool IsEnabled() const { return enabled; }
    bool IsDown() const { return down; }

private:
    QRect area;
    TGlyphRect glyph;
    TGlyphRect disabledGlyph;
    TColor lightColour;
    bool enabled = true;
    bool down = false;
};

// Which look the second glyph of a flat button gives.
enum class TSecondGlyph { DISABLED, DOWN };

// A flat tool button: a plain face with its glyph, raised while the pointer
// was last over it among the buttons of its group, sunken while pressed. A
// flat button joins a group right after construction.
class TFlatButton : public TCommonBufferedPanel
{
public:
    // The glyph serves the normal, disabled and down looks.
    TFlatButton(QWidget* owner, const TGlyphRect& glyph);
    // The second glyph gives the disabled look (the first the normal and
    // down looks) or the down look (the first the normal and disabled ones).
    TFlatButton(QWidget* owner, const TGlyphRect& glyph, const TGlyphRect& second, TSecondGlyph kind);

    void DrawPicture() override;
    void SetGroup(TFlatGroup* newGroup);
    // These store and repaint at once.
    void ClearHover();
    void SetChecked(bool flag);
    void SetGlyph(const TGlyphRect& glyph);
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }
    bool IsChecked() const { return latched; }

    // Mouse handlers; a press or release with the right or middle button
    // held is ignored.
    void HandleMouseMove();
    void HandleMouseDown(Qt::MouseButtons buttons);
    void HandleMouseUp(Qt::MouseButtons buttons);

    // Told on press and on release; not owned; the owner sets them.
    TButtonListener* downListener = nullptr;
    TButtonListener* upListener = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TFlatGroup* group = nullptr;
    TGlyphRect normalGlyph;
    TGlyphRect disabledGlyph;
    TGlyphRect downGlyph;
    bool latched = false;
    bool hovered = false;
    bool pressed = false;
};

// A flat button with a number its listener tells it apart by.
class TFlatButtonWithID : public TFlatButton
{
public:
    TFlatButtonWithID(QWidget* owner, int id, const TGlyphRect& glyph);
    TFlatButtonWithID(QWidget* owner, int id, const TGlyphRect& glyph, const TGlyphRect& second, TSecondGlyph kind);

    const int id;
};

// Keeps at most one of its flat buttons looking hovered; owns none of them.
class TFlatGroup
{
public:
    void Add(TFlatButton* button) { buttons.push_back(button); }
    // Clears the hover look of every button but the given one.
    void ClearOtherHovers(TFlatButton* button);

private:
    std::vector<TFlatButton*> buttons;
};

// The grip beside a motive canvas by which its motive is dragged. A press of
// the left button starts the drag at once with the handle as its source; a drop target takes
// the motive with GetDraggedMotive.
class TDragged : public TCommonBufferedPanel, public TDropTarget
{
public:
    explicit TDragged(QWidget* owner, TUMotiveCanvas* canvas = nullptr);

    static int GetHandleWidth() { return 11; }
    void DrawPicture() override;

    // The handle takes only itself, so the pointer shows acceptance while it
    // is still over the handle.
    bool DragOver(QWidget* source, QPoint point) override;
    void DragDrop(QWidget* source, QPoint point) override;

    // The editable canvas whose motive the handle carries; not owned.
    TUMotiveCanvas* canvas;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The motive a drag carries: the motive of the canvas of a drag handle; null
// for any other source or a handle without a canvas.
TMotive* GetDraggedMotive(QWidget* source);
