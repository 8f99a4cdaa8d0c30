/*
 * Checks meter arithmetic: a measure's length in ticks, its pixel width, and rounding or testing
 * tick positions against bar lines.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "model/measure.h"

TEST(Measure, LengthsWidthsAndBarLines)
{
    struct Case
    {
        int beats;
        int beatValue;
        int length;
        int width;
    };
    // Length is beats times beatValue, and width follows length: 19 + 92 per 120 ticks, so 3/120
    // and 6/60 both give 295.
    const Case cases[] = {{3, 120, 360, 295}, {2, 120, 240, 203}, {6, 60, 360, 295}, {4, 120, 480, 387}};
    for (const Case& c : cases) {
        TMeasure meter(c.beats, c.beatValue);
        EXPECT_EQ(meter.GetLength(), c.length);
        EXPECT_EQ(meter.GetPixelWidth(), c.width);
    }
    TMeasure twoFour(2, 120);
    EXPECT_EQ(twoFour.RoundDownToMeasure(300), 240);
    EXPECT_EQ(twoFour.RoundDownToMeasure(239), 0);
    EXPECT_TRUE(twoFour.IsWholeMeasures(480));
    EXPECT_FALSE(twoFour.IsWholeMeasures(300));
    EXPECT_TRUE(twoFour.IsWholeMeasures(0));
    std::ostringstream text;
    twoFour.PrintDebug(text);
    EXPECT_EQ(text.str(), "Measure:2/120\n");
}

TEST(Measure, AMeterWithoutLengthNeverDividesByZero)
{
    // Zero beats give a zero length, which rounding must not divide by.
    TMeasure empty(0, 120);
    EXPECT_EQ(empty.RoundDownToMeasure(300), 0);
    EXPECT_FALSE(empty.IsWholeMeasures(300));
}
