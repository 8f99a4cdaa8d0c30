#pragma once

#include <string>

#include "chooser/clipmaker.h"
#include "model/commonconsts.h"

class TBitmap;
class TVariantView;

// A small toggle or push button without a window of its own: it is painted
// into the variant view's back buffer and shows its hint as the floating
// window's caption while hovered.
class TCanvasFlatButton
{
public:
    TCanvasFlatButton(TVariantView* view, int x, int y, const TGlyphRect& glyph, TBitmap* glyphBitmap,
                      std::string hintKey, bool toggle);

    void SetDown(bool flag) { down = flag; }
    bool IsDown() const { return down; }
    bool IsHovered() const { return hovered; }
    // Moves the button horizontally, keeping its width.
    void SetLeft(int x);
    const TRectWithCheck& GetArea() const { return area; }

    // These answer whether the look changed.
    bool HoverAt(int x, int y);
    bool SetHovered(bool flag);
    // Whether the press was taken: a toggle flips; a push button only goes
    // down, and pressing it while down changes nothing.
    bool PressAt(int x, int y);
    void Paint();

private:
    TGlyphRect glyph;
    bool down = false;
    bool hovered = false;
    TBitmap* glyphBitmap;
    TRectWithCheck area;
    bool toggle;
    std::string hintKey;
    TVariantView* view;
};
