/*
 * Parses literal XML and files in the temporary folder with TXmlDocument, then reads the result
 * back through DocumentElement and the TXmlNode values it gives. Failed loads must raise TXmlError
 * and leave a null document element, even when the same object held a good document before. File
 * names carry the process id, so that test runs side by side do not share a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/textfile.h"
#include "platform/xmldocument.h"
#include "support/fifo.h"

TEST(XmlDocument, WalksElementsAndTellsMissingFromEmptyAttributes)
{
    TXmlDocument document;
    // Text and comments between the elements are not children: ROOT holds a word, A, a note and B,
    // yet ChildNodes gives only A and B.
    document.LoadFromText("<ROOT>\r\n    text\r\n    <A VALUE=\"1\" EMPTY=\"\"/>\r\n    <!-- note -->\r\n"
                          "    <B NAME=\"x &amp; &quot;y&quot;\"/>\r\n</ROOT>");
    TXmlNode root = document.DocumentElement();
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(root.Name(), "ROOT");
    std::vector<TXmlNode> children = root.ChildNodes();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Name(), "A");
    EXPECT_EQ(children[0].Attribute("VALUE"), "1");
    EXPECT_EQ(children[0].Attribute("EMPTY"), "");
    EXPECT_FALSE(children[0].Attribute("MISSING").has_value());
    EXPECT_TRUE(children[0].HasAttribute("EMPTY"));
    EXPECT_FALSE(children[0].HasAttribute("value")) << "names are case-sensitive";
    EXPECT_EQ(children[1].Attribute("NAME"), "x & \"y\"");
}

TEST(XmlDocument, MalformedOrMissingInputRaisesAndLeavesNothingLoaded)
{
    TXmlDocument document;
    document.LoadFromText("<OK/>");
    EXPECT_THROW(document.LoadFromText("<A><B></A>"), TXmlError);
    EXPECT_TRUE(document.DocumentElement().IsNull());
    EXPECT_THROW(document.LoadFromText(""), TXmlError);
    EXPECT_THROW(document.LoadFromFile("/nonexistent/folder/file.xml", 1024), TXmlError);
}

TEST(XmlDocument, AFolderOrMissingFileCannotBeOpened)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("morvane_xml_folder_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::filesystem::path& path : {folder, folder / "missing.xml"}) {
        SCOPED_TRACE(path.string());
        TXmlDocument document;
        document.LoadFromText("<OK/>");
        // The message is checked too, which EXPECT_THROW cannot do. Linux lets a folder be opened
        // for reading and fails only at the read, so the folder case does not follow from the
        // missing file.
        try {
            document.LoadFromFile(path.string(), 1024);
            ADD_FAILURE() << "loaded";
        } catch (const TXmlError& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": Unable to open file");
        }
        EXPECT_TRUE(document.DocumentElement().IsNull());
    }
    std::filesystem::remove_all(folder);
}

// Settings, documents, instrument sets, catalogues and drag scripts are all
// read through the document: a pipe in place of one is refused at once,
// never waited on.
TEST(XmlDocument, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("morvane_xml_pipe_" + std::to_string(::getpid()))).string();
    TPipeWithoutWriter pipe(path);
    ASSERT_TRUE(pipe.IsMade());
    std::string message;
    // Opening a pipe for reading normally blocks until a writer comes. The exception is caught
    // inside the callable and only its text leaves; with no exception the message stays empty and
    // the last check fails.
    EXPECT_TRUE(pipe.ReturnsInTime([&] {
        TXmlDocument document;
        try {
            document.LoadFromFile(path, 1024);
        } catch (const TXmlError& error) {
            message = error.what();
        }
    }));
    EXPECT_EQ(message, path + ": Unable to open file");
}

TEST(XmlDocument, EscapedAttributesSurviveARoundTrip)
{
    // An XML parser turns a literal tab or line feed in an attribute into a space, so these two
    // survive only as character references.
    const std::string awkward = "a<b>&\"c\" 'd'\ttab\nline";
    TXmlDocument document;
    document.LoadFromText("<R V=\"" + EscapeXmlAttribute(awkward) + "\"/>");
    EXPECT_EQ(document.DocumentElement().Attribute("V"), awkward);
}

TEST(XmlDocument, LoadsFilesWithCrLfLineEnds)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("morvane_xml_test_" + std::to_string(::getpid()) + ".xml")).string();
    // The save writes each line feed as CR LF, so the file on disk has the line ends under test.
    ASSERT_TRUE(SaveTextFileAtomically(path, "<R>\n    <C X=\"1\"/>\n</R>"));
    TXmlDocument document;
    document.LoadFromFile(path, 1024);
    ASSERT_EQ(document.DocumentElement().ChildNodes().size(), 1u);
    std::filesystem::remove(path);
}
