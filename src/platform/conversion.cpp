/*
 * Parses decimal integers strictly, turning each way a text can fail into one exception that
 * quotes it.
 */
#include "platform/conversion.h"

#include <charconv>
#include <cstdint>

TConversionError::TConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{}

int ParseInt(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || *digits < '0' || *digits > '9')
        throw TConversionError(text);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // "12a" stops at the 'a', so end falls short of last; "2147483648" sets the error because it
    // exceeds 32 bits.
    if (error != std::errc() || end != last)
        throw TConversionError(text);
    return value;
}
