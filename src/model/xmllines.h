#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <utility>

// Lines of the hand-written documents: one element per line, four spaces of
// indentation per level, attribute values escaped between double quotes.
using TXmlAttributeList = std::initializer_list<std::pair<const char*, std::string>>;

// <NAME A="1" B="2"/> and a line break.
void WriteEmptyElement(std::ostream& out, int depth, const char* name, TXmlAttributeList attributes);
// <NAME A="1"> and a line break.
void WriteOpeningTag(std::ostream& out, int depth, const char* name, TXmlAttributeList attributes = {});
// </NAME>, with a line break unless it closes the document.
void WriteClosingTag(std::ostream& out, int depth, const char* name, bool lineBreak = true);
