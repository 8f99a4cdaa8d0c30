#pragma once

#include <QImage>
#include <initializer_list>
#include <string>

#include "model/chords.h"
#include "model/motives.h"
#include "platform/gui/canvas.h"
#include "views/glyphdrawing.h"

// A note of a test motive: time, staff step, duration, and whether it is
// the raised seventh of a minor key or lies outside its chord.
struct TTestNote
{
    int time;
    int pitch;
    short duration;
    bool sharp = false;
    bool outsideChord = false;
};

inline TMotive MakeMotive(int sign, bool minor, int beats, int beatValue, short upbeat,
                          std::initializer_list<TTestNote> notes)
{
    TMotive motive(TKey(sign, minor), TMeasure(beats, beatValue), upbeat);
    for (const TTestNote& n : notes) {
        TNote note(n.time, n.pitch, n.duration);
        note.isSharp = n.sharp;
        note.isChordNote = !n.outsideChord;
        motive.notes.push_back(note);
    }
    return motive;
}

// Whether the picture holds the block that an opaque copy of the glyph
// draws with its top-left corner at (x, y).
inline bool ShowsGlyph(const TCanvas& canvas, int x, int y, const TGlyphRect& glyph)
{
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    for (int dy = 0; dy < glyph.Height() - 1; ++dy)
        for (int dx = 0; dx < glyph.Width() - 1; ++dx)
            if (canvas.GetPixel(x + dx, y + dy) != sheet.GetPixel(glyph.left + dx, glyph.top + dy))
                return false;
    return true;
}

// The same for a note head, whose corners at the stem's foot (top right for
// stems up, bottom left for stems down) the stem covers.
inline bool ShowsHead(const TCanvas& canvas, int x, int y, const TGlyphRect& glyph)
{
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    const int last = glyph.Width() - 2;
    for (int dy = 0; dy < glyph.Height() - 1; ++dy)
        for (int dx = 0; dx < glyph.Width() - 1; ++dx) {
            const bool stemFoot = (dx == last && dy == 0) || (dx == 0 && dy == glyph.Height() - 2);
            if (!stemFoot && canvas.GetPixel(x + dx, y + dy) != sheet.GetPixel(glyph.left + dx, glyph.top + dy))
                return false;
        }
    return true;
}

// Whether every dark pixel of the glyph is dark at its place after a masked
// copy to (x, y): the background may show through the white ones.
inline bool ShowsInkOf(const TCanvas& canvas, int x, int y, const TGlyphRect& glyph)
{
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    int inked = 0;
    for (int dy = 0; dy < glyph.Height() - 1; ++dy)
        for (int dx = 0; dx < glyph.Width() - 1; ++dx) {
            const TColor source = sheet.GetPixel(glyph.left + dx, glyph.top + dy);
            if (source != clBlack)
                continue;
            ++inked;
            if (canvas.GetPixel(x + dx, y + dy) != clBlack)
                return false;
        }
    return inked > 0;
}

// Writes the picture enlarged for viewing into the build folder.
inline void WriteScreenshot(const QImage& image, const std::string& name, int scale = 3)
{
    image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QString::fromStdString(std::string(MORVANE_BUILD_DIR) + "/" + name + ".png"));
}
