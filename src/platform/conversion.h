#pragma once

#include <stdexcept>
#include <string>

// Raised when a text that should hold a decimal integer does not.
class TConversionError : public std::runtime_error
{
public:
    explicit TConversionError(const std::string& text);
};

// Strict decimal parse: an optional '-', then one or more digits, within the
// signed 32-bit range. No spaces, no '+', no other characters.
int ParseInt(const std::string& text);
