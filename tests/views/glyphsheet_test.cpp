/*
 * Checks the glyph rectangles gathered from the shared constants against the bitmap glyphs.bmp.
 * The fixture loads the sheet once for the whole suite, and the tests read it without changing it.
 * One test compares its size, another walks the gathered list pixel by pixel, and the last writes
 * a fourfold PNG and reads it back. A glyph missing from the list is not checked, so a new glyph
 * constant needs its own entry there.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <vector>

#include "model/commonconsts.h"
#include "platform/gui/bitmap.h"

namespace {

struct TNamedGlyph
{
    std::string name;
    TGlyphRect rect;
};

void Add(std::vector<TNamedGlyph>& all, const char* name, const TGlyphRect& rect)
{
    all.push_back({name, rect});
}

// Adds one entry per element, so that a failure trace shows the index, as in
// GLYPH_HEAD_STEM_UP[2]. The type of the constant picks the overload, which lets ADD serve single
// rectangles and arrays alike.
template <std::size_t N>
void Add(std::vector<TNamedGlyph>& all, const char* name, const std::array<TGlyphRect, N>& group)
{
    for (std::size_t i = 0; i < N; ++i)
        all.push_back({std::string(name) + "[" + std::to_string(i) + "]", group[i]});
}

#define ADD(group) Add(all, #group, group)

std::vector<TNamedGlyph> AllGlyphs()
{
    std::vector<TNamedGlyph> all;
    ADD(GLYPH_STAFF_HEAD);
    ADD(GLYPH_SHARP);
    ADD(GLYPH_FLAT);
    ADD(GLYPH_DOUBLE_SHARP);
    ADD(GLYPH_NATURAL);
    ADD(GLYPH_DOT);
    ADD(GLYPH_HEAD_LONG);
    ADD(GLYPH_HEAD_STEM_UP);
    ADD(GLYPH_HEAD_STEM_DOWN);
    ADD(GLYPH_STEM);
    ADD(GLYPH_STEM_FLAGS);
    ADD(GLYPH_RESTS);
    ADD(GLYPH_CHORD_DEGREE);
    ADD(GLYPH_CHORD_K);
    ADD(GLYPH_CHORD_SIXTH_FORM);
    ADD(GLYPH_CHORD_FIGURE);
    ADD(GLYPH_CHORD_FIGURE_SMALL);
    ADD(GLYPH_DURATION);
    ADD(GLYPH_DEGREE_LABEL);
    ADD(GLYPH_TOOLBAR);
    ADD(GLYPH_INSTRUMENT_SET);
    ADD(GLYPH_INSTRUMENT_EDITOR);
    ADD(GLYPH_TOOL_PANEL);
    ADD(GLYPH_NOTE_MODES);
    ADD(GLYPH_RHYTHM_MODES);
    ADD(GLYPH_CHORD_MODES);
    ADD(GLYPH_UPBEAT_TYPES);
    ADD(GLYPH_RESULT_ROW);
    ADD(GLYPH_CHOOSER_BAR);
    ADD(GLYPH_PANEL_MARK);
    ADD(GLYPH_LEVEL_BOXES);
    ADD(GLYPH_HISTORY);
    ADD(GLYPH_PLAY_PANEL);
    ADD(GLYPH_CANVAS_BUTTONS);
    ADD(GLYPH_CHOOSER_COLUMNS);
    ADD(GLYPH_CHOOSER_MENUS);
    ADD(GLYPH_PIANO_ROLL);
    return all;
}

#undef ADD

const std::string SHEET_PATH = std::string(MORVANE_PROGRAM_DIR) + "/glyphs.bmp";

class GlyphSheet : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sheet = new TBitmap;
        sheet->LoadFromFile(SHEET_PATH);
    }
    static void TearDownTestSuite()
    {
        delete sheet;
        sheet = nullptr;
    }

    static TBitmap* sheet;
};

TBitmap* GlyphSheet::sheet = nullptr;

} // namespace

TEST_F(GlyphSheet, IsAtLeastAsLargeAsTheTableNeeds)
{
    EXPECT_GE(sheet->Width(), GLYPH_SHEET_WIDTH);
    EXPECT_GE(sheet->Height(), GLYPH_SHEET_HEIGHT);
}

TEST_F(GlyphSheet, EveryGlyphHoldsInkAndKeepsItsLastRowAndColumnWhite)
{
    const TCanvas& canvas = sheet->Canvas();
    for (const TNamedGlyph& glyph : AllGlyphs()) {
        SCOPED_TRACE(glyph.name);
        const TGlyphRect& rect = glyph.rect;
        int ink = 0;
        // Right and bottom are left out here: a rectangle with left 10 and right 15 is searched
        // for ink at x 10 to 14, while column 15 has to be white.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                ink += canvas.GetPixel(x, y) != clWhite;
        EXPECT_GT(ink, 0);
        for (int x = rect.left; x <= rect.right; ++x)
            EXPECT_EQ(canvas.GetPixel(x, rect.bottom), clWhite) << "x " << x;
        for (int y = rect.top; y <= rect.bottom; ++y)
            EXPECT_EQ(canvas.GetPixel(rect.right, y), clWhite) << "y " << y;
    }
}

// The whole sheet four times enlarged, for a person to look at.
TEST_F(GlyphSheet, IsWrittenEnlargedForViewing)
{
    const QImage& image = sheet->Canvas().Image();
    // FastTransformation repeats pixels instead of blending them, which the exact colour
    // comparison below depends on.
    const QImage large =
        image.scaled(image.width() * 4, image.height() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const std::string path = std::string(MORVANE_BUILD_DIR) + "/glyphs-4x.png";
    ASSERT_TRUE(large.save(QString::fromStdString(path), "PNG"));
    // Read back, each pixel of the sheet is a block of four by four.
    const QImage written(QString::fromStdString(path));
    // Ends the test on a wrong size, since the loops below would otherwise read pixels outside a
    // smaller or unreadable image.
    ASSERT_EQ(written.size(), image.size() * 4);
    int dark = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 5) {
            const QRgb pixel = image.pixel(x, y);
            // The first and the last pixel of a block are compared: sheet pixel (5, 7) must appear
            // at (20, 28) and at (23, 31).
            ASSERT_EQ(written.pixel(4 * x, 4 * y), pixel) << x << "," << y;
            ASSERT_EQ(written.pixel(4 * x + 3, 4 * y + 3), pixel) << x << "," << y;
            if (qGray(pixel) < 128)
                ++dark;
        }
    }
    EXPECT_GT(dark, 100) << "the sheet holds drawn glyphs";
}
