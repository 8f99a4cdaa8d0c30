/*
 * Pins ParseInt down at its edges: text that is wholly a decimal integer within int's range gives
 * its value, and the rest throws TConversionError.
 */
#include <gtest/gtest.h>

#include "platform/conversion.h"

TEST(ParseInt, AcceptsOnlyPlainDecimalIntegers)
{
    const std::pair<const char*, int> accepted[] = {
        {"0", 0}, {"45", 45}, {"-120", -120}, {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : accepted)
        EXPECT_EQ(ParseInt(text), value) << text;

    // The two long numbers lie one past either end of the range.
    const char* refused[] = {"", "-", "+5", " 5", "5 ", "5a", "0x10", "1.5", "2147483648", "-2147483649", "QUARTER"};
    for (const char* text : refused)
        EXPECT_THROW(ParseInt(text), TConversionError) << text;
}
