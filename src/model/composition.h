#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "model/notes.h"

class TMessageBundle;
class TXmlNode;

// Writes one motive of a document at a depth.
using TMotiveWriter = std::function<void(const TMotive& motive, std::ostream& out, int depth)>;

// Raised by the document reader for a document that breaks the limits of the
// model (a key, meter, upbeat, pitch or duration the program cannot handle).
class TDocumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A period holds at most this many motives: its cells are numbered 48 + index
// in the one byte of a play-state message.
inline constexpr int MAX_PERIOD_MOTIVES = 200;
// Tempo values the period keeps.
inline constexpr int MIN_TEMPO = 50;
inline constexpr int MAX_TEMPO = 150;
// The longest measure in ticks (3/4); the views are sized for it.
inline constexpr int MAX_MEASURE_LENGTH = 360;

// The container kinds below keep their elements in place while they grow,
// and assignment goes element by element: views keep pointers to the motives
// of a shown period, and such a pointer never goes stale.

// A phrase: its letter code and its motives.
class TPhraseData
{
public:
    TPhraseData() = default;
    TPhraseData(int motiveCount, std::int8_t suffix, const TKey& key, const TMeasure& measure, short upbeat);
    TPhraseData(const TPhraseData& other) = default;
    // The motives already held are assigned (they keep their listeners and
    // ids), further ones are copied in, surplus ones removed.
    TPhraseData& operator=(const TPhraseData& other);

    void WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const;
    void ReadXml(const TXmlNode& node, TKey key, TMeasure measure, short upbeat);

    std::int32_t motiveCount = 0;
    // 5 to 15 stand for "A" to "A2", 1 to 4 for the digits, 0 for no letter.
    std::int8_t suffix = 5;
    std::deque<TMotive> motives;
};

// A sentence: its phrases in order.
class TSentenceData
{
public:
    TSentenceData() = default;
    TSentenceData(const TSentenceData& other) = default;
    TSentenceData& operator=(const TSentenceData& other);

    void WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const;
    void ReadXml(const TXmlNode& node, TKey key, TMeasure measure, short upbeat);

    std::deque<TPhraseData> phrases;
};

// What the open document tells the main window.
class TPeriodDataListener
{
public:
    virtual void PeriodChanged() = 0;
    virtual void TempoChanged(int tempo) = 0;
    virtual void TitleChanged(std::string title) = 0;
    // A motive of the period was edited.
    virtual void ContentChanged() = 0;

protected:
    ~TPeriodDataListener() = default;
};

// The fields a document holds once for the whole period: the key, meter and
// upbeat every motive takes, and the tempo. Copied as one wherever a period's
// fields go to another period (a copy, a read, an open), so that a field
// added here goes along everywhere.
struct TDocumentHeader
{
    TKey key{0, false};
    TMeasure measure{2, QUARTER};
    std::int16_t upbeat = 0;
    std::int32_t tempo = 100;

    bool operator==(const TDocumentHeader& other) const = default;
};

// Where a motive stands in its period: each part counted from 0 in period
// order, and its phrase's letter code.
struct TMotivePlace
{
    int sentence = 0;
    int phrase = 0;
    int motive = 0;
    std::int8_t phraseSuffix = 0;
};

// The first thing in a period that the reader of its document refuses, in
// the reader's words, and the motive it is in when it is a motive's.
struct TRefusal
{
    const char* fault = nullptr;
    std::optional<TMotivePlace> motive;
};

// The refusal as the save error tells it: a motive's as the navigation tree
// names the motive, but with its sentence's number in the period, "Sentence
// 2, Phrase A, Motive 1: note pitch off the staff"; the period's as its
// words alone, "key signature out of range".
std::string DescribeRefusal(const TRefusal& refusal, const TMessageBundle& bundle);

// What a save did: whether it wrote the file, and what the reader would
// refuse when that kept it from writing.
struct TSaveResult
{
    bool written = false;
    std::optional<TRefusal> refusal;
};

// The open document: sentences of phrases of motives, with the header they
// share and the title it is shown under.
class TPeriodData : public TDocumentHeader
{
public:
    // Unmodified.
    TPeriodData();
    // A copy has no listener; its motives have none either. It is modified
    // when the original is.
    TPeriodData(const TPeriodData& other);
    // Keeps the target's listener; no notification.
    TPeriodData& operator=(const TPeriodData& other);
    // The header's comparison would compare only the header: periods are
    // compared by what they hold (IsModified), headers by Header().
    bool operator==(const TPeriodData& other) const = delete;

    TDocumentHeader& Header() { return *this; }
    const TDocumentHeader& Header() const { return *this; }
    void ClearSentences() { sentences.clear(); }
    int GetTempo() const { return tempo; }
    void SetTempo(int value);
    void SetTitle(std::string value);
    void NotifyChanged();
    void NotifyTempoChanged();
    void NotifyTitleChanged();
    void NotifyContentChanged();

    // What the document holds now becomes what it is compared with: called
    // when it was created, opened or saved.
    void MarkUnmodified();
    // True when a save would write other content than the document held
    // when it was last marked unmodified.
    bool IsModified() const;

    // The whole ".ptt" document with line feeds for line ends and no line end
    // after the closing tag. Throws TOperationFailed when the stream fails.
    void WriteXml(std::ostream& out, int depth) const;
    void WriteTempo(std::ostream& out, int depth) const;
    void WriteMotiveType(std::ostream& out, int depth) const;
    // Replaces the sentences by those of the document element and takes the
    // key, meter, upbeat and tempo the document names. Every motive gets the
    // key, meter and upbeat the period ends up with, wherever the document
    // names them, as a saved copy of it would give them. Never notifies and
    // never touches the title. Throws TConversionError for a value that is
    // no number and TDocumentError, with FindRefusal's words, for a document
    // beyond the model's limits; the period is then left as it was.
    void ReadXml(const TXmlNode& node);
    void ReadMotiveType(const TXmlNode& node);
    void ReadTempo(const TXmlNode& node);

    // The first thing the document reader refuses in the period, which it
    // asks of every period it reads, and so a save does not write: a key,
    // meter or upbeat out of range, more than MAX_PERIOD_MOTIVES motives,
    // then the first motive, in period order, that FindMotiveFault refuses
    // as the reader makes it (with the period's key, meter and upbeat and its
    // notes and chords in time order). None when the reader takes all.
    std::optional<TRefusal> FindRefusal() const;

    // Writes the document to the file with CR LF line ends without ever
    // damaging a previous file; on success the title becomes the path.
    // Not written, with the title unchanged, when the file cannot be written
    // or when the reader would refuse it (FindRefusal, or a file larger than
    // MAX_DOCUMENT_BYTES): then the file is not touched and the result says
    // what the reader would refuse.
    TSaveResult SaveToFile(std::string path);

    std::deque<TSentenceData> sentences;
    TPeriodDataListener* listener = nullptr;
    std::string title;

private:
    // Reads the elements of the document into this period as they come.
    void ReadElements(const TXmlNode& node);
    void WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const;
    // Writes the document as a save writes it; motives whose written fields
    // did not change since the last time are not written again, nor any
    // once the stream has failed.
    void WriteContent(std::ostream& out) const;
    // The document as WriteContent writes it.
    std::string ContentText() const;

    std::string unmodifiedContent;
    // The motives' elements in period order, as WriteContent last wrote them.
    mutable std::vector<TWrittenMotive> writtenMotives;
};
