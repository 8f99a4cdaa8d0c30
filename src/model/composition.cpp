/*
 * Holds a period as a tree of sentences, phrases and motives under one header of key, meter, tempo
 * and upbeat, and turns it into XML and back. Writing walks the tree from the top and passes a
 * motive writer down, so one walk serves plain output, saving and the check for changes. Reading
 * and saving both go through FindRefusal, which keeps the limits for loaded and written documents
 * the same. There is no modified flag: MarkUnmodified stores the content as text, and IsModified
 * compares the present content with it.
 */
#include "model/composition.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <vector>

#include "model/commonconsts.h"
#include "model/documentsize.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "model/xmllines.h"
#include "platform/failure.h"
#include "platform/textfile.h"
#include "platform/xmldocument.h"

namespace {

// The suffix code a phrase gets when its element carries no SUFFIX attribute.
constexpr std::int8_t SUFFIX_CODE_A = 5;
constexpr const char* TOO_MANY_MOTIVES = "too many motives";

// Assigns the elements the target already holds, appends copies of further
// ones and drops surplus ones from the end: no element that stays moves.
template <typename T>
void AssignInPlace(std::deque<T>& target, const std::deque<T>& source)
{
    // With 3 elements in the target and 5 in the source, 3 are assigned and 2 appended; the other
    // way round, 3 are assigned and 2 popped. Adding and removing only at the end of a deque keeps
    // references to the remaining elements valid.
    const std::size_t common = std::min(target.size(), source.size());
    for (std::size_t i = 0; i < common; ++i)
        target[i] = source[i];
    for (std::size_t i = common; i < source.size(); ++i)
        target.push_back(source[i]);
    while (target.size() > source.size())
        target.pop_back();
}

// Compares what is written to it with an expected text and keeps nothing.
// At the first difference it takes no more, so the stream fails and what
// is written after it costs next to nothing.
class TComparingBuffer : public std::streambuf
{
public:
    // Only a reference to the expected text is kept, so that string must outlive the buffer and
    // stay unchanged while it is written to.
    explicit TComparingBuffer(const std::string& expected) : expected(expected) {}

    // Everything written so far is the expected text, all of it.
    bool MatchesWhole() const { return !differs && at == expected.size(); }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        const auto length = static_cast<std::size_t>(count);
        // Since at never passes expected.size(), the subtraction cannot wrap. With "abc" expected
        // and "ab" already matched, writing "cd" fails on length, because 1 character is left and
        // 2 arrive. Once differs is set it stays set, so later text cannot match by chance.
        differs = differs || expected.size() - at < length || expected.compare(at, length, text, length) != 0;
        if (differs)
            return 0;
        at += length;
        return count;
    }

    // The buffer sets up no put area, so single characters arrive here and are compared as texts
    // of length 1. An end-of-file argument carries no character and counts as success.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        return xsputn(&character, 1) == 1 ? c : traits_type::eof();
    }

private:
    const std::string& expected;
    std::size_t at = 0;
    bool differs = false;
};

// What the period's key, meter and upbeat break of the model's limits.
const char* FindHeaderFault(const TKey& key, const TMeasure& measure, int upbeat)
{
    // The checks build on each other: beats and beat value are known to be positive before they
    // are multiplied, and the length is known before the upbeat is held against it.
    if (key.GetSign() < -7 || key.GetSign() > 7)
        return "key signature out of range";
    if (measure.beats < 1)
        return "measure without beats";
    if (measure.beatValue <= 0 || measure.beatValue % SIXTEENTH != 0)
        return "beat value off the time grid";
    // Widened before multiplying, so that large values from a document cannot overflow int. 4
    // beats of 120 give 480, and an upbeat of 480 is then refused because it must be shorter than
    // the measure.
    const long long length = static_cast<long long>(measure.beats) * measure.beatValue;
    if (length > MAX_MEASURE_LENGTH)
        return "measure too long";
    if (upbeat < 0 || upbeat % SIXTEENTH != 0 || upbeat >= length)
        return "upbeat off the time grid or not shorter than the measure";
    return nullptr;
}

// The motives the period holds.
int CountMotives(const TPeriodData& period)
{
    int count = 0;
    for (const TSentenceData& sentence : period.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            count += static_cast<int>(phrase.motives.size());
    return count;
}

// The motives a SENTENCE element will give, counted without reading them.
int CountMotives(const TXmlNode& sentence)
{
    int count = 0;
    for (const TXmlNode& phrase : sentence.ChildNodes())
        if (phrase.Name() == TAG_PHRASE)
            for (const TXmlNode& motive : phrase.ChildNodes())
                if (motive.Name() == TAG_MOTIVE)
                    ++count;
    return count;
}

} // namespace

TPhraseData::TPhraseData(int motiveCount_, std::int8_t suffix_, const TKey& key, const TMeasure& measure, short upbeat)
    : motiveCount(motiveCount_),
      suffix(suffix_)
{
    // Every motive starts with the same key, meter and upbeat; a count of 0 leaves the phrase
    // empty.
    for (int i = 0; i < motiveCount_; ++i)
        motives.emplace_back(key, measure, upbeat);
}

TPhraseData& TPhraseData::operator=(const TPhraseData& other)
{
    // Needs no guard against self-assignment: the sizes are then equal, so nothing is appended or
    // dropped.
    AssignInPlace(motives, other.motives);
    motiveCount = other.motiveCount;
    suffix = other.suffix;
    return *this;
}

void TPhraseData::WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const
{
    WriteOpeningTag(out, depth, TAG_PHRASE, {{ATTR_SUFFIX, SuffixToText(suffix)}});
    for (const TMotive& motive : motives)
        writeMotive(motive, out, depth + 1);
    WriteClosingTag(out, depth, TAG_PHRASE);
}

void TPhraseData::ReadXml(const TXmlNode& node, TKey key, TMeasure measure, short upbeat)
{
    // Everything is reset first, so nothing of the phrase's earlier content survives. Children
    // other than MOTIVE are skipped.
    motives.clear();
    motiveCount = 0;
    suffix = SUFFIX_CODE_A;
    for (const auto& [name, value] : node.Attributes())
        if (name == ATTR_SUFFIX)
            suffix = TextToSuffix(value);
    for (const TXmlNode& child : node.ChildNodes()) {
        if (child.Name() == TAG_MOTIVE) {
            // Counted together with the append, which keeps motiveCount equal to motives.size().
            ++motiveCount;
            motives.emplace_back(key, measure, upbeat);
            motives.back().ReadXml(child);
        }
    }
}

TSentenceData& TSentenceData::operator=(const TSentenceData& other)
{
    // Each phrase that stays is assigned through its own operator=, so its motives are kept in
    // place as well.
    AssignInPlace(phrases, other.phrases);
    return *this;
}

void TSentenceData::WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const
{
    WriteOpeningTag(out, depth, TAG_SENTENCE);
    for (const TPhraseData& phrase : phrases)
        phrase.WriteXml(out, depth + 1, writeMotive);
    WriteClosingTag(out, depth, TAG_SENTENCE);
}

void TSentenceData::ReadXml(const TXmlNode& node, TKey key, TMeasure measure, short upbeat)
{
    phrases.clear();
    for (const TXmlNode& child : node.ChildNodes()) {
        if (child.Name() == TAG_PHRASE) {
            phrases.emplace_back();
            phrases.back().ReadXml(child, key, measure, upbeat);
        }
    }
}

TPeriodData::TPeriodData() : title(DEFAULT_TITLE)
{
    // Makes a new period count as unmodified; against an empty stored text, even a period without
    // sentences would differ by its tags.
    MarkUnmodified();
}

// The stored unmodified text is copied, so the copy gives the same answer from IsModified as its
// source. The listener and the cached motive texts are not taken over.
TPeriodData::TPeriodData(const TPeriodData& other)
    : TDocumentHeader(other),
      sentences(other.sentences),
      title(other.title),
      unmodifiedContent(other.unmodifiedContent)
{}

// Unlike the copy constructor, this leaves unmodifiedContent alone: the period goes on being
// compared with its own stored text, so taking over different content makes it modified. The title
// is set directly, without telling the listener.
TPeriodData& TPeriodData::operator=(const TPeriodData& other)
{
    if (this != &other) {
        AssignInPlace(sentences, other.sentences);
        Header() = other.Header();
        title = other.title;
    }
    return *this;
}

void TPeriodData::SetTempo(int value)
{
    // Stored before the notification, which passes the field on to the listener.
    tempo = value;
    NotifyTempoChanged();
}

void TPeriodData::SetTitle(std::string value)
{
    title = std::move(value);
    NotifyTitleChanged();
}

void TPeriodData::NotifyChanged()
{
    if (listener)
        listener->PeriodChanged();
}

void TPeriodData::NotifyTempoChanged()
{
    if (listener)
        listener->TempoChanged(tempo);
}

void TPeriodData::NotifyTitleChanged()
{
    if (listener)
        listener->TitleChanged(title);
}

void TPeriodData::NotifyContentChanged()
{
    if (listener)
        listener->ContentChanged();
}

void TPeriodData::MarkUnmodified()
{
    // Takes the whole text, header and motives; the title is not part of it, so renaming alone
    // does not make the period modified.
    unmodifiedContent = ContentText();
}

bool TPeriodData::IsModified() const
{
    // The content is compared while it is being written, so no second full text is built. Content
    // that is merely a beginning of the stored text also counts as modified, since MatchesWhole
    // demands that all of it was reached.
    TComparingBuffer comparison(unmodifiedContent);
    std::ostream text(&comparison);
    WriteContent(text);
    return !comparison.MatchesWhole();
}

std::string TPeriodData::ContentText() const
{
    std::ostringstream text;
    WriteContent(text);
    return std::move(text).str();
}

void TPeriodData::WriteContent(std::ostream& out) const
{
    std::size_t written = 0;
    // The motives are numbered through the whole period in document order, and each number has its
    // own entry in writtenMotives. Two phrases of 2 motives use entries 0 to 3.
    WriteXml(out, 0, [this, &written](const TMotive& motive, std::ostream& to, int depth) {
        if (written == writtenMotives.size())
            writtenMotives.emplace_back();
        // A stream that has failed takes nothing: the motive is not worth
        // writing for it.
        if (to)
            to << writtenMotives[written].Text(motive, depth);
        // Counted even when the stream has failed. Otherwise a difference found early by
        // IsModified would make the resize below throw away the entries of all later motives.
        ++written;
    });
    writtenMotives.resize(written);
}

void TPeriodData::WriteXml(std::ostream& out, int depth) const
{
    // Writes the motives directly, without the cache. Only this overload reports a failed stream
    // by throwing; the one it calls must stay silent, because IsModified makes its stream fail as
    // a normal result.
    WriteXml(out, depth, [](const TMotive& motive, std::ostream& to, int at) { motive.WriteXml(to, at); });
    if (!out)
        throw TOperationFailed{};
}

void TPeriodData::WriteXml(std::ostream& out, int depth, const TMotiveWriter& writeMotive) const
{
    WriteOpeningTag(out, depth, TAG_PERIOD);
    measure.WriteXml(out, depth + 1);
    key.WriteXml(out, depth + 1);
    WriteTempo(out, depth + 1);
    WriteMotiveType(out, depth + 1);
    for (const TSentenceData& sentence : sentences)
        sentence.WriteXml(out, depth + 1, writeMotive);
    WriteClosingTag(out, depth, TAG_PERIOD, false);
}

void TPeriodData::WriteTempo(std::ostream& out, int depth) const
{
    WriteEmptyElement(out, depth, TAG_TEMP, {{ATTR_VALUE, IntToText(tempo)}});
}

void TPeriodData::WriteMotiveType(std::ostream& out, int depth) const
{
    WriteEmptyElement(out, depth, TAG_MOTIVE_TYPE, {{ATTR_VALUE, DurationToText(upbeat)}});
}

void TPeriodData::ReadXml(const TXmlNode& node)
{
    // The document goes into a scratch period, which starts from the values
    // a document may leave out, and is taken over only once all of it has
    // been read and checked.
    TPeriodData scratch;
    scratch.Header() = Header();
    scratch.ReadElements(node);
    // Throws before this period is touched, so a refused document leaves it as it was.
    if (const std::optional<TRefusal> refusal = scratch.FindRefusal())
        throw TDocumentError(refusal->fault);
    // Replaces the motives instead of assigning them in place as operator= does, so references to
    // the old ones must not be used afterwards. The title and the stored unmodified text stay as
    // they are.
    sentences = std::move(scratch.sentences);
    Header() = scratch.Header();
}

void TPeriodData::ReadElements(const TXmlNode& node)
{
    // The sentences are read once the key, meter and upbeat are known, so
    // that every motive gets those the document ends with, wherever it names
    // them: a saved copy names them first, and its motives get the same.
    std::vector<TXmlNode> sentenceNodes;
    int motiveCount = 0;
    for (const TXmlNode& child : node.ChildNodes()) {
        const std::string name = child.Name();
        if (name == TAG_MEASURE) {
            measure.ReadXml(child);
        } else if (name == TAG_KEY) {
            key.ReadXml(child);
        } else if (name == TAG_MOTIVE_TYPE) {
            ReadMotiveType(child);
        } else if (name == TAG_TEMP) {
            ReadTempo(child);
        } else if (name == TAG_SENTENCE) {
            // Counted before they are read, so that a document of too many
            // motives costs no more than one of the most; FindRefusal
            // refuses them with the same words.
            motiveCount += CountMotives(child);
            // Tested after each sentence, so counting stops at the first one that passes the
            // limit.
            if (motiveCount > MAX_PERIOD_MOTIVES)
                throw TDocumentError(TOO_MANY_MOTIVES);
            sentenceNodes.push_back(child);
        }
    }
    for (const TXmlNode& sentence : sentenceNodes) {
        sentences.emplace_back();
        sentences.back().ReadXml(sentence, key, measure, upbeat);
    }
}

void TPeriodData::ReadMotiveType(const TXmlNode& node)
{
    const std::optional<std::string> value = node.Attribute(ATTR_VALUE);
    // An element without a value sets the upbeat to 0, whereas ReadTempo keeps the present tempo
    // in that case.
    upbeat = value ? TextToDuration(*value) : 0;
}

void TPeriodData::ReadTempo(const TXmlNode& node)
{
    if (const std::optional<std::string> value = node.Attribute(ATTR_VALUE))
        tempo = std::clamp(WideToInt(*value), MIN_TEMPO, MAX_TEMPO);
}

std::optional<TRefusal> TPeriodData::FindRefusal() const
{
    // The header comes first because each motive below is built from it, and the count comes next
    // to bound the work of the loops.
    if (const char* fault = FindHeaderFault(key, measure, upbeat))
        return TRefusal{fault, std::nullopt};
    if (CountMotives(*this) > MAX_PERIOD_MOTIVES)
        return TRefusal{TOO_MANY_MOTIVES, std::nullopt};
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        const std::deque<TPhraseData>& phrases = sentences[s].phrases;
        for (std::size_t p = 0; p < phrases.size(); ++p) {
            const std::deque<TMotive>& motives = phrases[p].motives;
            for (std::size_t m = 0; m < motives.size(); ++m) {
                // As TPhraseData::ReadXml and TMotive::ReadXml make it.
                TMotive read(key, measure, upbeat);
                // The check runs on a copy in the form a reader would get, so the period's own
                // motives keep their order. The first fault found ends the search.
                read.CopyContent(motives[m]);
                read.notes.sort(CompareNotesByTime);
                read.chords.sort(CompareChordsByTime);
                if (const char* fault = FindMotiveFault(read))
                    return TRefusal{fault, TMotivePlace{static_cast<int>(s), static_cast<int>(p), static_cast<int>(m),
                                                        phrases[p].suffix}};
            }
        }
    }
    return std::nullopt;
}

TSaveResult TPeriodData::SaveToFile(std::string path)
{
    TSaveResult result;
    result.refusal = FindRefusal();
    if (result.refusal)
        return result;
    // Measured after the line ends are converted, since that is the size the file will have.
    const std::string file = ToCrLf(ContentText());
    // The largest file that is opened: a larger one would never open again.
    if (file.size() > MAX_DOCUMENT_BYTES) {
        result.refusal = TRefusal{"document too large", std::nullopt};
        return result;
    }
    // A failed write returns without a refusal and without setting written, which lets the caller
    // tell it from refused content. The title changes only once the file is there.
    if (!SaveFileAtomically(path, file))
        return result;
    SetTitle(path);
    result.written = true;
    return result;
}

std::string DescribeRefusal(const TRefusal& refusal, const TMessageBundle& bundle)
{
    // Faults of the header, the motive count or the file size belong to no single motive and are
    // given alone.
    if (!refusal.motive)
        return refusal.fault;
    const TMotivePlace& place = *refusal.motive;
    // Places count from 0 and are shown from 1: sentence 0 and motive 2 read as sentence 1 and
    // motive 3. The phrase is named by its suffix label, not by its index.
    return bundle.GetText("sentence") + " " + IntToText(place.sentence + 1) + ", " + bundle.GetText("phrase") + " "
           + SuffixToLabel(place.phraseSuffix) + ", " + bundle.GetText("motive") + " " + IntToText(place.motive + 1)
           + ": " + refusal.fault;
}
