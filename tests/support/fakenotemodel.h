#pragma once

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "model/motives.h"
#include "model/notes.h"
#include "variantmodels/variantmodel.h"

// A note-editing model over one motive, for the chooser's tests and
// benchmarks: it reads the motive, keeps a position of its own and puts a
// note in place, removing the notes it overlaps. Given a log, it writes into
// it the calls that change something. Navigation, chords and the other
// writes do nothing.
class TFakeNoteModel : public TVariantModel
{
public:
    explicit TFakeNoteModel(TMotive* motive, int position = 0, std::vector<std::string>* log = nullptr)
        : motive(motive),
          position(position),
          log(log)
    {}

    const TKey& GetKey() const override { return motive->key; }
    const TMeasure& GetMeasure() const override { return motive->measure; }
    const std::list<TNote>& GetNotes() const override { return motive->notes; }
    const std::list<TChord>& GetChords() override { return motive->chords; }
    int GetPosition() const override { return position; }
    void SetPosition(int ticks) override
    {
        position = ticks;
        Log("SetPosition " + std::to_string(ticks));
    }
    int GetEndPosition() const override { return endPosition; }
    bool IsChordMode() const override { return chordMode; }
    bool IsNoteMode() const override { return !chordMode; }
    void SetChord(const TChord&) override {}
    void PutNote(const TNote& note) override
    {
        Log("PutNote " + std::to_string(note.time) + " " + std::to_string(note.pitch) + " "
            + std::to_string(note.duration));
        std::erase_if(motive->notes, [&](const TNote& other) {
            return other.time < note.time + note.duration && note.time < other.time + other.duration;
        });
        motive->notes.push_back(note);
        motive->notes.sort(CompareNotesByTime);
    }
    void SetNotes(const std::list<TNote>&) override {}
    void RemoveNoteAt(int) override {}
    void FilterChordCandidates(std::vector<TChord>&, int) override {}
    TMotiveContextKind GetContextKind(int) const override { return CONTEXT_NO_PREVIOUS; }
    bool ShowsStoredMotive() const override { return showsStored; }
    int GetStartPosition() const override { return 0; }
    const TMotive* GetMotiveIdentity() const override { return motive; }
    void MoveToMeasureStart() override {}
    void MoveToMotiveStart() override {}
    bool MoveToNextNote() override { return false; }
    bool MoveToPreviousNote() override { return false; }
    bool MoveToNextMotive() override { return false; }
    bool MoveToPreviousMotive() override { return false; }
    TMotive* GetMotive() const override { return motive; }
    void NotifyMotiveChanged() override { Log("NotifyMotiveChanged"); }
    void NotifyInsertPosition() override {}
    void NotifyAboutToChange() override { Log("NotifyAboutToChange"); }

    int endPosition = 240;
    bool showsStored = false;
    // Answers as a chord model, for the callers that only ask the mode.
    bool chordMode = false;

private:
    void Log(std::string entry)
    {
        if (log != nullptr)
            log->push_back(std::move(entry));
    }

    TMotive* motive;
    int position;
    std::vector<std::string>* log;
};
