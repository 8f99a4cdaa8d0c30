/*
 * Paints controls off screen before they are shown. Controls of the first base share one scratch
 * bitmap, so a picture survives there only until the next control draws, and FlushBuffer has to
 * follow the drawing directly. The second base gives each control a bitmap of its own, with
 * backCanvas set and cleared together with it.
 */
#include "views/bufferedpanel.h"

#include <algorithm>

#include "views/glyphdrawing.h"

namespace {

std::unique_ptr<TCustomBitmap>& ScratchHolder()
{
    // Holding a pointer lets FreeSharedBuffer drop the bitmap; the next SharedScratch call then
    // makes a new one at the default size.
    static std::unique_ptr<TCustomBitmap> scratch;
    return scratch;
}

} // namespace

TCommonBufferedPanel::TCommonBufferedPanel(QWidget* owner) : TPaintBox(owner), glyphs(GetGlyphsBitmap()) {}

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

void TCommonBufferedPanel::ReserveScratch(int width, int height)
{
    TCustomBitmap& scratch = SharedScratch();
    // Each side grows separately: asking a 400 x 200 bitmap for 500 x 100 gives 500 x 200.
    if (width > scratch.Width() || height > scratch.Height())
        scratch.SetSize(std::max(width, scratch.Width()), std::max(height, scratch.Height()));
}

void TCommonBufferedPanel::DrawGlyph(int x, int y, const TGlyphRect& glyph)
{
    PaintGlyphAt(ScratchCanvas(), x, y, glyph, *glyphs);
}

void TCommonBufferedPanel::FlushBuffer()
{
    const TRect area{0, 0, width(), height()};
    TCanvas& front = DrawingCanvas();
    front.copyMode = SRCCOPY;
    front.CopyRect(area, ScratchCanvas(), area);
    ShowFront();
}

TDblBufferedPanel::TDblBufferedPanel(QWidget* owner) : TPaintBox(owner), glyphs(GetGlyphsBitmap()) {}

void TDblBufferedPanel::ResizeBackBuffer(int width, int height, const std::string& name)
{
    // The old picture is not carried over, so the control has to paint again.
    FreeBackBuffer();
    CreateBackBuffer(width, height, name);
}

void TDblBufferedPanel::CreateBackBuffer(int width, int height, const std::string& name)
{
    backBuffer = std::make_unique<TCustomBitmap>(width, height, name);
    backCanvas = &backBuffer->Canvas();
}

void TDblBufferedPanel::FreeBackBuffer()
{
    backBuffer.reset();
    backCanvas = nullptr;
}

void TDblBufferedPanel::DrawGlyphTransparent(int x, int y, const TGlyphRect& glyph)
{
    if (backCanvas != nullptr)
        PaintGlyphMaskedAt(*backCanvas, x, y, glyph, *glyphs);
}
