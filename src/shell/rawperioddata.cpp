/*
 * Keeps a period as nested vectors of phrases plus two selection indexes, where -1 means nothing
 * is selected. Edits follow one pattern: check that the selection and target exist, change the
 * vectors, repair the indexes, then notify the listener. The order matters because the listener is
 * called directly and may read the structure at once. PeriodChanged reports changes to the list of
 * sentences, PhrasesChanged changes to phrases, and the remaining two calls report a moved
 * selection. The getters flatten the result into lists in period order.
 */
#include "shell/rawperioddata.h"

#include <utility>

#include "model/messagebundle.h"
#include "model/utilities.h"

namespace {

// Also the fallback in Build for phrases that the motive list does not reach.
constexpr int NEW_PHRASE_MOTIVES = 2;
constexpr std::uint8_t NEW_PHRASE_LETTER = 5; // "A"

std::string LetterLabel(std::uint8_t letter)
{
    return SuffixToLabel(static_cast<std::int8_t>(letter));
}

} // namespace

TRawPhrase::TRawPhrase(int motiveCount, const TMessageBundle* bundle, std::uint8_t letter)
    : bundle(bundle),
      letter(letter),
      motiveCount(motiveCount)
{}

std::string TRawPhrase::Text() const
{
    return bundle->GetText("phrase small") + "-" + LetterLabel(letter) + " (" + IntToText(motiveCount) + ")";
}

TRawLetterScheme::TRawLetterScheme(std::vector<std::uint8_t> letters) : letters(std::move(letters)) {}

std::string TRawLetterScheme::Text() const
{
    std::string text;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i > 0)
            text += " + ";
        text += LetterLabel(letters[i]);
    }
    return text;
}

// The four entries are dealt out in period order: the first sentence gets letters 5 and 6, the
// second 11 and 10.
TRawPeriodData::TRawPeriodData(const TMessageBundle* bundle)
    : TRawPeriodData({2, 2}, {2, 2, 2, 2}, {5, 6, 11, 10}, bundle)
{}

TRawPeriodData::TRawPeriodData(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                               const TMessageBundle* bundle)
    : TRawPeriodData(phrasesPerSentence, motivesPerPhrase, {}, bundle)
{}

TRawPeriodData::TRawPeriodData(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                               const std::vector<std::uint8_t>& letters, const TMessageBundle* bundle)
    : bundle(bundle)
{
    Build(phrasesPerSentence, motivesPerPhrase, letters);
    // Keep the selections pointing at something that exists.
    if (sentences.empty())
        selectedSentence = -1;
    // The empty test must come first, since sentences[0] does not exist without it. With phrase
    // counts {0, 2} the first sentence stays selected but has no phrase to select.
    if (sentences.empty() || sentences[0].empty())
        selectedPhrase = -1;
}

void TRawPeriodData::Build(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                           const std::vector<std::uint8_t>& letters)
{
    sentences.clear();
    // Runs on across sentences and is not reset for each one. Phrase counts {1, 2} with motive
    // counts {3, 4} give 3 to the first sentence, then 4 and the default 2 to the second.
    std::size_t i = 0;
    for (int phraseCount : phrasesPerSentence) {
        std::vector<TRawPhrase> sentence;
        for (int j = 0; j < phraseCount; ++j, ++i) {
            const int motives = i < motivesPerPhrase.size() ? motivesPerPhrase[i] : NEW_PHRASE_MOTIVES;
            const std::uint8_t letter = i < letters.size() ? letters[i] : 0;
            sentence.emplace_back(motives, bundle, letter);
        }
        sentences.push_back(std::move(sentence));
    }
}

void TRawPeriodData::Assign(const TRawPeriodData& other)
{
    bundle = other.bundle;
    sentences = other.sentences;
    selectedSentence = other.selectedSentence;
    selectedPhrase = other.selectedPhrase;
    NotifyPeriodChanged();
}

bool TRawPeriodData::HasSentence(int index) const
{
    return index >= 0 && index < static_cast<int>(sentences.size());
}

bool TRawPeriodData::HasPhrase(int index) const
{
    // The sentence is tested first because selectedSentence may be -1, which must not be used as
    // an index.
    return HasSentence(selectedSentence) && index >= 0 && index < static_cast<int>(sentences[selectedSentence].size());
}

void TRawPeriodData::SelectFirstPhrase()
{
    selectedPhrase = SelectedPhrases().empty() ? -1 : 0;
}

void TRawPeriodData::SelectSentence(int index)
{
    if (!HasSentence(index))
        return;
    selectedSentence = index;
    const auto phraseCount = static_cast<unsigned>(SelectedPhrases().size());
    // The cast turns -1 into the largest unsigned value, so one test catches both no selection and
    // an index past the end. With two phrases, 3 and -1 both become 1; with no phrases the result
    // is -1.
    if (static_cast<unsigned>(selectedPhrase) >= phraseCount)
        selectedPhrase = static_cast<int>(phraseCount) - 1;
    NotifySentenceSelected();
}

void TRawPeriodData::SelectPhrase(int index)
{
    if (!HasPhrase(index))
        return;
    selectedPhrase = index;
    NotifyPhraseSelected();
}

void TRawPeriodData::AddSentence()
{
    // The new sentence starts with one phrase, which makes selecting phrase 0 valid.
    sentences.push_back({TRawPhrase(NEW_PHRASE_MOTIVES, bundle, NEW_PHRASE_LETTER)});
    selectedSentence = static_cast<int>(sentences.size()) - 1;
    selectedPhrase = 0;
    NotifyPeriodChanged();
}

void TRawPeriodData::DeleteSentence()
{
    if (!HasSentence(selectedSentence))
        return;
    sentences.erase(sentences.begin() + selectedSentence);
    if (sentences.empty()) {
        selectedSentence = -1;
        selectedPhrase = -1;
    } else {
        // The next sentence slides into the freed index, so the selection moves only when the last
        // one was deleted: of three sentences, deleting index 2 selects 1, while deleting index 0
        // keeps 0.
        if (selectedSentence >= static_cast<int>(sentences.size()))
            selectedSentence = static_cast<int>(sentences.size()) - 1;
        SelectFirstPhrase();
    }
    NotifyPeriodChanged();
}

void TRawPeriodData::MoveSentenceUp()
{
    SwapSentenceWith(selectedSentence - 1);
}

void TRawPeriodData::MoveSentenceDown()
{
    SwapSentenceWith(selectedSentence + 1);
}

void TRawPeriodData::SwapSentenceWith(int index)
{
    // Both checks are needed. Moving the first sentence up asks for index -1, and moving down with
    // nothing selected asks for index 0, which may well exist.
    if (!HasSentence(selectedSentence) || !HasSentence(index))
        return;
    std::swap(sentences[index], sentences[selectedSentence]);
    // The selection follows the moved sentence, and selectedPhrase stays valid because the phrases
    // move along with it.
    selectedSentence = index;
    NotifyPeriodChanged();
}

void TRawPeriodData::AddPhrase()
{
    if (!HasSentence(selectedSentence))
        return;
    SelectedPhrases().emplace_back(NEW_PHRASE_MOTIVES, bundle, NEW_PHRASE_LETTER);
    selectedPhrase = static_cast<int>(SelectedPhrases().size()) - 1;
    NotifyPhrasesChanged();
}

void TRawPeriodData::DeletePhrase()
{
    if (!HasPhrase(selectedPhrase))
        return;
    auto& phrases = SelectedPhrases();
    phrases.erase(phrases.begin() + selectedPhrase);
    // Deleting the only phrase leaves an empty sentence in place and gives 0 - 1 = -1, the mark
    // for no selection.
    if (selectedPhrase >= static_cast<int>(phrases.size()))
        selectedPhrase = static_cast<int>(phrases.size()) - 1;
    NotifyPhrasesChanged();
}

void TRawPeriodData::MovePhraseUp()
{
    SwapPhraseWith(selectedPhrase - 1);
}

void TRawPeriodData::MovePhraseDown()
{
    SwapPhraseWith(selectedPhrase + 1);
}

void TRawPeriodData::SwapPhraseWith(int index)
{
    // Both indexes refer to the selected sentence, so a phrase at its edge stays put and does not
    // pass into the neighbouring sentence.
    if (!HasPhrase(selectedPhrase) || !HasPhrase(index))
        return;
    auto& phrases = SelectedPhrases();
    std::swap(phrases[index], phrases[selectedPhrase]);
    selectedPhrase = index;
    NotifyPhrasesChanged();
}

void TRawPeriodData::SetMotiveCount(int count)
{
    if (!HasPhrase(selectedPhrase))
        return;
    // The count is stored as given; its range is up to the caller.
    SelectedPhrases()[selectedPhrase].motiveCount = count;
    NotifyPhrasesChanged();
}

void TRawPeriodData::SetPhraseLetter(std::uint8_t code)
{
    if (!HasPhrase(selectedPhrase))
        return;
    SelectedPhrases()[selectedPhrase].letter = code;
    NotifyPhrasesChanged();
}

void TRawPeriodData::ApplyLetterScheme(TRawLetterScheme scheme)
{
    // An empty scheme would make the code below read a missing letter and take a remainder by
    // zero.
    if (scheme.letters.empty())
        return;
    std::size_t position = 0;
    for (auto& sentence : sentences)
        for (TRawPhrase& phrase : sentence) {
            phrase.letter = scheme.letters[position];
            // Wraps to the start of the scheme. Letters {5, 6} over sentences of three and one
            // phrases give 5, 6, 5 and then 6.
            position = (position + 1) % scheme.letters.size();
        }
    NotifyPhrasesChanged();
}

std::string TRawPeriodData::StructureText() const
{
    const std::string sentenceText = bundle->GetText("sentence");
    const std::string phraseText = bundle->GetText("phrase big");
    std::string text;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        if (i > 0)
            text += " + ";
        text += "(" + sentenceText + "-" + IntToText(static_cast<int>(i) + 1) + " (";
        for (std::size_t j = 0; j < sentences[i].size(); ++j) {
            const TRawPhrase& phrase = sentences[i][j];
            if (j > 0)
                text += " + ";
            // The fallback number is the phrase's place in its sentence, counting lettered phrases
            // too: letters 5 and 0 read "A" and "2".
            const std::string label =
                phrase.letter == 0 ? IntToText(static_cast<int>(j) + 1) : LetterLabel(phrase.letter);
            text += phraseText + "-" + label + " (" + IntToText(phrase.motiveCount) + ")";
        }
        text += "))";
    }
    return text;
}

// An empty sentence counts as 0 here but adds nothing to the two flat lists below, so these counts
// are what splits those lists back into sentences.
std::vector<int> TRawPeriodData::GetPhraseCounts() const
{
    std::vector<int> counts;
    for (const auto& sentence : sentences)
        counts.push_back(static_cast<int>(sentence.size()));
    return counts;
}

std::vector<int> TRawPeriodData::GetMotiveCounts() const
{
    std::vector<int> counts;
    for (const auto& sentence : sentences)
        for (const TRawPhrase& phrase : sentence)
            counts.push_back(phrase.motiveCount);
    return counts;
}

std::vector<char> TRawPeriodData::GetPhraseLetters() const
{
    std::vector<char> letters;
    for (const auto& sentence : sentences)
        for (const TRawPhrase& phrase : sentence)
            letters.push_back(static_cast<char>(phrase.letter));
    return letters;
}

void TRawPeriodData::NotifyPeriodChanged()
{
    // A structure without a listener, the initial state, can be edited silently.
    if (listener != nullptr)
        listener->PeriodChanged();
}

void TRawPeriodData::NotifyPhrasesChanged()
{
    if (listener != nullptr)
        listener->PhrasesChanged();
}

void TRawPeriodData::NotifySentenceSelected()
{
    if (listener != nullptr)
        listener->SentenceSelected();
}

void TRawPeriodData::NotifyPhraseSelected()
{
    if (listener != nullptr)
        listener->PhraseSelected();
}
