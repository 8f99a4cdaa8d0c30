/*
 * Holds the notes and chords of one motive, derives its time span from meter and upbeat, checks
 * that its content fits that span, and writes and reads its XML element. The setters change the
 * data first and then call the attached listener, while copying, assignment and reading stay
 * silent, so a caller that needs the view refreshed after those calls NotifyChanged itself. The
 * fault check compares each note with the one before it and so relies on time order, which reading
 * restores by sorting. TWrittenMotive sits on top of WriteXml and hands out its kept text until a
 * written field or the depth differs.
 */
#include "model/motives.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "model/commonconsts.h"
#include "model/xmllines.h"
#include "platform/xmldocument.h"

namespace {

// A note's pitch or a chord's voice that a motive may hold: a staff step, or
// none.
bool IsMotiveStep(int step)
{
    return step == NO_PITCH || IsOnStaff(step);
}

} // namespace

TMotive::TMotive() : TMotive(TKey(0, false), TMeasure(2, QUARTER)) {}

TMotive::TMotive(TKey key_, TMeasure measure_) : TMotive(key_, measure_, 0) {}

TMotive::TMotive(TKey key_, TMeasure measure_, short upbeat_) : key(key_), measure(measure_), upbeat(upbeat_) {}

// TNote's own copy drops the playback highlight.
TMotive::TMotive(const TMotive& other)
    : key(other.key),
      measure(other.measure),
      upbeat(other.upbeat),
      notes(other.notes),
      chords(other.chords)
{}

TMotive& TMotive::operator=(const TMotive& other)
{
    if (this != &other) {
        key = other.key;
        measure = other.measure;
        notes = other.notes;
        chords = other.chords;
        upbeat = other.upbeat;
    }
    return *this;
}

void TMotive::CopyContent(const TMotive& other)
{
    if (this != &other) {
        notes = other.notes;
        chords = other.chords;
    }
}

int TMotive::GetStartTime() const
{
    // With L = 960 and an upbeat of 240 the motive starts at 720 and GetEndTime gives 1680;
    // without an upbeat the span is 0 to 960.
    return upbeat != 0 ? measure.GetLength() - upbeat : 0;
}

int TMotive::GetEndTime() const
{
    return GetStartTime() + measure.GetLength();
}

int TMotive::GetMeasureCount() const
{
    // The span 720 to 1680 from the example above touches both [0, 960) and [960, 1920), hence two
    // measures.
    return upbeat != 0 ? 2 : 1;
}

bool TMotive::HasAllChords() const
{
    // Compares the count only; that each chord lies in its own measure is up to whoever fills the
    // list.
    return static_cast<int>(chords.size()) == GetMeasureCount();
}

bool TMotive::IsEmpty() const
{
    return notes.empty() && chords.empty();
}

bool TMotive::operator==(const TMotive& other) const
{
    return chords == other.chords && notes == other.notes;
}

void TMotive::PrintDebug(std::ostream& out) const
{
    out << "MOTIVE:\n";
    measure.PrintDebug(out);
    key.PrintDebug(out);
    out << "Zatakt:" << upbeat << "\n";
    for (const TChord& chord : chords)
        chord.PrintDebug(out);
    for (const TNote& note : notes)
        note.PrintDebug(out);
}

void TMotive::SetNotes(const std::list<TNote>& newNotes)
{
    notes = newNotes;
    NotifyChanged();
}

void TMotive::ClearNotes()
{
    notes.clear();
    NotifyChanged();
}

void TMotive::SetChords(const std::list<TChord>& newChords)
{
    chords = newChords;
    NotifyChanged();
}

void TMotive::ClearChords()
{
    chords.clear();
    NotifyChanged();
}

void TMotive::Clear()
{
    notes.clear();
    chords.clear();
    NotifyChanged();
}

void TMotive::SetUpbeat(short ticks)
{
    upbeat = ticks;
    NotifyChanged();
}

void TMotive::NotifyChanged()
{
    // A fresh copy has no listener, so the setters work on it without telling anyone.
    if (listener)
        listener->MotiveChanged();
}

void TMotive::NotifyInsertPosition(int ticks)
{
    if (listener)
        listener->InsertPositionChanged(ticks);
}

// The setters do not call this; code that wants an undo snapshot calls it before its first change,
// while the old content is still there.
void TMotive::NotifyAboutToChange()
{
    if (listener)
        listener->MotiveAboutToChange();
}

void TMotive::WriteXml(std::ostream& out, int depth) const
{
    // Key, meter, upbeat and id are not part of the element, so a reader must get them elsewhere.
    // Both inner elements are written even when their lists are empty, which lets ReadXml clear
    // the old content.
    WriteOpeningTag(out, depth, TAG_MOTIVE);
    WriteOpeningTag(out, depth + 1, TAG_CHORDS);
    for (const TChord& chord : chords)
        chord.WriteXml(out, depth + 2);
    WriteClosingTag(out, depth + 1, TAG_CHORDS);
    WriteOpeningTag(out, depth + 1, TAG_NOTES);
    for (const TNote& note : notes)
        note.WriteXml(out, depth + 2);
    WriteClosingTag(out, depth + 1, TAG_NOTES);
    WriteClosingTag(out, depth, TAG_MOTIVE);
}

const char* FindMotiveFault(const TMotive& motive)
{
    const int start = motive.GetStartTime();
    const int end = motive.GetEndTime();
    // Gaps between notes are allowed, overlaps are not. After a note at 720 of length 240 this
    // holds 960: a next note at 900 is refused, one at 960 passes.
    int previousEnd = start;
    for (const TNote& note : motive.notes) {
        if (note.time < start || note.time >= end)
            return "note outside the motive's span";
        if (!IsMotiveStep(note.pitch))
            return "note pitch off the staff";
        // Tested before the length is added below, so the end of the previous note can only move
        // forward.
        if (note.duration <= 0)
            return "note without length";
        if (note.time < previousEnd)
            return "note before the end of the note before it";
        previousEnd = note.time + note.duration;
        if (previousEnd > end)
            return "note past the end of the motive";
    }
    // The measures the motive touches: [0, L), and [L, 2L) with an upbeat.
    const int measuresEnd = motive.GetMeasureCount() * motive.measure.GetLength();
    // Chords are held to whole measures, not to the span: with L = 960 and an upbeat of 240 a
    // chord at 0 passes although notes may start only at 720.
    for (const TChord& chord : motive.chords) {
        if (chord.time < 0 || chord.time >= measuresEnd)
            return "chord outside the motive's measures";
        if (!std::all_of(chord.voices.begin(), chord.voices.end(), IsMotiveStep))
            return "chord voice off the staff";
    }
    return nullptr;
}

bool MayHoldContent(const TMotive& motive, const TMotive& other)
{
    // The trial runs on a copy that has the motive's meter and upbeat but no listener, so neither
    // argument changes and no view hears of it.
    TMotive holding(motive);
    holding.CopyContent(other);
    return FindMotiveFault(holding) == nullptr;
}

// The result refers to this object's own text, which a later call with other fields or another
// depth replaces.
const std::string& TWrittenMotive::Text(const TMotive& motive, int textDepth)
{
    if (IsWrittenAs(motive, textDepth))
        return text;
    std::ostringstream out;
    motive.WriteXml(out, textDepth);
    text = out.str();
    depth = textDepth;
    // The fields are recorded together with the text, since IsWrittenAs judges the kept text by
    // them alone.
    notes.clear();
    for (const TNote& note : motive.notes)
        notes.push_back(FieldsOf(note));
    chords.clear();
    for (const TChord& chord : motive.chords)
        chords.push_back(FieldsOf(chord));
    return text;
}

TWrittenMotive::TNoteFields TWrittenMotive::FieldsOf(const TNote& note)
{
    // The playback highlight is left out, so highlighting a note does not cause a rewrite. A field
    // newly written by TNote::WriteXml has to be added here too, or Text would return an outdated
    // element.
    return {note.time, note.pitch, note.duration, note.isSharp, note.isChordNote};
}

TWrittenMotive::TChordFields TWrittenMotive::FieldsOf(const TChord& chord)
{
    return {chord.typeName, chord.time, chord.voices};
}

bool TWrittenMotive::IsWrittenAs(const TMotive& motive, int textDepth) const
{
    // The depth starts at -1, so an empty motive asked for at depth 0 is not mistaken for one
    // already written. The four-iterator std::equal also compares lengths, so a note added at the
    // end counts as a difference.
    return depth == textDepth
           && std::equal(notes.begin(), notes.end(), motive.notes.begin(), motive.notes.end(),
                         [](const TNoteFields& written, const TNote& note) { return written == FieldsOf(note); })
           && std::equal(chords.begin(), chords.end(), motive.chords.begin(), motive.chords.end(),
                         [](const TChordFields& written, const TChord& chord) {
                             // Compares in place instead of through FieldsOf, which would copy the
                             // type name of each chord.
                             return written.time == chord.time && written.voices == chord.voices
                                    && written.typeName == chord.typeName;
                         });
}

void TMotive::ReadXml(const TXmlNode& node)
{
    // A list whose element is absent keeps its old content; when an element is repeated, the last
    // one wins, because each read clears its list first.
    for (const TXmlNode& child : node.ChildNodes()) {
        if (child.Name() == TAG_CHORDS)
            ReadChords(child);
        else if (child.Name() == TAG_NOTES)
            ReadNotes(child);
    }
}

void TMotive::ReadChords(const TXmlNode& node)
{
    chords.clear();
    for (const TXmlNode& child : node.ChildNodes()) {
        if (child.Name() == TAG_CHORD) {
            chords.emplace_back();
            chords.back().ReadXml(child);
        }
    }
    // FindChordFrom searches by bisection and needs this order.
    chords.sort(CompareChordsByTime);
}

void TMotive::ReadNotes(const TXmlNode& node)
{
    notes.clear();
    for (const TXmlNode& child : node.ChildNodes()) {
        if (child.Name() == TAG_NOTE) {
            notes.emplace_back();
            notes.back().ReadXml(child);
        }
    }
    // BuildRhythm and FindMotiveFault walk the notes forward and need this order.
    notes.sort(CompareNotesByTime);
}
