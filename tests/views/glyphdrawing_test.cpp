/*
 * Checks the drawing helpers from the bottom up: glyph copying, glyph lookup, colours, staff
 * geometry and boxes, then the bitmap cache, the loading of the sheet at start-up and the two
 * kinds of buffered panel. The copy tests use small made-up pictures so that each expected pixel
 * can be worked out by hand. Later tests install the real sheet and read through a static cache,
 * which their fixture empties afterwards. The shared scratch bitmap is also static but is not
 * reset by that fixture, so a test that enlarges it has to free it itself.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "model/chords.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/fifo.h"
#include "support/glyphsheet.h"
#include "views/bufferedpanel.h"
#include "views/glyphdrawing.h"
#include "views/resources.h"

namespace {

// Red sits in the lowest byte of a TColor, green in the middle one and blue above them.
constexpr TColor RED = 0x0000FF;
constexpr TColor GREEN = 0x00FF00;
constexpr TColor FACE = 13160660;

// A source picture whose every pixel tells where it came from.
class PatternSheet
{
public:
    PatternSheet() : bitmap(64, 64)
    {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                bitmap.Canvas().SetPixel(x, y, Code(x, y));
    }

    // Puts x in the red byte, y in the green byte and a fixed 0x40 in the blue one. The pixel at
    // (8, 8) becomes 0x400808. The blue byte also keeps every code different from the green
    // background of the target.
    static TColor Code(int x, int y) { return static_cast<TColor>(x | y << 8 | 0x40 << 16); }

    TBitmap bitmap;
};

class GlyphCopy : public testing::Test
{
protected:
    GlyphCopy() : target(40, 40)
    {
        Canvas().brush.color = GREEN;
        // The whole target starts green, so a pixel that is still green was not touched by the
        // copy.
        Canvas().FillRect({0, 0, 40, 40});
    }

    TCanvas& Canvas() { return target.Canvas(); }

    PatternSheet sheet;
    TBitmap target;
};

} // namespace

TEST_F(GlyphCopy, AGlyphOfTenByTenCopiesNineByNineAtItsPlace)
{
    // The edges are inclusive for the size, 9 - 0 + 1 = 10, but a copy moves only right - left = 9
    // pixels each way. From (5, 5) it covers 5 to 13, and column 14 and row 14 stay green.
    const TGlyphRect glyph{0, 0, 9, 9};
    EXPECT_EQ(GetRectWidth(glyph), 10);
    EXPECT_EQ(GetRectHeight(glyph), 10);
    PaintGlyph(Canvas(), sheet.bitmap, glyph, 5, 5);
    EXPECT_EQ(Canvas().GetPixel(5, 5), PatternSheet::Code(0, 0));
    EXPECT_EQ(Canvas().GetPixel(13, 13), PatternSheet::Code(8, 8));
    EXPECT_EQ(Canvas().GetPixel(14, 10), GREEN);
    EXPECT_EQ(Canvas().GetPixel(10, 14), GREEN);
    EXPECT_EQ(Canvas().GetPixel(4, 5), GREEN);

    // This glyph measures 3 x 2 but copies as 2 x 1, so only (20, 22) and (21, 22) change.
    PaintGlyphAt(Canvas(), 20, 22, TGlyphRect{10, 20, 12, 21}, sheet.bitmap);
    EXPECT_EQ(Canvas().GetPixel(20, 22), PatternSheet::Code(10, 20));
    EXPECT_EQ(Canvas().GetPixel(21, 22), PatternSheet::Code(11, 20));
    EXPECT_EQ(Canvas().GetPixel(22, 22), GREEN);
    EXPECT_EQ(Canvas().GetPixel(20, 23), GREEN);
}

TEST_F(GlyphCopy, MaskedCopyLetsWhiteShowTheBackgroundAndEndsInSrcCopy)
{
    TBitmap glyphs(4, 4);
    glyphs.Canvas().SetPixel(1, 0, clBlack);
    glyphs.Canvas().SetPixel(2, 0, 0x00FFFF);
    // Starting in SRCAND shows that the helper ends by setting SRCCOPY and does not put back the
    // mode it found.
    Canvas().copyMode = SRCAND;
    PaintGlyphMasked(Canvas(), glyphs, TGlyphRect{0, 0, 3, 3}, 2, 2);
    EXPECT_EQ(Canvas().copyMode, SRCCOPY);
    EXPECT_EQ(Canvas().GetPixel(2, 2), GREEN);
    EXPECT_EQ(Canvas().GetPixel(3, 2), clBlack);
    // The copy ANDs source and background. White leaves the green as it is, black gives 0, and
    // 0x00FFFF & 0x00FF00 gives 0x00FF00.
    EXPECT_EQ(Canvas().GetPixel(4, 2), GREEN & 0x00FFFF);
    EXPECT_EQ(Canvas().GetPixel(4, 4), GREEN);

    PaintGlyphMaskedAt(Canvas(), 10, 10, TGlyphRect{0, 0, 3, 3}, glyphs);
    EXPECT_EQ(Canvas().copyMode, SRCCOPY);
    EXPECT_EQ(Canvas().GetPixel(11, 10), clBlack);
    EXPECT_EQ(Canvas().GetPixel(10, 10), GREEN);
}

TEST_F(GlyphCopy, PairCentredPutsBothGlyphsOnOneBottomRow)
{
    // A 17 x 15 and a 9 x 11 glyph, each with ink in its top-left pixel.
    TBitmap glyphs(40, 20);
    glyphs.Canvas().SetPixel(0, 0, clBlack);
    glyphs.Canvas().SetPixel(20, 0, RED);
    TBitmap wide(100, 40);
    // The pair is 17 + 3 + 9 = 29 pixels wide, so it starts at 50 - 29 / 2 = 36 and the second
    // glyph at 36 + 17 + 3 = 56. The lower glyph drops by 15 - 11 = 4, from row 10 to 14, so that
    // both end on the same row.
    DrawGlyphPairCentered(wide.Canvas(), glyphs, TGlyphRect{0, 0, 16, 14}, TGlyphRect{20, 0, 28, 10}, 50, 10);
    EXPECT_EQ(wide.Canvas().GetPixel(36, 10), clBlack);
    EXPECT_EQ(wide.Canvas().GetPixel(56, 14), RED);
    EXPECT_EQ(wide.Canvas().copyMode, SRCCOPY);
}

TEST(DurationGlyphs, EveryNoteAndRestHasItsSymbolAndOtherValuesNone)
{
    // Positive durations select notes and negative ones rests of the same length. The table holds
    // the multiples of 30 up to 240 in both directions.
    const std::pair<DURATION, TGlyphRect> table[] = {
        {30, {187, 1, 207, 33}},    {60, {165, 1, 185, 33}},   {90, {230, 1, 250, 33}},    {120, {148, 1, 163, 33}},
        {150, {393, 71, 419, 103}}, {180, {209, 1, 228, 33}},  {210, {421, 71, 447, 103}}, {240, {131, 1, 146, 33}},
        {-30, {513, 36, 525, 68}},  {-60, {500, 36, 511, 68}}, {-90, {484, 36, 498, 68}},  {-120, {470, 36, 482, 68}},
        {-150, {533, 2, 555, 34}},  {-180, {516, 2, 531, 34}}, {-210, {490, 2, 514, 34}},  {-240, {470, 2, 488, 34}},
    };
    for (const auto& [duration, rect] : table)
        EXPECT_EQ(GetDurationGlyphRect(duration), rect) << duration;
    // Being a multiple of 30 is not enough: 480 and -480 also give the all-zero rectangle.
    for (DURATION none : {-480, 0, 45, 480})
        EXPECT_EQ(GetDurationGlyphRect(none), (TGlyphRect{0, 0, 0, 0})) << none;
}

TEST(DurationGlyphs, InnerRectangleShrinksByTwoAndKeepsTheEmptyOneEmpty)
{
    // Each edge moves in by 2, so {187, 1, 207, 33} becomes {189, 3, 205, 31}. The all-zero
    // rectangle has to be passed through unchanged, because shrinking it would give {2, 2, -2,
    // -2}.
    EXPECT_EQ(GetDurationGlyphInnerRect(30), (TGlyphRect{189, 3, 205, 31}));
    EXPECT_EQ(GetDurationGlyphInnerRect(-240), (TGlyphRect{472, 4, 486, 32}));
    for (DURATION none : {-480, 0, 45})
        EXPECT_EQ(GetDurationGlyphInnerRect(none), (TGlyphRect{0, 0, 0, 0})) << none;
}

TEST(DegreeGlyphs, DegreesTwoToSevenHaveTheirLabelsAndOthersTheFirst)
{
    const TGlyphRect labels[] = {{580, 301, 596, 315}, {580, 282, 596, 296}, {580, 262, 596, 276}, {580, 244, 596, 258},
                                 {580, 225, 596, 239}, {580, 206, 596, 220}, {580, 187, 596, 201}};
    for (int degree = 1; degree <= 7; ++degree)
        EXPECT_EQ(GetDegreeGlyphRect(static_cast<std::int8_t>(degree)), labels[degree - 1]) << degree;
    // A degree outside 1 to 7 gets the label of degree 1, not an empty rectangle, so callers
    // cannot detect a bad degree from the result.
    for (int other : {0, 8, -1, 127})
        EXPECT_EQ(GetDegreeGlyphRect(static_cast<std::int8_t>(other)), labels[0]) << other;
    EXPECT_EQ(GetRectWidth(labels[3]), 17);
    EXPECT_EQ(GetRectHeight(labels[3]), 15);
}

TEST(ChordLabels, WidthIsDegreeGlyphThreePixelsAndFigureGlyph)
{
    // Dominant seventh: degree-5 label (49..56, 8 wide) and the seventh figure (48..53, 6 wide).
    EXPECT_EQ(GetChordLabelWidth(MakeDominantFourChord()), 8 + 3 + 6);
    // Supertonic sixth chord: its sixth form (102..114, 13 wide) and the small figure (48..49, 2 wide).
    EXPECT_EQ(GetChordLabelWidth(MakeLowintroSixthChord()), 13 + 3 + 2);
    // Tonic sixth chord: degree-1 label (49..56, 8 wide) and the sixth figure (65..70, 6 wide).
    EXPECT_EQ(GetChordLabelWidth(MakeTonicSixthChord()), 8 + 3 + 6);
}

TEST(Colours, DarkenAndsEachChannelAndGreyRepeatsTheLevel)
{
    EXPECT_EQ(DarkenColor(0xFFFFFF, 50), MakeGrey(205));
    // The amount is turned into the mask 255 - 100 = 155, which is ANDed with each channel instead
    // of being subtracted. 86 & 155 = 18, 52 & 155 = 16 and 18 & 155 = 18, so a channel can stay
    // the same, as the last one does. An amount of 0 gives the mask 255 and changes nothing.
    EXPECT_EQ(DarkenColor(86 | 52 << 8 | 18 << 16, 100), 18u | 16u << 8 | 18u << 16);
    EXPECT_EQ(DarkenColor(0x123456, 0), 0x123456u);
    EXPECT_EQ(MakeGrey(128), 0x808080u);
    EXPECT_EQ(MakeGrey(0), 0u);
}

TEST(Colours, EachScaleDegreeHasItsColour)
{
    // C major: staff step 6 is C, degree 1; step 0 is D, degree 2.
    const TKey cMajor(0, false);
    const TColor colours[] = {0xFFFF00, 0x91BB42, 0xFEE881, 0x43FE68, 0xFED71D, 0x9DDBAD, 0xC28FFA};
    for (int step = 6; step < 13; ++step)
        EXPECT_EQ(GetDegreeColor(step, cMajor), colours[step - 6]) << step;
    // Colours repeat every seven steps. In this key the index is (step + 1) % 7, so step 0 gives
    // entry 1, and step 13 comes back to entry 0.
    EXPECT_EQ(GetDegreeColor(0, cMajor), 0x91BB42u);
    EXPECT_EQ(GetDegreeColor(13, cMajor), 0xFFFF00u);
}

TEST(NotationGeometry, TicksStepsStemsAndDots)
{
    // The width is 19 + 23 * (ticks / 30) with whole-number division. 29 ticks therefore still
    // give 19, 30 give 42 and 480 give 19 + 23 * 16 = 387.
    EXPECT_EQ(TicksToWidth(0), 19);
    EXPECT_EQ(TicksToWidth(29), 19);
    EXPECT_EQ(TicksToWidth(30), 42);
    EXPECT_EQ(TicksToWidth(480), 387);
    // Step 6 lies on the base line, and each step above it moves up 5 pixels, so step 20 is at 150
    // - 14 * 5 = 80.
    EXPECT_EQ(PitchToY(6, 150), 150);
    EXPECT_EQ(PitchToY(7, 150), 145);
    EXPECT_EQ(PitchToY(20, 150), 80);
    // Stems point up in two separate ranges, 0 to 13 and 20 to 25. The values here are their ends,
    // and the next loop takes the steps just outside them.
    for (int step : {0, 13, 20, 25})
        EXPECT_TRUE(IsStemUp(step)) << step;
    for (int step : {-1, 14, 19, 26, 41})
        EXPECT_FALSE(IsStemUp(step)) << step;
    EXPECT_TRUE(IsDottedDuration(90));
    EXPECT_TRUE(IsDottedDuration(180));
    EXPECT_FALSE(IsDottedDuration(60));
    // A negative duration does not count as dotted, even where its positive counterpart does.
    EXPECT_FALSE(IsDottedDuration(-90));
}

TEST(Boxes, BevelBoxHasItsEdgesOnTheLeftAndTopAndItsOutlineElsewhere)
{
    TBitmap bitmap(20, 20);
    // The last four numbers are left, top, width and height, so the box covers columns 2 to 11 and
    // rows 3 to 10. The edge colour runs along the left and top but stops one pixel short. The
    // bottom-left and top-right corners belong to the outline.
    DrawBevelBoxOnBitmap(bitmap, FACE, RED, GREEN, 2, 3, 10, 8);
    const TCanvas& canvas = bitmap.Canvas();
    EXPECT_EQ(canvas.GetPixel(2, 3), RED);
    EXPECT_EQ(canvas.GetPixel(2, 9), RED);
    EXPECT_EQ(canvas.GetPixel(2, 10), GREEN);
    EXPECT_EQ(canvas.GetPixel(10, 3), RED);
    EXPECT_EQ(canvas.GetPixel(11, 3), GREEN);
    EXPECT_EQ(canvas.GetPixel(11, 10), GREEN);
    EXPECT_EQ(canvas.GetPixel(6, 10), GREEN);
    EXPECT_EQ(canvas.GetPixel(5, 6), FACE);
    EXPECT_EQ(canvas.GetPixel(12, 5), clWhite);
    EXPECT_EQ(canvas.GetPixel(5, 11), clWhite);
}

TEST(Boxes, RaisedSunkenFramedAndWhite)
{
    TBitmap bitmap(10, 10);
    // The 6 x 5 box starts at the origin and ends at (5, 4). Its bottom-left corner takes the
    // shadow colour, not the highlight.
    DrawRaisedBox(bitmap, FACE, 6, 5);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), clWhite);
    EXPECT_EQ(bitmap.Canvas().GetPixel(5, 4), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 4), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(2, 2), FACE);

    DrawSunkenBox(bitmap, FACE, 6, 5);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(4, 0), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(5, 4), clWhite);

    // The 8 x 7 area covers the smaller boxes drawn before it. Column 8 lies outside every box and
    // still has the white the bitmap was created with.
    FillFramedBackground(bitmap.Canvas(), 8, 7, RED);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(7, 6), clGray);
    EXPECT_EQ(bitmap.Canvas().GetPixel(6, 5), RED);
    EXPECT_EQ(bitmap.Canvas().GetPixel(8, 6), clWhite);

    FillWhite(bitmap.Canvas(), 8, 7);
    EXPECT_EQ(bitmap.Canvas().GetPixel(0, 0), clWhite);
    EXPECT_EQ(bitmap.Canvas().GetPixel(6, 5), clWhite);
}

namespace {

class WithGlyphSheet : public testing::Test
{
protected:
    void SetUp() override { InstallGlyphSheet(); }
    void TearDown() override { TResourceFactory::ClearCache(); }
};

// Fills itself red and shows one glyph at (5, 7).
class TTestPanel : public TCommonBufferedPanel
{
public:
    using TCommonBufferedPanel::TCommonBufferedPanel;

    // The scratch bitmap is shared between panels, so the fill must come first to cover what was
    // left there. The glyph goes over the fill, and the flush comes last because it carries the
    // finished picture to the front image.
    void DrawPicture() override
    {
        ++paints;
        ScratchCanvas().brush.color = RED;
        ScratchCanvas().FillRect({0, 0, width(), height()});
        DrawGlyph(5, 7, TGlyphRect{100, 0, 109, 9});
        FlushBuffer();
    }

    int paints = 0;
};

} // namespace

TEST_F(WithGlyphSheet, TheCacheLoadsAFileOnceByItsExactName)
{
    const std::string path = GetProgramDir() + "glyphs.bmp";
    TCustomBitmap* first = TResourceFactory::GetBitmap(path);
    EXPECT_EQ(first->name, "ResourceFatory");
    EXPECT_GE(first->Width(), GLYPH_SHEET_WIDTH);
    EXPECT_EQ(TResourceFactory::GetBitmap(path), first);
    EXPECT_EQ(GetGlyphsBitmap(), first);
    // The extra "./" names the same file, but the cache compares path strings, so it loads a
    // second bitmap. Callers must spell a path the same way to share one.
    TCustomBitmap* other = TResourceFactory::GetBitmap(GetProgramDir() + "./glyphs.bmp");
    EXPECT_NE(other, first);
    EXPECT_EQ(TResourceFactory::CachedCount(), 2u);
    TResourceFactory::ClearCache();
    EXPECT_EQ(TResourceFactory::CachedCount(), 0u);
}

TEST_F(WithGlyphSheet, AFileThatDoesNotLoadRaisesAndIsNotCached)
{
    const std::string missing = GetProgramDir() + "no-such-sheet.bmp";
    EXPECT_THROW(TResourceFactory::GetBitmap(missing), TBitmapLoadError);
    EXPECT_EQ(TResourceFactory::CachedCount(), 0u);
    // A second request raises again, so the failure is not remembered as an empty entry.
    EXPECT_THROW(TResourceFactory::GetBitmap(missing), TBitmapLoadError);
}

TEST_F(WithGlyphSheet, AMissingSheetIsReportedOnceAtStartUp)
{
    std::vector<std::string> shown;
    const TMessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::string& text, const std::string&) { shown.push_back(text); });
    EXPECT_FALSE(LoadGlyphSheet(GetProgramDir() + "missing/glyphs.bmp"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("missing/glyphs.bmp"), std::string::npos);
    EXPECT_EQ(TResourceFactory::CachedCount(), 0u);
    // Without an argument the installed sheet is loaded. The success adds no message, so the count
    // stays at 1.
    EXPECT_TRUE(LoadGlyphSheet());
    EXPECT_EQ(shown.size(), 1u);
    // The lambda refers to the local vector, so the earlier handler has to be back before that
    // vector is destroyed.
    SetMessageBoxHandler(previous);
}

namespace {

// The image plugins mapped into the process.
std::set<std::string> LoadedImagePlugins()
{
    std::set<std::string> plugins;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // A mapped library usually fills several lines, which the set reduces to one entry. The
    // columns before the path contain no slash, so the text from the first slash on is the path.
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos)
            plugins.insert(line.substr(line.find('/')));
    return plugins;
}

} // namespace

// The sheet is a BMP file, which the image reader decodes itself: asking its
// plugins in turn would load each of them as a library at every start.
TEST_F(WithGlyphSheet, TheSheetIsReadWithoutLoadingAnImagePlugin)
{
    // A cached sheet would be returned without reading the file, and the test would then prove
    // nothing. Plugins already mapped are in the first set, so only newly loaded ones make a
    // difference.
    TResourceFactory::ClearCache();
    const std::set<std::string> before = LoadedImagePlugins();
    ASSERT_TRUE(LoadGlyphSheet());
    EXPECT_EQ(LoadedImagePlugins(), before);
}

TEST_F(WithGlyphSheet, ABufferedPanelPaintsThroughTheScratchBitmapAtOnce)
{
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Width(), 400);
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Height(), 200);
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().name, "TCommonBufferedPanel");

    TTestPanel panel(nullptr);
    panel.resize(30, 20);
    panel.show();
    ASSERT_GT(panel.paints, 0);
    const QImage& front = panel.FrontImage();
    ASSERT_EQ(front.width(), 30);
    // TCanvas needs a pointer to a non-const image, hence the cast. The canvas is only read from
    // here.
    TCanvas frontCanvas(const_cast<QImage*>(&front));
    const TCanvas& glyphs = GetGlyphsBitmap()->Canvas();
    EXPECT_EQ(frontCanvas.GetPixel(0, 0), RED);
    EXPECT_EQ(frontCanvas.GetPixel(29, 19), RED);
    // The 9 x 9 block from (100, 0) lands on (5, 7) to (13, 15).
    EXPECT_EQ(frontCanvas.GetPixel(5, 7), glyphs.GetPixel(100, 0));
    EXPECT_EQ(frontCanvas.GetPixel(13, 15), glyphs.GetPixel(108, 8));
    EXPECT_EQ(frontCanvas.GetPixel(14, 10), RED);
    EXPECT_EQ(frontCanvas.GetPixel(10, 16), RED);

    const int before = panel.paints;
    panel.resize(40, 20);
    // No event loop runs between the resize and this check, so the single repaint must happen
    // inside resize() itself.
    EXPECT_EQ(panel.paints, before + 1);
    EXPECT_EQ(panel.FrontImage().width(), 40);
}

namespace {

// Paints its back buffer grey with one glyph on it.
class TTestDblPanel : public TDblBufferedPanel
{
public:
    using TDblBufferedPanel::DrawGlyphTransparent;
    using TDblBufferedPanel::TDblBufferedPanel;

    // Paints nothing, so the back buffer holds only what the test itself puts there.
    void DrawPicture() override {}
};

} // namespace

TEST_F(WithGlyphSheet, ADoubleBufferedPanelOwnsItsBackBufferAndDrawsMasked)
{
    TTestDblPanel panel(nullptr);
    EXPECT_EQ(panel.GetBackBuffer(), nullptr);
    panel.DrawGlyphTransparent(0, 0, GLYPH_SHARP); // no buffer yet: nothing to draw on
    panel.ResizeBackBuffer(50, 40, "column");
    ASSERT_NE(panel.GetBackBuffer(), nullptr);
    EXPECT_EQ(panel.GetBackBuffer()->name, "column");
    EXPECT_EQ(panel.GetBackBuffer()->Width(), 50);
    TCanvas& back = panel.GetBackBuffer()->Canvas();
    back.brush.color = RED;
    back.FillRect({0, 0, 50, 40});
    panel.DrawGlyphTransparent(3, 4, GLYPH_SHARP);
    EXPECT_EQ(back.copyMode, SRCCOPY);
    const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
    int inked = 0;
    for (int y = 0; y < GLYPH_SHARP.Height() - 1; ++y)
        for (int x = 0; x < GLYPH_SHARP.Width() - 1; ++x) {
            const TColor source = sheet.GetPixel(GLYPH_SHARP.left + x, GLYPH_SHARP.top + y);
            // The masked copy ANDs the sheet with the red fill: a white pixel leaves red and a
            // black one gives 0.
            EXPECT_EQ(back.GetPixel(3 + x, 4 + y), source & RED);
            inked += source == clBlack;
        }
    // On a blank sheet every expected pixel would be red, and drawing nothing at all would pass.
    // Requiring more than ten black pixels rules that out.
    EXPECT_GT(inked, 10);
    panel.FreeBackBuffer();
    EXPECT_EQ(panel.GetBackBuffer(), nullptr);
}

TEST_F(WithGlyphSheet, TheScratchBitmapGrowsForALargerControlAndNeverShrinks)
{
    // The size of the scratch bitmap outlives a test, so it is freed first to begin at the default
    // of 400 x 200.
    TCommonBufferedPanel::FreeSharedBuffer();
    TCommonBufferedPanel::ReserveScratch(420, 180);
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Width(), 420);
    // Each side grows on its own to the larger of the old and the requested size: 420 replaces
    // 400, while 180 leaves the height at 200.
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Height(), 200);
    TCommonBufferedPanel::ReserveScratch(100, 100);
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Width(), 420);
    TCommonBufferedPanel::FreeSharedBuffer();
    EXPECT_EQ(TCommonBufferedPanel::SharedScratch().Width(), 400);
}

// A named pipe in place of the sheet is reported like a missing sheet, at
// once: start-up never waits for a writer.
TEST_F(WithGlyphSheet, ASheetThatIsANamedPipeIsReportedWithoutWaiting)
{
    // The process id keeps test processes that run at the same time from using the same file.
    const std::string path = GetProgramDir() + "glyphs_pipe_" + std::to_string(::getpid()) + ".bmp";
    TPipeWithoutWriter pipe(path);
    ASSERT_TRUE(pipe.IsMade());
    std::vector<std::string> shown;
    const TMessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::string& text, const std::string&) { shown.push_back(text); });
    // Starts as true, so the later check for false shows that the call really returned a result.
    bool loaded = true;
    // Opening a pipe for reading normally blocks until something opens it for writing, so the load
    // runs under a time limit.
    EXPECT_TRUE(pipe.ReturnsInTime([&] { loaded = LoadGlyphSheet(path); }));
    EXPECT_FALSE(loaded);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(path), std::string::npos);
    EXPECT_EQ(TResourceFactory::CachedCount(), 0u);
    SetMessageBoxHandler(previous);
}

// A sheet that is there but damaged is reported once, like a missing one,
// and start-up ends instead of painting blank glyphs.
TEST_F(WithGlyphSheet, ADamagedSheetIsReportedOnceAtStartUp)
{
    const std::string sheet = GetProgramDir() + "glyphs.bmp";
    std::string bytes;
    {
        std::ifstream in(sheet, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Ensures that both half the file and its first 60 bytes are real cuts.
    ASSERT_GT(bytes.size(), 1000u);
    const std::string path = GetProgramDir() + "damaged_" + std::to_string(::getpid()) + ".bmp";
    struct Case
    {
        const char* what;
        // Runs only when the loop calls it and writes the damaged file to the shared path. A
        // failed ASSERT inside it leaves the lambda, not the test.
        std::function<void()> make;
    };
    // Each temporary stream is closed at the end of its statement, so the bytes are in the file
    // before it is loaded.
    const Case cases[] = {
        {"cut after its first half",
         [&] { std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2); }},
        {"cut after its header", [&] { std::ofstream(path, std::ios::binary) << bytes.substr(0, 60); }},
        {"a picture of 2 x 2 pixels",
         [&] { ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(QString::fromStdString(path), "BMP")); }},
        {"a picture narrower than the sheet",
         [&] {
             // This is a valid picture that is one pixel too narrow, so being readable is not
             // enough: the size is checked against the exact limit.
             ASSERT_TRUE(QImage(GLYPH_SHEET_WIDTH - 1, GLYPH_SHEET_HEIGHT, QImage::Format_RGB32)
                             .save(QString::fromStdString(path), "BMP"));
         }},
        {"a picture lower than the sheet",
         [&] {
             ASSERT_TRUE(QImage(GLYPH_SHEET_WIDTH, GLYPH_SHEET_HEIGHT - 1, QImage::Format_RGB32)
                             .save(QString::fromStdString(path), "BMP"));
         }},
        {"an empty file", [&] { std::ofstream(path, std::ios::binary).flush(); }},
    };
    std::vector<std::string> shown;
    const TMessageBoxHandler previous =
        SetMessageBoxHandler([&](const std::string& text, const std::string&) { shown.push_back(text); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count below covers this load alone.
        shown.clear();
        c.make();
        EXPECT_FALSE(LoadGlyphSheet(path));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(path), std::string::npos) << shown[0];
        // All cases use the same path. A bitmap left in the cache would be handed to the next case
        // without its file being read.
        EXPECT_EQ(TResourceFactory::CachedCount(), 0u);
        std::filesystem::remove(path);
    }
    SetMessageBoxHandler(previous);
}
