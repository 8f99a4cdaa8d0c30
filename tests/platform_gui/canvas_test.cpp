/*
 * Draws on a 20 by 20 bitmap through its canvas and reads single pixels back. Tests often pair a
 * count of one colour over the whole bitmap with a few exact positions, which together show that
 * the right pixels changed and no others did. Pen, brush, font and copy mode are state of the
 * canvas and stay set from one call to the next, so a test sets what it needs before it draws.
 */
#include <gtest/gtest.h>

#include "platform/gui/bitmap.h"

namespace {

// The low byte is red, the next green and the third blue, so yellow is the two low bytes together.
constexpr TColor RED = 0x0000FF;
constexpr TColor BLUE = 0xFF0000;
constexpr TColor YELLOW = 0x00FFFF;

// A small bitmap filled with one colour.
class CanvasTest : public testing::Test
{
protected:
    CanvasTest() : bitmap(20, 20) { Fill(clWhite); }

    // Leaves the brush solid and in this colour, so a test that needs another brush must set it
    // after this call.
    void Fill(TColor color)
    {
        canvas().brush.color = color;
        canvas().brush.style = bsSolid;
        canvas().FillRect({0, 0, 20, 20});
    }

    TCanvas& canvas() { return bitmap.Canvas(); }
    TColor At(int x, int y) { return canvas().GetPixel(x, y); }

    int CountOf(TColor color)
    {
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                count += At(x, y) == color;
        return count;
    }

    TBitmap bitmap;
};

} // namespace

TEST_F(CanvasTest, ColoursKeepRedInTheLowByte)
{
    // Three different bytes show any swap: the low byte 0x56 must arrive as red in the Qt image
    // and the high byte 0x12 as blue.
    canvas().SetPixel(3, 4, 0x123456);
    EXPECT_EQ(At(3, 4), 0x123456u);
    EXPECT_EQ(qRed(bitmap.Canvas().Image().pixel(3, 4)), 0x56);
    EXPECT_EQ(qBlue(bitmap.Canvas().Image().pixel(3, 4)), 0x12);
}

TEST_F(CanvasTest, RectangleOutlinesAndFillsUpToButNotIncludingRightAndBottom)
{
    canvas().pen.color = RED;
    canvas().brush.color = BLUE;
    // Covers x 2 to 6 and y 3 to 8, as right 7 and bottom 9 are left out. The outline takes one
    // pixel on each side, which leaves 3 by 4 pixels for the brush.
    canvas().Rectangle(2, 3, 7, 9);
    for (int x = 2; x < 7; ++x) {
        EXPECT_EQ(At(x, 3), RED) << x;
        EXPECT_EQ(At(x, 8), RED) << x;
        EXPECT_EQ(At(x, 9), clWhite) << x;
    }
    for (int y = 3; y < 9; ++y) {
        EXPECT_EQ(At(2, y), RED) << y;
        EXPECT_EQ(At(6, y), RED) << y;
        EXPECT_EQ(At(7, y), clWhite) << y;
    }
    EXPECT_EQ(At(3, 4), BLUE);
    EXPECT_EQ(At(5, 7), BLUE);
    EXPECT_EQ(CountOf(BLUE), 3 * 4);
}

TEST_F(CanvasTest, FillRectCoversItsAreaWithoutOutline)
{
    canvas().pen.color = RED;
    canvas().brush.color = BLUE;
    // The red pen is set only to show that it is not used. The area is x 1 to 3 and y 1 to 2, six
    // pixels.
    canvas().FillRect({1, 1, 4, 3});
    EXPECT_EQ(CountOf(BLUE), 3 * 2);
    EXPECT_EQ(CountOf(RED), 0);
    EXPECT_EQ(At(3, 2), BLUE);
    EXPECT_EQ(At(4, 2), clWhite);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPixelAndMovesThePen)
{
    struct TCase
    {
        TPoint from, to;
        std::vector<TPoint> drawn;
    };
    // A line to the right, one upwards, a diagonal, and one that ends where it starts and so draws
    // nothing.
    const TCase cases[] = {
        {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{4, 9}, {4, 6}, {{4, 9}, {4, 8}, {4, 7}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const TCase& line : cases) {
        Fill(clWhite);
        canvas().pen.color = RED;
        canvas().MoveTo(line.from.x, line.from.y);
        canvas().LineTo(line.to.x, line.to.y);
        EXPECT_EQ(CountOf(RED), static_cast<int>(line.drawn.size()));
        for (const TPoint& point : line.drawn)
            EXPECT_EQ(At(point.x, point.y), RED) << point.x << "," << point.y;
        // The end pixel stays white although the pen now stands on it, so a following line can
        // start there without drawing that pixel twice.
        EXPECT_EQ(At(line.to.x, line.to.y), clWhite);
        EXPECT_EQ(canvas().GetPenPos(), line.to);
    }
}

TEST_F(CanvasTest, ABoxOfTwoLinesDrawsTheLeftAndTopEdgesOnly)
{
    canvas().pen.color = RED;
    canvas().MoveTo(2, 8);
    canvas().LineTo(2, 2);
    canvas().LineTo(9, 2);
    EXPECT_EQ(At(2, 8), RED);
    EXPECT_EQ(At(2, 2), RED);
    EXPECT_EQ(At(8, 2), RED);
    EXPECT_EQ(At(9, 2), clWhite);
    // The upward line draws y 8 to 3 and leaves out the corner (2, 2). The second line starts at
    // that corner and draws x 2 to 8, so the corner is drawn once: 6 + 7 pixels.
    EXPECT_EQ(CountOf(RED), 7 + 6);
}

TEST_F(CanvasTest, SrcAndKeepsAColouredBackgroundUnderWhiteAndDarkensUnderInk)
{
    TBitmap source(4, 1);
    source.Canvas().SetPixel(0, 0, clWhite);
    source.Canvas().SetPixel(1, 0, clBlack);
    source.Canvas().SetPixel(2, 0, 0x0F0F0F);
    source.Canvas().SetPixel(3, 0, clWhite);
    Fill(YELLOW);
    // Each result is the bitwise AND of source and target: white keeps yellow, black gives black,
    // and 0x0F0F0F with 0x00FFFF gives 0x000F0F.
    canvas().copyMode = SRCAND;
    canvas().CopyRect({5, 5, 9, 6}, source.Canvas(), {0, 0, 4, 1});
    EXPECT_EQ(At(5, 5), YELLOW);
    EXPECT_EQ(At(6, 5), clBlack);
    EXPECT_EQ(At(7, 5), 0x000F0Fu);
    EXPECT_EQ(At(8, 5), YELLOW);

    canvas().copyMode = SRCCOPY;
    canvas().CopyRect({5, 6, 9, 7}, source.Canvas(), {0, 0, 4, 1});
    EXPECT_EQ(At(5, 6), clWhite);
    EXPECT_EQ(At(7, 6), 0x0F0F0Fu);
}

TEST_F(CanvasTest, CopyRectMovesWidthByHeightPixelsAndClipsAtTheEdges)
{
    TBitmap source(10, 10);
    source.Canvas().brush.color = RED;
    source.Canvas().FillRect({0, 0, 10, 10});
    // The target reaches past the bitmap: of ten columns only 15 to 19 fit, and of ten rows only
    // 16 to 19, so 5 by 4 pixels are copied.
    canvas().CopyRect({15, 16, 25, 26}, source.Canvas(), {0, 0, 10, 10});
    EXPECT_EQ(CountOf(RED), 5 * 4);
    EXPECT_EQ(At(15, 16), RED);
    EXPECT_EQ(At(14, 16), clWhite);

    Fill(clWhite);
    canvas().CopyRect({2, 2, 5, 4}, source.Canvas(), {0, 0, 3, 2});
    EXPECT_EQ(CountOf(RED), 3 * 2);
}

TEST_F(CanvasTest, CopiesOfEveryRowLengthCombineEachPixelAndNoMore)
{
    // Rows are copied in blocks of pixels with a rest: every length from one
    // pixel to longer than two blocks, at an odd place, in both modes.
    const auto sourceColor = [](int x) { return static_cast<TColor>(0x10F0F0 ^ (x * 0x0B1D27)) & 0xFFFFFF; };
    // Both colours change with the column, so a pixel taken from a neighbouring place shows up as
    // a wrong colour. The mask keeps the three colour bytes.
    const auto backgroundColor = [](int x) { return static_cast<TColor>(0xF0C0F0 ^ (x * 0x030507)) & 0xFFFFFF; };
    TBitmap source(20, 1);
    for (int x = 0; x < 20; ++x)
        source.Canvas().SetPixel(x, 0, sourceColor(x));
    for (TCopyMode mode : {SRCCOPY, SRCAND}) {
        for (int length = 1; length <= 18; ++length) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", length " << length);
            for (int x = 0; x < 20; ++x)
                canvas().SetPixel(x, 3, backgroundColor(x));
            canvas().copyMode = mode;
            // The target starts at column 1 and the source at column 2, so target x takes source x
            // + 1. At length 18 the copy reads up to column 19, the last of the source.
            canvas().CopyRect({1, 3, 1 + length, 4}, source.Canvas(), {2, 0, 2 + length, 1});
            for (int x = 0; x < 20; ++x) {
                TColor expected = backgroundColor(x);
                // With length 3, columns 1 to 3 change and columns 0 and 4 must keep their
                // background, which catches a block that writes too far.
                if (x >= 1 && x < 1 + length)
                    expected = mode == SRCAND ? expected & sourceColor(x + 1) : sourceColor(x + 1);
                ASSERT_EQ(At(x, 3), expected) << "x " << x;
            }
            // The rows above and below the copied one were never drawn on and must still be white.
            ASSERT_EQ(At(1, 2), clWhite);
            ASSERT_EQ(At(1, 4), clWhite);
        }
    }
}

TEST_F(CanvasTest, AScaledCopyRepeatsSourcePixelsInBothModes)
{
    TBitmap source(2, 1);
    source.Canvas().SetPixel(0, 0, clBlack);
    source.Canvas().SetPixel(1, 0, 0x0F0F0F);
    Fill(YELLOW);
    canvas().copyMode = SRCAND;
    // Two source pixels spread over four columns and one row over two: columns 2 and 3 repeat the
    // first pixel, columns 4 and 5 the second.
    canvas().CopyRect({2, 2, 6, 4}, source.Canvas(), {0, 0, 2, 1});
    for (int y = 2; y < 4; ++y) {
        EXPECT_EQ(At(2, y), clBlack);
        EXPECT_EQ(At(3, y), clBlack);
        EXPECT_EQ(At(4, y), 0x000F0Fu);
        EXPECT_EQ(At(5, y), 0x000F0Fu);
    }
    EXPECT_EQ(At(6, 2), YELLOW);
    EXPECT_EQ(At(2, 4), YELLOW);
    // The same area again: a plain copy must replace the darkened pixels and not combine with
    // them.
    canvas().copyMode = SRCCOPY;
    canvas().CopyRect({2, 2, 6, 4}, source.Canvas(), {0, 0, 2, 1});
    EXPECT_EQ(At(5, 3), 0x0F0F0Fu);
}

TEST_F(CanvasTest, ACopyWithinOneImageMovesTheBlockAsItWas)
{
    // Rows of their own colour in a 6 x 6 block, moved over itself down and
    // right, then up and left, then from a source partly outside the image.
    const TColor rows[] = {RED, BLUE, YELLOW, RED, BLUE, YELLOW};
    for (int y = 0; y < 6; ++y) {
        canvas().brush.color = rows[y];
        canvas().FillRect({2, 2 + y, 8, 3 + y});
    }
    // Source and target share x 4 to 7 and y 5 to 7, so part of the source is also written to.
    canvas().CopyRect({4, 5, 10, 11}, canvas(), {2, 2, 8, 8});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(At(4 + x, 5 + y), rows[y]) << x << "," << y;
    // Now rows 5 and 6 are both read and written. Copied from the bottom up, row 5 would turn blue
    // before it was read for row 1, which must become red. Column 3 is checked because its source,
    // column 6, lies in the shared part.
    canvas().CopyRect({1, 1, 7, 7}, canvas(), {4, 5, 10, 11});
    for (int y = 0; y < 6; ++y)
        ASSERT_EQ(At(3, 1 + y), rows[y]) << y;

    Fill(clWhite);
    canvas().SetPixel(0, 0, RED);
    // Source column and row -2 land on 5, so the red pixel at (0, 0) lands on (7, 7). The source
    // pixels outside the image must add no red: only the original and its copy count.
    canvas().CopyRect({5, 5, 10, 10}, canvas(), {-2, -2, 3, 3});
    EXPECT_EQ(At(7, 7), RED);
    EXPECT_EQ(CountOf(RED), 2);

    // Along one row, longer than a block, moved right over itself.
    for (int x = 0; x < 20; ++x)
        canvas().SetPixel(x, 15, x % 2 == 0 ? RED : BLUE);
    // The shift is 3, an odd number, so the colours swap places. Pixel by pixel from the left,
    // pixel 4 would already hold the blue of pixel 1 when it is read for pixel 7, which must be
    // red.
    canvas().CopyRect({4, 15, 17, 16}, canvas(), {1, 15, 14, 16});
    for (int x = 4; x < 17; ++x)
        ASSERT_EQ(At(x, 15), (x - 3) % 2 == 0 ? RED : BLUE) << x;
}

TEST_F(CanvasTest, HatchedBrushDrawsItsDiagonalLinesOnlyAndKeepsTheRest)
{
    Fill(YELLOW);
    canvas().brush.color = BLUE;
    canvas().brush.style = bsBDiagonal;
    canvas().FillRect({0, 0, 16, 16});
    // Counts the pixels on the lines, not the lines.
    int lines = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const TColor pixel = At(x, y);
            ASSERT_TRUE(pixel == BLUE || pixel == YELLOW);
            if (pixel == BLUE) {
                ++lines;
                // Lines rise to the right: the pixel down-left continues the line.
                if (x > 0 && y < 15) {
                    EXPECT_EQ(At(x - 1, y + 1), BLUE);
                }
            }
        }
    // One pixel in eight lies on a line. The count is exact because both sides of the area are
    // multiples of eight: 256 / 8 = 32.
    EXPECT_EQ(lines, 16 * 16 / 8);
    EXPECT_EQ(At(16, 16), YELLOW);
}

TEST_F(CanvasTest, HatchedRectangleKeepsItsSolidOutline)
{
    canvas().pen.color = RED;
    canvas().brush.color = BLUE;
    canvas().brush.style = bsBDiagonal;
    canvas().Rectangle(0, 0, 12, 12);
    // Each side is 12 pixels long and the four corners are shared: 4 * 12 - 4 = 44.
    EXPECT_EQ(CountOf(RED), 4 * 11);
    EXPECT_GT(CountOf(BLUE), 0);
    EXPECT_GT(CountOf(clWhite), CountOf(BLUE));
}

TEST_F(CanvasTest, FloodFillFillsTheFourConnectedSurfaceOnly)
{
    // A red ring around (5, 5); a white pixel that touches it only at a
    // corner; the white outside.
    canvas().pen.color = RED;
    canvas().brush.color = clWhite;
    canvas().Rectangle(2, 2, 9, 9);
    canvas().SetPixel(9, 9, clWhite);
    canvas().SetPixel(10, 9, RED);
    canvas().SetPixel(9, 10, RED);
    canvas().SetPixel(10, 10, clWhite);
    canvas().brush.color = BLUE;
    // The last argument is the colour of the surface to fill. The ring lies on columns and rows 2
    // and 8, so the fill from (5, 5) covers 3 to 7 both ways, 25 pixels.
    canvas().FloodFill(5, 5, clWhite);
    EXPECT_EQ(CountOf(BLUE), 5 * 5);
    EXPECT_EQ(At(3, 3), BLUE);
    EXPECT_EQ(At(2, 2), RED);
    EXPECT_EQ(At(1, 1), clWhite);
    EXPECT_EQ(At(10, 10), clWhite);

    // The start pixel is red and not of the surface colour, so nothing is filled and the count
    // stays.
    canvas().FloodFill(2, 2, clWhite);
    EXPECT_EQ(CountOf(BLUE), 5 * 5);
}

TEST_F(CanvasTest, ArcDrawsTheLowerHalfCounterClockwiseFromLeftToRight)
{
    canvas().pen.color = RED;
    // The first four numbers are the box of the ellipse, then come the start point at its left and
    // the end point at its right. Counter-clockwise from the left leads through the bottom, so (9,
    // 16) is drawn and the top at (9, 2) is not. Right and bottom are left out here too, hence row
    // 16 and not 17.
    canvas().Arc(2, 2, 17, 17, 2, 9, 17, 9);
    int below = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (At(x, y) == RED) {
                EXPECT_GE(y, 9) << x << "," << y;
                EXPECT_GE(x, 2);
                EXPECT_LT(x, 17);
                ++below;
            }
    EXPECT_GT(below, 15);
    EXPECT_EQ(At(9, 16), RED);
    EXPECT_EQ(At(9, 2), clWhite);
}

TEST_F(CanvasTest, TextUsesTheFixedFaceAndPaintsOnASolidBrush)
{
    canvas().font.size = 8;
    const int width = canvas().TextWidth("MIDI");
    const int height = canvas().TextHeight("MIDI");
    EXPECT_GT(width, 10);
    EXPECT_LT(width, 40);
    EXPECT_GE(height, 11);
    EXPECT_LE(height, 15);
    canvas().font.bold = true;
    EXPECT_GT(canvas().TextWidth("MIDI"), width);
    // Back to the normal face, so that the text drawn below fits the height measured above.
    canvas().font.bold = false;

    canvas().brush.color = YELLOW;
    canvas().font.color = BLUE;
    // The solid brush paints the whole text cell, so its corner (1, 1) turns yellow even where no
    // letter reaches. The pen moves right by the width of the text and keeps its y.
    canvas().TextOut(1, 1, "Wg");
    EXPECT_EQ(At(1, 1), YELLOW);
    EXPECT_GT(CountOf(BLUE), 5);
    EXPECT_EQ(canvas().GetPenPos(), (TPoint{1 + canvas().TextWidth("Wg"), 1}));
    EXPECT_EQ(At(1, 1 + height + 1), clWhite);
}

TEST(Bitmap, ANewBitmapIsWhiteAndAMissingFileRaisesAndKeepsThePicture)
{
    // Nothing is filled here, so the white comes from the new bitmap itself; (2, 1) is its last
    // pixel.
    TBitmap bitmap(3, 2);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 1), clWhite);
    // A mark that would be lost if the failed load replaced or cleared the picture.
    bitmap.Canvas().SetPixel(0, 0, RED);
    EXPECT_THROW(bitmap.LoadFromFile("/nonexistent/glyphs.bmp"), TBitmapLoadError);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), RED);
}
