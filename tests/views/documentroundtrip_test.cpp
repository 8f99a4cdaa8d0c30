#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/documentroundtrip.h"

// Documents drawn from a fixed pseudo-random stream, in every element order
// and over periods of other meters: after the automatic chord choice, a
// development and a drop, what is saved opens again as it was saved. The
// fuzz target of the same name walks the space further.
TEST(DocumentRoundTrip, WhatIsSavedAfterTheProgramsOwnEditsOpensAgainAsItWas)
{
    constexpr int DOCUMENTS = 10000;
    TScheme scheme;
    std::mt19937 stream(1729);
    std::vector<std::uint8_t> bytes(768);
    int accepted = 0;
    for (int i = 0; i < DOCUMENTS; ++i) {
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(stream());
        TByteDraws draws(bytes.data(), bytes.size());
        bool taken = false;
        const std::string fault = FindRoundTripFault(draws, scheme, taken);
        ASSERT_EQ(fault, "") << "document " << i;
        accepted += taken ? 1 : 0;
    }
    // Most drawn documents are taken, so the edits and the save are reached.
    EXPECT_GT(accepted, DOCUMENTS / 3);
}

// A period of 2/4 with an upbeat was open; the document names its motive
// type, none, after its sentence. The chord choice gives the motive one
// chord, as for a motive without upbeat, and the saved document opens again.
TEST(DocumentRoundTrip, AMotiveTypeNamedAfterTheSentenceIsTheMotivesOwn)
{
    TPeriodData period;
    period.upbeat = 60;
    ASSERT_TRUE(ReadDocumentText(
        "<PERIOD><SENTENCE><PHRASE><MOTIVE/></PHRASE></SENTENCE><MOTIVE_TYPE VALUE=\"0\"/></PERIOD>", period));
    TScheme scheme;
    const std::vector<TCell> cells = CollectCells(period);
    ASSERT_EQ(cells.size(), 1u);
    ChooseChordsForMotive(*cells[0].motive, scheme, NeighbourContext(cells, 0));
    EXPECT_EQ(cells[0].motive->chords.size(), 1u);
    TPeriodData reopened;
    EXPECT_TRUE(ReadDocumentText(WriteDocumentText(period), reopened));
}
