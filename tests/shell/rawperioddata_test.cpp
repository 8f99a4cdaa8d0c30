/*
 * Checks the editable outline of a period: sentences that hold phrases, each with a motive count
 * and a letter code. Tests build the outline from flat lists or by default, edit it through the
 * selected sentence and phrase, and read it back as counts, codes and text. The selection is
 * shared state: edits act on it and leave it on a definite item, or at -1 when nothing is left.
 * Where notifications matter, a recording listener is attached after construction, so its list
 * holds just the edits that follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messagebundle.h"
#include "shell/rawperioddata.h"

namespace {

// Counts every notification in the order they came.
class TRecordingListener : public TRawPeriodDataListener
{
public:
    void PeriodChanged() override { calls.push_back("PeriodChanged"); }
    void PhrasesChanged() override { calls.push_back("PhrasesChanged"); }
    void SentenceSelected() override { calls.push_back("SentenceSelected"); }
    void PhraseSelected() override { calls.push_back("PhraseSelected"); }

    // Comparing the whole list checks the order of the notifications and also that no extra one
    // came.
    std::vector<std::string> calls;
};

// GoogleTest builds a new fixture for each test, so the recorded calls start empty.
class RawPeriodData : public testing::Test
{
protected:
    // The letters of all phrases as labels, sentence by sentence.
    static std::vector<std::vector<std::string>> Labels(const TRawPeriodData& data)
    {
        std::vector<std::vector<std::string>> labels;
        for (const auto& sentence : data.sentences) {
            // Added before the phrases are read, so a sentence without phrases still yields an
            // empty list and later sentences keep their index.
            labels.emplace_back();
            for (const TRawPhrase& phrase : sentence)
                labels.back().push_back(phrase.Text());
        }
        return labels;
    }

    // The outlines hold pointers to these two members. They are locals of the test bodies, so they
    // are gone before the fixture is destroyed.
    TEngMessageBundle bundle;
    TRecordingListener listener;
};

} // namespace

TEST_F(RawPeriodData, DefaultStructureIsTwoSentencesOfTwoLetteredPhrases)
{
    const TRawPeriodData data(&bundle);
    EXPECT_EQ(data.selectedSentence, 0);
    EXPECT_EQ(data.selectedPhrase, 0);
    EXPECT_EQ(data.listener, nullptr);
    EXPECT_EQ(data.GetPhraseCounts(), (std::vector<int>{2, 2}));
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{2, 2, 2, 2}));
    // Codes 5 and 6 read as A and B, and adding 5 gives the next variant: 11 is B1 and 10 is A1.
    EXPECT_EQ(data.GetPhraseLetters(), (std::vector<char>{5, 6, 11, 10}));
    EXPECT_EQ(data.StructureText(),
              "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (PHRASE-B1 (2) + PHRASE-A1 (2)))");
    EXPECT_EQ(Labels(data), (std::vector<std::vector<std::string>>{{"Phrase-A (2)", "Phrase-B (2)"},
                                                                   {"Phrase-B1 (2)", "Phrase-A1 (2)"}}));
}

TEST_F(RawPeriodData, StructureTexts)
{
    struct TCase
    {
        std::vector<int> phrases;
        std::vector<int> motives;
        std::string text;
    };
    // The motive counts form one flat list, used up sentence by sentence: phrases {2, 1} with
    // motives {4, 1, 2} give 4 and 1 to the first sentence and 2 to the second. Unlettered phrases
    // show their position, which starts again at 1 in each sentence.
    const TCase cases[] = {
        {{3}, {3, 2, 3}, "(Sentence-1 (PHRASE-1 (3) + PHRASE-2 (2) + PHRASE-3 (3)))"},
        {{2, 1}, {4, 1, 2}, "(Sentence-1 (PHRASE-1 (4) + PHRASE-2 (1))) + (Sentence-2 (PHRASE-1 (2)))"},
        {{}, {}, ""},
    };
    for (const TCase& c : cases) {
        const TRawPeriodData data(c.phrases, c.motives, &bundle);
        EXPECT_EQ(data.StructureText(), c.text);
        EXPECT_EQ(data.GetMotiveCounts(), c.motives);
        // Parentheses ask for that many zeros; braces would be read as a list of elements.
        EXPECT_EQ(data.GetPhraseLetters(), std::vector<char>(c.motives.size(), 0));
    }
}

TEST_F(RawPeriodData, UnletteredPhraseTextHasNoNumber)
{
    // A phrase on its own doesn't know its position, so code 0 leaves the place after the dash
    // blank. The numbers in the structure text come from the outline.
    EXPECT_EQ(TRawPhrase(2, &bundle, 0).Text(), "Phrase- (2)");
    EXPECT_EQ(TRawPhrase(3, &bundle, 15).Text(), "Phrase-A2 (3)");
}

TEST_F(RawPeriodData, LetterSchemeTextAndApplicationAcrossSentences)
{
    const TRawLetterScheme scheme({5, 6, 11, 10});
    EXPECT_EQ(scheme.Text(), "A + B + B1 + A1");

    TRawPeriodData data({3, 2}, {3, 2, 3, 1, 4}, &bundle);
    data.listener = &listener;
    data.ApplyLetterScheme(scheme);
    // The fifth phrase starts the scheme again; the second sentence does not.
    EXPECT_EQ(data.GetPhraseLetters(), (std::vector<char>{5, 6, 11, 10, 5}));
    // Five phrases got a letter, yet the listener hears of it once.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"PhrasesChanged"}));
}

TEST_F(RawPeriodData, SelectingASentenceClampsThePhraseSelection)
{
    TRawPeriodData data({3, 2}, {2, 2, 2, 2, 2}, &bundle);
    data.listener = &listener;
    // Index 2 is the third phrase. The second sentence has just two, so selecting it lowers the
    // index to 1.
    data.SelectPhrase(2);
    data.SelectSentence(1);
    EXPECT_EQ(data.selectedSentence, 1);
    EXPECT_EQ(data.selectedPhrase, 1);

    data.SelectSentence(0);
    data.SelectPhrase(1);
    data.SelectSentence(1);
    EXPECT_EQ(data.selectedPhrase, 1);
    // Lowering the phrase index sends no PhraseSelected of its own; a listener must reread the
    // phrase on SentenceSelected.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"PhraseSelected", "SentenceSelected", "SentenceSelected",
                                                        "PhraseSelected", "SentenceSelected"}));
}

TEST_F(RawPeriodData, DeletingPhrasesSelectsTheFollowingOrTheNewLast)
{
    TRawPeriodData data({4}, {1, 2, 3, 4}, &bundle);
    data.SelectPhrase(1);
    // Removing index 1 from {1, 2, 3, 4} leaves the index at 1, which now means the phrase with 3
    // motives.
    data.DeletePhrase();
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(data.selectedPhrase, 1);

    data.SelectPhrase(2);
    data.DeletePhrase();
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(data.selectedPhrase, 1);

    // Two deletions take the selection from 1 to 0 to -1. The emptied sentence stays, so the
    // phrase counts are {0} and not an empty list.
    data.DeletePhrase();
    data.DeletePhrase();
    EXPECT_EQ(data.GetPhraseCounts(), (std::vector<int>{0}));
    EXPECT_EQ(data.selectedPhrase, -1);
}

TEST_F(RawPeriodData, DeletingSentences)
{
    TRawPeriodData data({1, 2, 3}, {1, 2, 2, 3, 3, 3}, &bundle);
    data.listener = &listener;
    data.SelectSentence(2);
    data.SelectPhrase(2);
    data.DeleteSentence();
    EXPECT_EQ(data.GetPhraseCounts(), (std::vector<int>{1, 2}));
    EXPECT_EQ(data.selectedSentence, 1);
    // The phrase selection starts again at 0 here; merely clamping the old index 2 to two phrases
    // would have given 1.
    EXPECT_EQ(data.selectedPhrase, 0);

    data.SelectSentence(0);
    data.DeleteSentence();
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{2, 2}));
    EXPECT_EQ(data.selectedSentence, 0);
    EXPECT_EQ(data.selectedPhrase, 0);

    data.DeleteSentence();
    EXPECT_TRUE(data.sentences.empty());
    EXPECT_EQ(data.selectedSentence, -1);
    EXPECT_EQ(data.selectedPhrase, -1);
    EXPECT_EQ(data.StructureText(), "");
    EXPECT_EQ(listener.calls.back(), "PeriodChanged");
}

TEST_F(RawPeriodData, MovesKeepTheMovedItemSelected)
{
    TRawPeriodData data({1, 3}, {1, 2, 3, 4}, &bundle);
    data.listener = &listener;
    data.SelectSentence(1);
    data.SelectPhrase(2);
    // The sentence with motives {2, 3, 4} moves to the front, and its phrase selection moves with
    // it.
    data.MoveSentenceUp();
    EXPECT_EQ(data.GetPhraseCounts(), (std::vector<int>{3, 1}));
    EXPECT_EQ(data.selectedSentence, 0);
    EXPECT_EQ(data.selectedPhrase, 2);

    data.MovePhraseUp();
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{2, 4, 3, 1}));
    EXPECT_EQ(data.selectedPhrase, 1);
    data.MovePhraseDown();
    data.MovePhraseDown(); // already last: nothing to swap with
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(data.selectedPhrase, 2);

    data.MoveSentenceDown();
    EXPECT_EQ(data.GetPhraseCounts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(data.selectedSentence, 1);
    EXPECT_EQ(data.selectedPhrase, 2);
    // Six entries for seven calls: the second MovePhraseDown changed nothing and so sent nothing.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"SentenceSelected", "PhraseSelected", "PeriodChanged",
                                                        "PhrasesChanged", "PhrasesChanged", "PeriodChanged"}));
}

TEST_F(RawPeriodData, AddingAndEditingPhrases)
{
    TRawPeriodData data({1}, {3}, &bundle);
    data.listener = &listener;
    data.AddPhrase();
    EXPECT_EQ(data.selectedPhrase, 1);
    // A new phrase starts with two motives and letter A, unlike one built without a letter, which
    // has code 0.
    EXPECT_EQ(data.sentences[0][1].Text(), "Phrase-A (2)");
    data.SetMotiveCount(4);
    data.SetPhraseLetter(7);
    EXPECT_EQ(data.sentences[0][1].Text(), "Phrase-C (4)");

    data.AddSentence();
    EXPECT_EQ(data.selectedSentence, 1);
    EXPECT_EQ(data.selectedPhrase, 0);
    EXPECT_EQ(data.StructureText(), "(Sentence-1 (PHRASE-1 (3) + PHRASE-C (4))) + (Sentence-2 (PHRASE-A (2)))");
    // Adding also moves the selection, but only the change of structure is announced.
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"PhrasesChanged", "PhrasesChanged", "PhrasesChanged", "PeriodChanged"}));
}

TEST_F(RawPeriodData, AssignNotifiesOnceAndKeepsTheListenerWhileACopyCarriesIt)
{
    TRawPeriodData data(&bundle);
    data.listener = &listener;
    TRawPeriodData other({3}, {3, 2, 3}, &bundle);
    // Assign takes over this selection along with the structure, while the target's listener
    // stays.
    other.SelectPhrase(2);
    data.Assign(other);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"PeriodChanged"}));
    EXPECT_EQ(data.listener, &listener);
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{3, 2, 3}));
    EXPECT_EQ(data.selectedPhrase, 2);

    const TRawPeriodData copy(data);
    // The copy shares the listener, so edits to a non-const copy would reach it too.
    EXPECT_EQ(copy.listener, &listener);
    EXPECT_EQ(copy.StructureText(), data.StructureText());
}

// Edits that have nothing to act on leave the structure alone: nothing
// selected, a missing target, or an empty structure.
TEST_F(RawPeriodData, EditsWithoutASelectionChangeNothing)
{
    TRawPeriodData data({1}, {2}, &bundle);
    data.DeletePhrase();
    // An assertion that stops the test, since the calls below only prove something when no phrase
    // is selected.
    ASSERT_EQ(data.selectedPhrase, -1);
    const std::string before = data.StructureText();
    // Attached after the first deletion, which would otherwise be in the list expected to be
    // empty.
    data.listener = &listener;
    data.DeletePhrase();
    data.MovePhraseUp();
    data.MovePhraseDown();
    data.SetMotiveCount(3);
    data.SetPhraseLetter(5);
    data.MoveSentenceUp();
    data.MoveSentenceDown();
    data.SelectSentence(5);
    data.SelectPhrase(0);
    EXPECT_EQ(data.StructureText(), before);
    EXPECT_TRUE(listener.calls.empty());

    data.DeleteSentence();
    // The first call removes the only sentence; this one meets an empty outline.
    data.DeleteSentence();
    data.AddPhrase();
    data.SwapSentenceWith(0);
    EXPECT_TRUE(data.sentences.empty());
    EXPECT_EQ(data.selectedSentence, -1);
}

TEST_F(RawPeriodData, ShortListsInBuildGiveDefaults)
{
    // Values missing from the short lists become 2 motives and letter code 0.
    const TRawPeriodData data({3}, {4}, {6}, &bundle);
    EXPECT_EQ(data.GetMotiveCounts(), (std::vector<int>{4, 2, 2}));
    EXPECT_EQ(data.GetPhraseLetters(), (std::vector<char>{6, 0, 0}));
}
