#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "model/notes.h"

// The harmonisation scheme consulted while a motive is written: the chord
// vocabulary, the rhythm scheme and the turn scheme (each a set of allowed
// values or a sequence consumed one entry per accepted note, with its current
// position), the note-selection mode and a copy of the motive under edit. It
// answers which chords may follow a chord and which notes may stand at a
// position. Used on the user-interface thread only.
class TScheme
{
public:
    // A note collector for one turn kind: (notes before the position, latest
    // first; the position's chord; the set to add to; the turn-scheme index).
    using TTurnCollector = void (TScheme::*)(const TTurnVector&, const TChord&, variant_set&, int);

    // Note-selection modes.
    static constexpr int MODE_TURNS = 0;
    static constexpr int MODE_WINDOW = 1;
    static constexpr int MODE_ALL = 2;

    TScheme();

    void BuildChordVocabulary();
    // Empties the stored motive and restores the default schemes; the
    // positions and the mode stay.
    void ResetSchemes();

    // Rhythm scheme. Positions wrap to 0 at the end of an in-order scheme; a
    // scheme that is not in order always stands at 0.
    void SetDefaultRhythmScheme();
    // A scheme that is not in order is kept sorted ascending. The scheme has
    // no listeners, so the notify flag of the editing views changes nothing.
    void SetRhythmScheme(const dur_vector& durations, bool inOrder, bool notify = false);
    int PeekNextRhythmPosition() const;
    void AdvanceRhythmPosition();
    // In order only: the entry that begins exactly at the time, counting from
    // start, becomes current; 0 when none does.
    void SeekRhythmPosition(int time, int start);
    // In order only: the entry whose span holds the time becomes current and
    // its begin is returned; otherwise the time comes back unchanged.
    int SnapToRhythmSlot(int time, int start);
    // In order only: the motive's own rhythm becomes the scheme, then the
    // entry beginning at the time becomes current.
    void TakeRhythmSchemeFromMotive(const TMotive& motive, int time, int start);

    // Turn scheme, moved the same way as the rhythm scheme.
    void SetDefaultTurnScheme();
    void SetTurnScheme(const std::vector<TURN_ROUND>& kinds, bool inOrder, bool notify = false);
    int PeekNextTurnPosition() const;
    void AdvanceTurnPosition();

    void ResetPositions();
    void StoreEditedMotive(const TMotive& motive);

    // Fills the main list (emptied first) with the vocabulary chords usable
    // in the key's mode whose level reaches the threshold, and appends to the
    // extra list those below it that may follow a chord of any level.
    void CollectChordCandidates(std::vector<TChord>& mainList, std::vector<TChord>& extraList, int threshold,
                                const TKey& key);

    // The notes that may start at the position, each with the durations it
    // may take before the limit and the scheme entries it would consume. The
    // positions do not move.
    void CollectNoteVariants(const std::list<TNote>& notes, const TChord& chord, bool useNextTurn, bool useNextRhythm,
                             bool onBarLine, variant_set& candidates, const TMeasure& meter, const TKey& key,
                             int position, int limit);

    // Pitch collectors of the note candidates; each adds through the set's
    // insertion, so a pitch already offered keeps its first candidate.
    void AddPitchRange(const TChord& chord, variant_set& candidates, int low, int high);
    void AddAllPitches(const TChord& chord, variant_set& candidates);
    void AddAllPitchesNoChord(variant_set& candidates);
    void AddChordTones(const TChord& chord, variant_set& candidates);
    void CollectWindowVariants(const TTurnVector& before, const TChord& chord, variant_set& candidates);
    void MarkRaisedLeadingNotes(variant_set& candidates, const TKey& key);

    // The turn collectors, one per kind that note selection knows.
    void FillTurnCollectors();
    void CollectChordRepeat(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectChordLeap1(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectChordLeap2(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectChordLeap3(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectChordLeaps(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index, int n);
    void CollectNeighbour(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectStepRun(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectTwoNonChord(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectLeapNonChord(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);
    void CollectStepLeap(const TTurnVector& before, const TChord& chord, variant_set& candidates, int index);

    // Building blocks of the turn collectors. Chord tones carry the served
    // entry's index; non-chord tones carry -1.
    void AddChordTonesAround(const TChord& chord, const TNote& note, variant_set& candidates, int index, bool above,
                             bool below, int n);
    void AddStepChordTones(const TChord& chord, const TNote& note, variant_set& candidates, int index, bool above,
                           bool below, int n);
    void AddStepNonChordTones(const TChord& chord, const TNote& note, variant_set& candidates, bool above, bool below);
    void AddLeapNonChordTones(const TChord& chord, const TNote& note, variant_set& candidates, bool above, bool below,
                              int n);

    // Predicates over the notes before a position (p0, p1, p2).
    bool EndsAtBarLine(const TTurnVector& before) const;
    bool IsRisingInto(const TTurnVector& before) const;
    bool IsStepFromChordTone(const TTurnVector& before) const;

    std::vector<TChord> vocabulary;
    dur_vector rhythmScheme;
    bool rhythmInOrder = false;
    std::vector<TURN_ROUND> turnScheme;
    bool turnInOrder = false;
    // The motive under note editing as it was when editing began.
    TMotive storedMotive;
    std::map<TURN_ROUND, TTurnCollector> turnCollectors;
    std::int32_t turnPosition = 0;
    std::int32_t rhythmPosition = 0;
    // Key and meter of the position being served; set by each note-candidate
    // collection for its collectors, not owned.
    const TKey* key = nullptr;
    const TMeasure* meter = nullptr;
    std::int32_t mode = MODE_TURNS;
    // The period's upbeat length in ticks, kept here for the editing views.
    std::int16_t upbeat = 0;

private:
    // The current (or next) entry of an in-order scheme of the size; 0 when
    // the position lies outside the scheme.
    static int EntryIndex(int position, int size, bool inOrder, bool useNext);
    static int NextPosition(int position, int size, bool inOrder);
    void AssignDurations(variant_set& candidates, bool useNextRhythm, int room) const;
    void CollectTurnVariants(const std::list<TNote>& notes, const TChord& chord, bool useNextTurn,
                             variant_set& candidates, int position);
    bool IsChordTone(const TChord& chord, int step) const { return chord.IsChordTone(step, *key); }
    // A sounding note on the staff: not a rest, not a missing note, and not
    // a step that lies off the staff, from which no search may start.
    static bool IsReal(const TNote& note) { return IsOnStaff(note.pitch) && !note.IsRest(); }
    // The i-th note before the position; a missing note past the list's end.
    static const TNote& NoteBefore(const TTurnVector& before, std::size_t i);
    // p0 is a chord tone from which a figure can start inside the measure.
    bool IsOpening(const TTurnVector& before) const;
    // The start the figure collectors share: nothing after a rest or a
    // missing note; from an opening p0 the figure begins with the non-chord
    // tones around it, a step away or, for a leap, past the next chord tone.
    // True when the collector goes on with its own rule.
    bool PastOpening(const TTurnVector& before, const TChord& chord, variant_set& candidates, bool leap);
    // The n-th chord tone (or non-chord tone) above and below the note, in
    // the directions chosen; with stepOnly only one that lies a step away.
    void AddAround(const TChord& chord, const TNote& note, variant_set& candidates, bool chordTone, int index,
                   bool above, bool below, int n, bool stepOnly);
    void Add(variant_set& candidates, int pitch, bool chordTone, int index) const;
};
