/*
 * Pins down the English message table, which serves single texts and ordered lists by string key.
 * Both lookups answer an unknown key with an empty result instead of failing, and what they return
 * belongs to the caller. The expected wording is spelled out in full, so changing a message means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include "model/messagebundle.h"

TEST(MessageBundle, LooksUpWholeCaseSensitiveKeys)
{
    TEngMessageBundle bundle;
    // Matching is exact: a different case or a trailing space misses and yields an empty text.
    // Some values carry leading spaces, quotes or line breaks that callers join to other text, so
    // they must not be trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"error", "Error"},
        {"Error", ""},
        {"ERROR", ""},
        {"error ", ""},
        {"", ""},
        {"sentence", "Sentence"},
        {"warning", "Warning"},
        {"already exists", " already exists. Replace?"},
        {"program name", "The Morvane 3.2 - "},
        {"PRESS", "DOWN"},
        {"TO_ATTRIBUTE", "=\""},
        {"select_instr", "instr_instr.html"},
        {"save error", "The error occurs while saving of the file"},
        {"instr set exists", "The Set of Instruments with such name already exists. \nDo you want to replace?"},
        {"wrong file name",
         "Wrong name.\n The name cannot contain any of the following characters: \n"
         " \\ / : * ? \" < > |\n"
         " Nor can it contain control characters (such as tabs and line breaks), characters that change the "
         "direction of text, or bytes that are not UTF-8 text.\n"
         " The maximal length of the name is 215 bytes (fewer letters when they are not plain Latin letters)."},
    };
    // The quotes around the key make a trailing space visible in a failure message.
    for (const auto& [key, text] : cases)
        EXPECT_EQ(bundle.GetText(key), text) << "key '" << key << "'";
    EXPECT_FALSE(bundle.GetText("site url").empty());
}

TEST(MessageBundle, HoldsFiveListsInTheirOrder)
{
    TEngMessageBundle bundle;
    // Texts and lists are looked up apart: "error" has a text but no list, so its list is empty.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"major group", 15},      {"minor group", 15}, {"temp group", 7}, {"duration group", 8},
        {"motive type group", 3}, {"error", 0},        {"", 0},
    };
    for (const auto& [key, size] : sizes)
        EXPECT_EQ(bundle.GetList(key).size(), size) << key;
    // The key lists run from seven flats at index 0 to seven sharps at index 14, which puts C-dur,
    // without accidentals, at index 7.
    EXPECT_EQ(bundle.GetList("major group")[7], "C-dur");
    EXPECT_EQ(bundle.GetList("minor group")[0], "7 Flats: as-moll");
    EXPECT_EQ(bundle.GetList("minor group")[14], "7 Sharps: ais-moll");
    EXPECT_EQ(bundle.GetList("duration group")[6], "Quarter and pointed Eighth");
    EXPECT_EQ(bundle.GetList("motive type group"), (std::vector<std::string>{"Iamb", "Choree", "Amphibrach"}));
}

TEST(MessageBundle, ReturnsCopies)
{
    TEngMessageBundle bundle;
    std::string text = bundle.GetText("error");
    text += "!";
    std::vector<std::string> list = bundle.GetList("temp group");
    list.clear();
    EXPECT_EQ(bundle.GetText("error"), "Error");
    EXPECT_EQ(bundle.GetList("temp group").size(), 7u);
}

TEST(MessageBundle, Stores254DistinctKeys)
{
    // 255 pairs with "sentence" and "warning" given twice, and the text of a
    // refused file name, built beside them.
    TEngMessageBundle bundle;
    // 255 pairs less 2 repeats leave 253, and the built text makes 254.
    EXPECT_EQ(bundle.TextCount(), 254u);
}
