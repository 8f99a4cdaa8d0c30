#pragma once

#include <vector>

#include "model/commonconsts.h"
#include "views/bufferedpanel.h"

class TButtonListener;
class TFlatGroup;

// The face colour of the program's own controls and forms (red 212, green 208,
// blue 200).
inline constexpr TColor FACE_COLOR = 13160660;

// A bevelled push button with one glyph. It draws itself sunken while a mouse
// button is held on it and tells its listener when the button is released.
class TRealButton : public TCommonBufferedPanel
{
public:
    // drawMode 0 copies the glyph opaquely, 1 masked (white shows the face),
    // any other value draws no glyph. A sticky button stays down after the
    // release.
    TRealButton(QWidget* owner, const TGlyphRect& glyph, std::uint8_t drawMode, bool sticky);

    void Paint() override;
    // Draws the button's picture, at its own size, into the bitmap at (x, y).
    void DrawTo(TBitmap& bitmap, int x, int y);
    bool IsDown() const { return down; }

    // Told on release; not owned; the owner sets it.
    TButtonListener* listener = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void HandleMouseDown();
    void HandleMouseUp();

    TGlyphRect glyph;
    TGlyphRect disabledGlyph;
    bool down = false;
    bool sticky;
    std::uint8_t drawMode;
    TColor lightColour = clWhite;
    TColor darkColour = clGray;
};

// A flat tool button: a plain face with its glyph, raised while the pointer
// was last over it among the buttons of its group, sunken while pressed. A
// flat button joins a group right after construction.
class TFlatButton : public TCommonBufferedPanel
{
public:
    // The glyph serves the normal, disabled and down looks.
    TFlatButton(QWidget* owner, const TGlyphRect& glyph);

    void Paint() override;
    void SetGroup(TFlatGroup* newGroup);
    void ClearHover();
    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }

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
    bool hovered = false;
    bool pressed = false;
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
