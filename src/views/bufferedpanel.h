#pragma once

#include <memory>

#include "model/commonconsts.h"
#include "platform/gui/paintbox.h"
#include "views/resources.h"

// The base of the program's own small controls. Every one of them draws its
// whole picture into one shared 400 x 200 scratch bitmap, from the top-left
// corner, and copies its own rectangle of it to its front image at once.
class TCommonBufferedPanel : public TPaintBox
{
public:
    static constexpr int SCRATCH_WIDTH = 400;
    static constexpr int SCRATCH_HEIGHT = 200;

    explicit TCommonBufferedPanel(QWidget* owner);

    // Draws the whole control into the scratch bitmap and ends with
    // FlushBuffer.
    void DrawPicture() override = 0;

    // The shared scratch bitmap, made on first use.
    static TCustomBitmap& SharedScratch();
    static void FreeSharedBuffer();
    // Grows the scratch bitmap when a control larger than it is about to
    // draw; it never shrinks.
    static void ReserveScratch(int width, int height);

protected:
    // Copies the glyph opaquely onto the scratch canvas at (x, y).
    void DrawGlyph(int x, int y, const TGlyphRect& glyph);
    // Copies (0, 0, Width, Height) of the scratch canvas to the front image
    // and shows it.
    void FlushBuffer();

    // The canvas of the shared scratch bitmap.
    static TCanvas& ScratchCanvas() { return SharedScratch().Canvas(); }

    // The glyph sheet, taken at construction.
    TBitmap* glyphs;
};

// A control with a back buffer of its own, made when the owner first sizes
// it; the subclass paints from it itself.
class TDblBufferedPanel : public TPaintBox
{
public:
    explicit TDblBufferedPanel(QWidget* owner);

    void DrawPicture() override = 0;

    void ResizeBackBuffer(int width, int height, const std::string& name);
    void CreateBackBuffer(int width, int height, const std::string& name);
    void FreeBackBuffer();
    TCustomBitmap* GetBackBuffer() { return backBuffer.get(); }

protected:
    // Copies the glyph onto the back buffer so that its white pixels leave
    // the background as it was.
    void DrawGlyphTransparent(int x, int y, const TGlyphRect& glyph);

    std::unique_ptr<TCustomBitmap> backBuffer;
    // The back buffer's canvas; null while there is no back buffer.
    TCanvas* backCanvas = nullptr;
    TBitmap* glyphs;
};
