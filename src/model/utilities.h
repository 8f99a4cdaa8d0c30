#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "model/notes.h"
#include "platform/programdir.h"
#include "platform/systeminfo.h"

class TMessageBundle;

// The one rule for instrument-set names, kept where a name is typed (the
// new-set dialog), read from the settings and turned into a set's path: not
// blank, a valid file name, and without two dots in a row, so that no name
// looks like a way out of the instruments folder.
bool IsValidSetName(const std::string& name);

// The most bytes a file name of the program holds (215 characters of one
// byte, fewer of longer ones): with the set files' extension and the
// temporary name of a save it stays within the system's 255 bytes of a name.
inline constexpr std::size_t MAX_FILE_NAME_BYTES = 215;

// False for a name of more than MAX_FILE_NAME_BYTES bytes, one that is not
// showable text (below), or one holding any of \ / : * ? " < > |.
bool IsValidFileName(std::string name);
// True for well-formed UTF-8 that holds no control character (C0, DEL, C1)
// and none of the marks, embeddings, overrides and isolates that change the
// direction of text: a text that shows as it stands.
bool IsShowableText(const std::string& text);
// True for the empty text and for texts of spaces only.
bool IsBlank(std::string text);

// A modal box with one OK button.
void ShowMessageBox(std::string text, std::string caption);
// A file that could not be saved or opened, as the user is told of it: the
// bundle's "save error" or "open error" and the path on the next line, in a
// box captioned "error"; a save's reason, when one is given, on the line
// after the path. The readers and writers of files only give their failure;
// the command or control that the user acted on shows it, once.
void ShowSaveError(const TMessageBundle* bundle, const std::string& path, const std::string& reason = {});
void ShowOpenError(const TMessageBundle* bundle, const std::string& path);

std::string IntToText(int value);
std::string DurationToText(DURATION duration);
// The empty text gives 0, a duration name its ticks, other texts are parsed
// strictly as decimal integers and cut to 16 bits; throws TConversionError.
DURATION TextToDuration(std::string text);
std::string SuffixToText(std::int8_t code);
std::int8_t TextToSuffix(std::string text);
std::string SuffixToLabel(std::int8_t code);
std::string BoolToText(bool value, const TMessageBundle* bundle);
bool TextToBool(std::string text, const TMessageBundle* bundle);
void WriteIndent(std::ostream& out, int depth);

// Texts from the XML reader are already 8-bit (UTF-8) strings.
std::string WideToString(std::string text);
// Strict decimal parse; throws TConversionError.
int WideToInt(std::string text);
std::string ToLowerCase(std::string text);

// Cursor delay reported for a level 1 to 7 of the cursor-delay track bar.
int MapCursorDelay(int level);
