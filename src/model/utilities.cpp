#include "model/utilities.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include "model/commonconsts.h"
#include "model/messagebundle.h"
#include "platform/conversion.h"
#include "platform/messagebox.h"

namespace {

struct TNamedDuration
{
    DURATION ticks;
    const char* name;
};

constexpr TNamedDuration NAMED_DURATIONS[] = {
    {SIXTEENTH, DUR_SIXTEENTH},
    {EIGHTH, DUR_EIGHTH},
    {POINTED_EIGHTH, DUR_POINTED_EIGHTH},
    {QUARTER, DUR_QUARTER},
    {QUARTER_AND_SIXTEENTH, DUR_QUARTER_AND_SIXTEENTH},
    {POINTED_QUARTER, DUR_POINTED_QUARTER},
    {QUARTER_AND_POINTED_EIGHTH, DUR_QUARTER_AND_POINTED_EIGHTH},
    {HALF, DUR_HALF},
};

// Letters of the phrase codes 5 to 15, in code order.
constexpr std::array<const char*, 11> SUFFIXES = {SUFFIX_A,  SUFFIX_B,  SUFFIX_C,  SUFFIX_D,  SUFFIX_E, SUFFIX_A1,
                                                  SUFFIX_B1, SUFFIX_C1, SUFFIX_D1, SUFFIX_E1, SUFFIX_A2};
constexpr int FIRST_LETTER_CODE = 5;

// A file name holds none of these characters, only well-formed UTF-8 without
// control or direction-formatting characters, and at most MAX_FILE_NAME_BYTES
// bytes of it.
constexpr std::string_view FORBIDDEN_FILE_NAME_CHARACTERS = "\\/:*?\"<>|";

// Marks a byte where no well-formed UTF-8 sequence starts.
constexpr char32_t NO_CHARACTER = 0xFFFFFFFF;

// The character whose UTF-8 sequence starts at text[at], with at moved past
// it; NO_CHARACTER, with at moved one byte on, for a byte that starts no
// well-formed sequence: a continuation byte, a sequence cut short, a longer
// form than the character needs, a surrogate or a value past U+10FFFF.
char32_t NextCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t start = at++;
    const unsigned char lead = byte(start);
    if (lead < 0x80)
        return lead;
    std::size_t length = 0;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        least = 0x10000;
    }
    if (length == 0 || start + length > text.size())
        return NO_CHARACTER;
    // The lead byte keeps 7 - length bits of the character.
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = start + 1; i < start + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return NO_CHARACTER;
        character = (character << 6) | (byte(i) & 0x3F);
    }
    if (character < least || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF)
        return NO_CHARACTER;
    at = start + length;
    return character;
}

// Characters no file name holds, beside the forbidden ones: the C0 controls,
// DEL and the C1 controls (U+0085 ends a line, U+009B starts a terminal's
// control sequence), and the marks, embeddings, overrides and isolates that
// change the direction of text, which could make a listed name read backwards.
bool IsRefusedCharacter(char32_t c)
{
    return c == NO_CHARACTER || c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

bool IsShowableText(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();)
        if (IsRefusedCharacter(NextCharacter(text, at)))
            return false;
    return true;
}

bool IsValidFileName(std::string name)
{
    return name.size() <= MAX_FILE_NAME_BYTES && IsShowableText(name)
           && name.find_first_of(FORBIDDEN_FILE_NAME_CHARACTERS) == std::string::npos;
}

bool IsValidSetName(const std::string& name)
{
    return !IsBlank(name) && IsValidFileName(name) && name.find("..") == std::string::npos;
}

bool IsBlank(std::string text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void ShowMessageBox(std::string text, std::string caption)
{
    PlatformShowMessage(text, caption);
}

void ShowSaveError(const TMessageBundle* bundle, const std::string& path, const std::string& reason)
{
    const std::string text = bundle->GetText("save error") + "\n" + path;
    ShowMessageBox(reason.empty() ? text : text + "\n" + reason, bundle->GetText("error"));
}

void ShowOpenError(const TMessageBundle* bundle, const std::string& path)
{
    ShowMessageBox(bundle->GetText("open error") + "\n" + path, bundle->GetText("error"));
}

std::string IntToText(int value)
{
    return std::to_string(value);
}

std::string DurationToText(DURATION duration)
{
    for (const TNamedDuration& named : NAMED_DURATIONS)
        if (named.ticks == duration)
            return named.name;
    return IntToText(duration);
}

DURATION TextToDuration(std::string text)
{
    if (text.empty())
        return 0;
    for (const TNamedDuration& named : NAMED_DURATIONS)
        if (text == named.name)
            return named.ticks;
    return static_cast<DURATION>(static_cast<std::uint16_t>(ParseInt(text) & 0xFFFF));
}

std::string SuffixToText(std::int8_t code)
{
    const int index = code - FIRST_LETTER_CODE;
    if (index < 0 || index >= static_cast<int>(SUFFIXES.size()))
        return std::string();
    return SUFFIXES[index];
}

std::int8_t TextToSuffix(std::string text)
{
    for (std::size_t i = 0; i < SUFFIXES.size(); ++i)
        if (text == SUFFIXES[i])
            return static_cast<std::int8_t>(FIRST_LETTER_CODE + i);
    return FIRST_LETTER_CODE;
}

std::string SuffixToLabel(std::int8_t code)
{
    if (code >= 1 && code <= 4)
        return IntToText(code);
    return SuffixToText(code);
}

std::string BoolToText(bool value, const TMessageBundle* bundle)
{
    return bundle->GetText(value ? "TRUE" : "FALSE");
}

bool TextToBool(std::string text, const TMessageBundle* bundle)
{
    return text == bundle->GetText("TRUE");
}

void WriteIndent(std::ostream& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out << "    ";
}

std::string WideToString(std::string text)
{
    return text;
}

int WideToInt(std::string text)
{
    return ParseInt(text);
}

std::string ToLowerCase(std::string text)
{
    // ASCII letters, and the Latin-1 capitals (U+00C0 to U+00DE but for the
    // multiplication sign), which UTF-8 writes as C3 80 to C3 9E.
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            text[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                text[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return text;
}

int MapCursorDelay(int level)
{
    if (level < 1 || level > 7)
        return 11;
    return 15 - level;
}
