/*
 * Keeps one glyph rectangle and draws it at the panel's top left corner, and a new rectangle is
 * painted as soon as it is set.
 */
#include "views/hintpanel.h"

#include "views/glyphdrawing.h"

THintPanel::THintPanel(QWidget* owner, int left, int top, int right, int bottom)
    : TCommonBufferedPanel(owner),
      glyph{left, top, right, bottom}
{}

void THintPanel::SetGlyph(int left, int top, int right, int bottom)
{
    glyph = {left, top, right, bottom};
    Paint();
}

int THintPanel::GetGlyphWidth() const
{
    // A glyph from column 10 to 29 is 20 columns wide, so this answers 19.
    return GetRectWidth(glyph) - 1;
}

int THintPanel::GetGlyphHeight() const
{
    return GetRectHeight(glyph) - 1;
}

void THintPanel::DrawPicture()
{
    DrawGlyph(0, 0, glyph);
    FlushBuffer();
}
