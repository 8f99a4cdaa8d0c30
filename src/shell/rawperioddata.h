#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMessageBundle;

// Told by a TRawPeriodData what changed, so that its editor can refresh.
class TRawPeriodDataListener
{
public:
    virtual ~TRawPeriodDataListener() = default;

    virtual void PeriodChanged() = 0;
    virtual void PhrasesChanged() = 0;
    virtual void SentenceSelected() = 0;
    virtual void PhraseSelected() = 0;
};

// One phrase of a period being laid out: its letter and how many motives it
// will have.
class TRawPhrase
{
public:
    TRawPhrase(int motiveCount, const TMessageBundle* bundle, std::uint8_t letter);

    // "Phrase-A (2)"; a phrase without a letter reads "Phrase- (2)".
    std::string Text() const;

    const TMessageBundle* bundle;
    // 0 no letter, 5 to 15 "A" to "A2".
    std::uint8_t letter;
    std::int32_t motiveCount;
};

// A sequence of phrase letters laid over all phrases of a period, repeated
// as often as needed.
class TRawLetterScheme
{
public:
    // The list must not be empty.
    explicit TRawLetterScheme(std::vector<std::uint8_t> letters);

    // "A + B + B1 + A1".
    std::string Text() const;

    std::vector<std::uint8_t> letters;
};

// The structure of a period before it has any music: sentences of phrases,
// a selected sentence and phrase, and one listener that hears of every
// change. Edits act on the selection; an edit that has nothing selected to
// act on, or a target that does not exist, changes nothing.
class TRawPeriodData
{
public:
    // Two sentences of two phrases of two motives, lettered A, B, B1, A1.
    explicit TRawPeriodData(const TMessageBundle* bundle);
    // Every phrase gets letter 0.
    TRawPeriodData(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                   const TMessageBundle* bundle);
    TRawPeriodData(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                   const std::vector<std::uint8_t>& letters, const TMessageBundle* bundle);
    // A copy carries the listener of the original; Assign does not.
    TRawPeriodData(const TRawPeriodData& other) = default;
    TRawPeriodData& operator=(const TRawPeriodData& other) = delete;

    // Replaces the sentences: one per entry of phrasesPerSentence, phrase i
    // of the period with motivesPerPhrase[i] motives and letters[i] (0 when
    // the letter list is empty or too short; 2 motives when the motive list
    // is too short). Keeps the selections and notifies nobody.
    void Build(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
               const std::vector<std::uint8_t>& letters);
    // Takes everything of the other but the listener.
    void Assign(const TRawPeriodData& other);

    void SelectSentence(int index);
    void SelectPhrase(int index);

    void AddSentence();
    void DeleteSentence();
    void MoveSentenceUp();
    void MoveSentenceDown();
    void SwapSentenceWith(int index);
    void AddPhrase();
    void DeletePhrase();
    void MovePhraseUp();
    void MovePhraseDown();
    void SwapPhraseWith(int index);
    void SetMotiveCount(int count);
    void SetPhraseLetter(std::uint8_t code);
    // Letters the phrases in period order, the scheme's position running on
    // across sentences.
    void ApplyLetterScheme(TRawLetterScheme scheme);

    // "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (...))";
    // a phrase without a letter is numbered within its sentence.
    std::string StructureText() const;

    std::vector<int> GetPhraseCounts() const;
    std::vector<int> GetMotiveCounts() const;
    std::vector<char> GetPhraseLetters() const;

    void NotifyPeriodChanged();
    void NotifyPhrasesChanged();
    void NotifySentenceSelected();
    void NotifyPhraseSelected();

    const TMessageBundle* bundle;
    std::vector<std::vector<TRawPhrase>> sentences;
    std::int32_t selectedSentence = 0;
    std::int32_t selectedPhrase = 0;
    TRawPeriodDataListener* listener = nullptr;

private:
    bool HasSentence(int index) const;
    bool HasPhrase(int index) const;
    // The selected sentence; only when HasSentence(selectedSentence).
    std::vector<TRawPhrase>& SelectedPhrases() { return sentences[selectedSentence]; }
    // Phrase selection after the selected sentence changed: 0, or -1 when
    // that sentence has no phrase.
    void SelectFirstPhrase();
};
