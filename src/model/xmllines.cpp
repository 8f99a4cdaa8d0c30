/*
 * Writes the tags of indented XML documents straight to a stream. The empty element and the
 * opening tag share one start and differ in how they close it; nothing tracks open elements, so
 * the caller must pair names and depths itself.
 */
#include "model/xmllines.h"

#include <ostream>

#include "model/commonconsts.h"
#include "model/utilities.h"
#include "platform/textfile.h"

namespace {

// Leaves the tag unclosed for the caller to finish. Only attribute values are escaped; element and
// attribute names go out as they stand.
void WriteTagStart(std::ostream& out, int depth, const char* name, TXmlAttributeList attributes)
{
    WriteIndent(out, depth);
    out << XML_OPEN_TAG << name;
    for (const auto& [attribute, value] : attributes)
        out << ' ' << attribute << XML_ATTRIBUTE_START << EscapeXmlAttribute(value) << '"';
}

} // namespace

void WriteEmptyElement(std::ostream& out, int depth, const char* name, TXmlAttributeList attributes)
{
    WriteTagStart(out, depth, name, attributes);
    out << XML_CLOSE_EMPTY_TAG << '\n';
}

void WriteOpeningTag(std::ostream& out, int depth, const char* name, TXmlAttributeList attributes)
{
    WriteTagStart(out, depth, name, attributes);
    out << XML_CLOSE_TAG << '\n';
}

void WriteClosingTag(std::ostream& out, int depth, const char* name, bool lineBreak)
{
    WriteIndent(out, depth);
    out << XML_OPEN_END_TAG << name << XML_CLOSE_TAG;
    if (lineBreak)
        out << '\n';
}
