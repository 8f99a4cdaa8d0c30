#pragma once

#include "views/bufferedpanel.h"

// The smallest buffered panel: it shows one glyph of the sheet.
class THintPanel : public TCommonBufferedPanel
{
public:
    THintPanel(QWidget* owner, int left, int top, int right, int bottom);

    // Shows another glyph at once.
    void SetGlyph(int left, int top, int right, int bottom);
    // The size of the block a glyph copy draws: one less than the inclusive
    // rectangle each way.
    int GetGlyphWidth() const;
    int GetGlyphHeight() const;

    void DrawPicture() override;

private:
    TGlyphRect glyph;
};
