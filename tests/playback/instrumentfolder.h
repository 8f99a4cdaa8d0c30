/*
 * Supplies the fixture the instrument file tests derive from: a fresh folder, helpers that read
 * and write whole files in binary so CR LF is kept, and a message box handler swapped in by SetUp
 * and put back by TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "platform/programdir.h"

// Gives each test an empty "instruments" folder in the test program's folder
// and keeps every message box shown meanwhile.
class InstrumentFolderTest : public ::testing::Test
{
protected:
    struct TShownMessage
    {
        std::string text;
        std::string caption;
    };

    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        // The handler captures this, so TearDown must put the previous one back before the fixture
        // is destroyed.
        previousHandler = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        });
    }

    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler);
        std::filesystem::remove_all(folder);
    }

    void WriteFile(const std::string& fileName, const std::string& bytes)
    {
        std::ofstream out(folder / fileName, std::ios::binary);
        out << bytes;
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string ReadFile(const std::string& fileName) const
    {
        std::ifstream in(folder / fileName, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    const std::filesystem::path folder = std::filesystem::path(GetProgramDir()) / "instruments";
    std::vector<TShownMessage> messages;

private:
    TMessageBoxHandler previousHandler;
};
