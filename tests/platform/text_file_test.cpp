#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text_file.h"

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class TextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("morvane_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

} // namespace

TEST_F(TextFileTest, WritesEveryLineFeedAsCrLf)
{
    auto path = folder / "a.xml";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "<A>\n    <B/>\n</A>"));
    EXPECT_EQ(ReadAll(path), "<A>\r\n    <B/>\r\n</A>");
    EXPECT_EQ(ToCrLf("x\r\ny\n"), "x\r\ny\r\n");
}

TEST_F(TextFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    auto path = folder / "doc.ptt";
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "old"));
    ASSERT_TRUE(SaveTextFileAtomically(path.string(), "new"));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(TextFileTest, AFailedSaveReportsFailureAndKeepsThePreviousFile)
{
    EXPECT_FALSE(SaveTextFileAtomically((folder / "missing" / "doc.ptt").string(), "x"));

    // A target that is a folder cannot be replaced by a file.
    auto blocked = folder / "blocked";
    std::filesystem::create_directories(blocked / "inner");
    EXPECT_FALSE(SaveTextFileAtomically(blocked.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inner"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}
