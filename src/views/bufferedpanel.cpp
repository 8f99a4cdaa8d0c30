#include "views/bufferedpanel.h"

#include <memory>

#include "views/glyphdrawing.h"

namespace {

std::unique_ptr<TCustomBitmap>& ScratchHolder()
{
    static std::unique_ptr<TCustomBitmap> scratch;
    return scratch;
}

} // namespace

TCommonBufferedPanel::TCommonBufferedPanel(QWidget* owner)
    : TPaintBox(owner),
      glyphs(GetGlyphsBitmap())
{
}

TCustomBitmap& TCommonBufferedPanel::SharedScratch()
{
    auto& scratch = ScratchHolder();
    if (!scratch)
        scratch = std::make_unique<TCustomBitmap>(SCRATCH_WIDTH, SCRATCH_HEIGHT, "TCommonBufferedPanel");
    return *scratch;
}

void TCommonBufferedPanel::FreeSharedBuffer()
{
    ScratchHolder().reset();
}

void TCommonBufferedPanel::DrawGlyph(int x, int y, const TGlyphRect& glyph)
{
    PaintGlyphAt(ScratchCanvas(), x, y, glyph, *glyphs);
}

void TCommonBufferedPanel::FlushBuffer()
{
    const TRect area{0, 0, width(), height()};
    Canvas().copyMode = SRCCOPY;
    Canvas().CopyRect(area, ScratchCanvas(), area);
    ShowFront();
}
