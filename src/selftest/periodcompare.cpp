/*
 * Walks two periods side by side, from the header down through sentences, phrases and motives to
 * single chords and notes, and returns the text of the first difference, or an empty string. At
 * each level the list sizes are compared before the elements, because the loops take their length
 * from the written period alone. The place text grows on the way down, so a result reads like
 * "sentence 0, phrase 1, motive 2, note 3: step", with each index counted from zero.
 */
#include "selftest/periodcompare.h"

#include "model/composition.h"

namespace {

std::string Differs(const std::string& place, const std::string& what)
{
    return place.empty() ? what : place + ": " + what;
}

// Chords are checked to the end before the notes, so a motive that differs in both is reported by
// its chord. The place is expected to be non-empty, since the chord and note texts are appended to
// it after a comma.
std::string FindMotiveDifference(const TMotive& written, const TMotive& read, const std::string& place)
{
    if (written.chords.size() != read.chords.size())
        return Differs(place, "number of chords");
    int index = 0;
    // Only w is tested against its end; the size check above is what keeps r in range.
    for (auto w = written.chords.begin(), r = read.chords.begin(); w != written.chords.end(); ++w, ++r, ++index) {
        const std::string chord = place + ", chord " + std::to_string(index);
        if (!w->HasVoices(r->voices))
            return Differs(chord, "voices");
        if (w->typeName != r->typeName)
            return Differs(chord, "type");
    }
    if (written.notes.size() != read.notes.size())
        return Differs(place, "number of notes");
    // Starts again, so that note numbers do not go on from the chord numbers.
    index = 0;
    for (auto w = written.notes.begin(), r = read.notes.begin(); w != written.notes.end(); ++w, ++r, ++index) {
        const std::string note = place + ", note " + std::to_string(index);
        if (w->time != r->time)
            return Differs(note, "time");
        if (w->pitch != r->pitch)
            return Differs(note, "step");
        if (w->duration != r->duration)
            return Differs(note, "duration");
        if (w->isChordNote != r->isChordNote)
            return Differs(note, "chording flag");
        if (w->isSharp != r->isSharp)
            return Differs(note, "sharp flag");
    }
    return {};
}

} // namespace

std::string FindPeriodDifference(const TPeriodData& written, const TPeriodData& read)
{
    if (!(written.Header() == read.Header()))
        return "key, meter, upbeat or tempo";
    if (written.sentences.size() != read.sentences.size())
        return "number of sentences";
    for (std::size_t s = 0; s < written.sentences.size(); ++s) {
        const TSentenceData& ws = written.sentences[s];
        const TSentenceData& rs = read.sentences[s];
        const std::string sentence = "sentence " + std::to_string(s);
        if (ws.phrases.size() != rs.phrases.size())
            return Differs(sentence, "number of phrases");
        for (std::size_t p = 0; p < ws.phrases.size(); ++p) {
            const TPhraseData& wp = ws.phrases[p];
            const TPhraseData& rp = rs.phrases[p];
            const std::string phrase = sentence + ", phrase " + std::to_string(p);
            if (wp.suffix != rp.suffix)
                return Differs(phrase, "letter");
            if (wp.motives.size() != rp.motives.size())
                return Differs(phrase, "number of motives");
            for (std::size_t m = 0; m < wp.motives.size(); ++m) {
                std::string difference =
                    FindMotiveDifference(wp.motives[m], rp.motives[m], phrase + ", motive " + std::to_string(m));
                // Non-empty text is the sign of a difference. It already holds the full place, so
                // it is passed up unchanged.
                if (!difference.empty())
                    return difference;
            }
        }
    }
    return {};
}
