/*
 * Feeds short XML texts through TXmlDocument into ReadDragScript and compares the optional list of
 * points that comes back. The first test walks a table, parsing each row into a fresh document and
 * handing its root element to the reader. No value means the script was refused; an empty list
 * means it was accepted but gave no moves. The second test passes the root of a document that was
 * never loaded.
 */
#include <gtest/gtest.h>

#include "help/dragscript.h"
#include "platform/xmldocument.h"

namespace {
struct ScriptCase
{
    const char* what;
    const char* text;
    bool loads;
    // Compared only when loads is true; refused rows leave it empty.
    std::vector<TPoint> points;
};

// A script as the recorder writes it; one with an element and attributes
// the reader skips; one with the extreme values of 32 bits.
const char* const RECORDED =
    "<DYNAMIC_HELP>\r\n    <MOVE X=\"12\" Y=\"40\"/>\r\n    <MOVE X=\"13\" Y=\"38\"/>\r\n</DYNAMIC_HELP>\r\n";
// Expects just (-3, 7): Y may precede X, and the lower-case move does not count as a MOVE.
const char* const WITH_OTHERS =
    "<DYNAMIC_HELP><PAUSE/><MOVE Y=\"7\" X=\"-3\" T=\"x\"/><move X=\"1\" Y=\"1\"/></DYNAMIC_HELP>";
const char* const EXTREMES = "<DYNAMIC_HELP><MOVE X=\"2147483647\" Y=\"-2147483648\"/></DYNAMIC_HELP>";

// Points, in file order, of a script as the recorder writes it, and of the
// variations the reader must take or refuse.
const ScriptCase scriptCases[] = {
    {"recorded lines", RECORDED, true, {{12, 40}, {13, 38}}},
    {"other elements and attributes are skipped", WITH_OTHERS, true, {{-3, 7}}},
    {"no moves", "<DYNAMIC_HELP/>", true, {}},
    {"another document element gives no points", "<DYNAMIC_HELPS><MOVE X=\"1\" Y=\"2\"/></DYNAMIC_HELPS>", true, {}},
    {"the name is compared exactly", "<dynamic_help><MOVE X=\"1\" Y=\"2\"/></dynamic_help>", true, {}},
    {"the 32-bit extremes", EXTREMES, true, {{2147483647, -2147483648}}},
    {"a trailing letter", "<DYNAMIC_HELP><MOVE X=\"12a\" Y=\"40\"/></DYNAMIC_HELP>", false, {}},
    {"no X", "<DYNAMIC_HELP><MOVE X=\"1\" Y=\"1\"/><MOVE Y=\"40\"/></DYNAMIC_HELP>", false, {}},
    {"no Y", "<DYNAMIC_HELP><MOVE X=\"12\"/></DYNAMIC_HELP>", false, {}},
    {"an empty value", "<DYNAMIC_HELP><MOVE X=\"\" Y=\"40\"/></DYNAMIC_HELP>", false, {}},
    {"above the 32-bit range", "<DYNAMIC_HELP><MOVE X=\"2147483648\" Y=\"0\"/></DYNAMIC_HELP>", false, {}},
    {"below the 32-bit range", "<DYNAMIC_HELP><MOVE X=\"0\" Y=\"-2147483649\"/></DYNAMIC_HELP>", false, {}},
    {"a leading plus", "<DYNAMIC_HELP><MOVE X=\"+5\" Y=\"0\"/></DYNAMIC_HELP>", false, {}},
    {"a space", "<DYNAMIC_HELP><MOVE X=\" 5\" Y=\"0\"/></DYNAMIC_HELP>", false, {}},
    {"a fraction", "<DYNAMIC_HELP><MOVE X=\"5.5\" Y=\"0\"/></DYNAMIC_HELP>", false, {}},
};

TEST(DragScriptReader, TakesRecordedPointsAndRefusesBadValues)
{
    for (const ScriptCase& script : scriptCases) {
        SCOPED_TRACE(script.what);
        TXmlDocument document;
        document.LoadFromText(script.text);
        const std::optional<std::vector<TPoint>> points = ReadDragScript(document.DocumentElement());
        // One bad MOVE refuses the whole script: the "no X" row starts with a valid (1, 1) yet
        // expects no value. A mismatch ends the test here, so later rows do not run.
        ASSERT_EQ(points.has_value(), script.loads);
        if (points) {
            EXPECT_EQ(*points, script.points);
        }
    }
}

TEST(DragScriptReader, NothingLoadedGivesNoPoints)
{
    TXmlDocument document;
    const std::optional<std::vector<TPoint>> points = ReadDragScript(document.DocumentElement());
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(points.has_value());
    EXPECT_TRUE(points->empty());
}
} // namespace
