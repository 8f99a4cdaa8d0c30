/*
 * Keeps the pressed and hovered state of a small painted button and draws it into the view's back
 * canvas. The hover and press methods only change flags and the floating form's caption; they
 * return true when the look changed, and the change becomes visible with the next Paint. Hit tests
 * and painting share one inclusive area, so both follow when the button is moved.
 */
#include "chooser/canvasflatbutton.h"

#include "chooser/variantview.h"
#include "views/glyphdrawing.h"

namespace {

constexpr int BORDER = 3;
constexpr TColor FRAME_COLOUR = 14935011;
constexpr const char* MOTIVE_EDITOR = "motive editor";

} // namespace

// Both ends of the area are inclusive, hence the minus one: a glyph 16 wide at x 10 with a border
// of 3 on each side spans 10 to 31, which is 22 pixels.
TCanvasFlatButton::TCanvasFlatButton(TVariantView* view, int x, int y, const TGlyphRect& glyph, TBitmap* glyphBitmap,
                                     std::string hintKey, bool toggle)
    : glyph(glyph),
      glyphBitmap(glyphBitmap),
      area{x, y, x + GetRectWidth(glyph) + 2 * BORDER - 1, y + GetRectHeight(glyph) + 2 * BORDER - 1},
      toggle(toggle),
      hintKey(std::move(hintKey)),
      view(view)
{}

void TCanvasFlatButton::SetLeft(int x)
{
    const int width = area.right - area.left;
    area.left = x;
    area.right = x + width;
}

bool TCanvasFlatButton::HoverAt(int x, int y)
{
    const bool inside = area.Contains(x, y);
    if (inside == hovered)
        return false;
    hovered = inside;
    view->GetBaseService()->SetFloatingFormCaption(inside ? hintKey : MOTIVE_EDITOR);
    return true;
}

bool TCanvasFlatButton::SetHovered(bool flag)
{
    // Turning the hover on here leaves the caption alone; only turning it off restores the default
    // one.
    if (flag == hovered)
        return false;
    hovered = flag;
    if (!flag)
        view->GetBaseService()->SetFloatingFormCaption(MOTIVE_EDITOR);
    return true;
}

bool TCanvasFlatButton::PressAt(int x, int y)
{
    if (!area.Contains(x, y))
        return false;
    if (toggle) {
        down = !down;
        return true;
    }
    if (down)
        return false;
    down = true;
    return true;
}

void TCanvasFlatButton::Paint()
{
    TCanvas* canvas = view->GetBackCanvas();
    if (canvas == nullptr)
        return;
    const int width = area.right - area.left + 1;
    const int height = area.bottom - area.top + 1;
    int offset = BORDER;
    if (down) {
        DrawBevelBox(*canvas, clWhite, clGray, FRAME_COLOUR, area.left, area.top, width, height);
        offset = BORDER + 1;
    } else if (hovered) {
        DrawBevelBox(*canvas, clWhite, FRAME_COLOUR, clGray, area.left, area.top, width, height);
    }
    if (glyphBitmap != nullptr)
        PaintGlyph(*canvas, *glyphBitmap, glyph, area.left + offset, area.top + offset);
}
