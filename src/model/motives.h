#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/notes.h"

class TXmlNode;

// What a motive tells the view that shows it.
class TMotiveListener
{
public:
    virtual void MotiveChanged() = 0;
    virtual void InsertPositionChanged(int ticks) = 0;
    // The motive is about to be edited: time for an undo snapshot.
    virtual void MotiveAboutToChange() = 0;

protected:
    ~TMotiveListener() = default;
};

// One measure of melody, with an optional upbeat before the bar line, and one
// chord for each measure it touches. Without an upbeat it spans [0, L); with
// an upbeat U it spans [L - U, 2L - U). Copies start detached (no listener,
// id -1); assignment keeps the target's listener and id, so a view showing
// the target stays attached.
class TMotive
{
public:
    TMotive();
    TMotive(TKey key, TMeasure measure);
    TMotive(TKey key, TMeasure measure, short upbeat);
    TMotive(const TMotive& other);
    TMotive& operator=(const TMotive& other);

    // Notes and chords only; no notification.
    void CopyContent(const TMotive& other);

    int GetStartTime() const;
    int GetEndTime() const;
    int GetMeasureCount() const;
    // One chord for every measure the motive touches.
    bool HasAllChords() const;
    bool IsEmpty() const;
    // Chords and notes only: key, meter, upbeat, listener and id are not
    // compared.
    bool operator==(const TMotive& other) const;
    bool operator!=(const TMotive& other) const { return !(*this == other); }
    void PrintDebug(std::ostream& out) const;

    // Changes that notify the listener once.
    void SetNotes(const std::list<TNote>& newNotes);
    void ClearNotes();
    void SetChords(const std::list<TChord>& newChords);
    void ClearChords();
    void Clear();
    void SetUpbeat(short ticks);

    void NotifyChanged();
    void NotifyInsertPosition(int ticks);
    void NotifyAboutToChange();

    // The MOTIVE element of a document. Reading never notifies; the notes
    // and chords read are put in time order (stably).
    void WriteXml(std::ostream& out, int depth) const;
    void ReadXml(const TXmlNode& node);
    void ReadChords(const TXmlNode& node);
    void ReadNotes(const TXmlNode& node);

    TKey key;
    TMeasure measure;
    std::int16_t upbeat = 0;
    std::list<TNote> notes;
    std::list<TChord> chords;
    TMotiveListener* listener = nullptr;
    std::int32_t id = -1;
};

// What a motive may hold, one rule for the document reader, which refuses a
// document whose motive breaks it, for the save, which then writes nothing,
// and for every place where notes and chords enter a motive of the period
// from elsewhere (a drop onto a cell): each note on the staff or without
// pitch, of some length, inside the motive's span and not before the end of
// the note before it; each chord voice on the staff or none, each chord
// inside the measures the motive touches. The editors and the development
// methods keep it by what they write.

// The first thing the motive holds that the rule refuses, in the words the
// reader refuses a document with; null when it holds nothing of that kind.
const char* FindMotiveFault(const TMotive& motive);
// Whether the motive may hold the notes and chords of the other one, which
// CopyContent would give it.
bool MayHoldContent(const TMotive& motive, const TMotive& other);

// A motive's MOTIVE element kept with the note and chord fields it was
// written from: while a motive's written fields stay the same, its element is
// not written again.
class TWrittenMotive
{
public:
    // The MOTIVE element TMotive::WriteXml writes for the motive at the depth.
    const std::string& Text(const TMotive& motive, int depth);

private:
    // What TNote::WriteXml and TChord::WriteXml write.
    struct TNoteFields
    {
        std::int32_t time;
        std::int32_t pitch;
        DURATION duration;
        bool isSharp;
        bool isChordNote;
        bool operator==(const TNoteFields&) const = default;
    };
    struct TChordFields
    {
        std::string typeName;
        std::int32_t time;
        TVoices voices;
        bool operator==(const TChordFields&) const = default;
    };
    static TNoteFields FieldsOf(const TNote& note);
    static TChordFields FieldsOf(const TChord& chord);
    bool IsWrittenAs(const TMotive& motive, int depth) const;

    std::vector<TNoteFields> notes;
    std::vector<TChordFields> chords;
    int depth = -1;
    std::string text;
};
