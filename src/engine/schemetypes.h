#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "model/notes.h"

// Kind of a melodic turn, measured from the chord tones of its measure's
// chord. Kinds 2 to 10 drive note selection; 0, 1 and 6 to 11 come out of
// the melodic analysis and drive melody generation.
enum class TURN_ROUND : std::uint8_t {
    TURN_SINGLE = 0,
    TURN_CHORD_MOVE = 1,
    TURN_CHORD_REPEAT = 2,
    TURN_CHORD_LEAP_1 = 3,
    TURN_CHORD_LEAP_2 = 4,
    TURN_CHORD_LEAP_3 = 5,
    TURN_NEIGHBOUR = 6,
    TURN_STEP_RUN = 7,
    TURN_TWO_NONCHORD = 8,
    TURN_LEAP_NONCHORD = 9,
    TURN_STEP_LEAP = 10,
    TURN_NONCHORD_CHORD = 11,
};
using enum TURN_ROUND;

// One turn of a measure: its kind, the directions of its up to three moves
// (true = upward) and the size of its measured move.
struct TTurnRoundWithDir
{
    // All directions upward, count 0; the caller sets the kind.
    TTurnRoundWithDir() = default;
    // All directions upward and the kind's default count.
    explicit TTurnRoundWithDir(TURN_ROUND kind);
    TTurnRoundWithDir(TURN_ROUND kind, bool dir1);

    // Mirrors the figure: every direction is negated.
    void Invert();

    bool operator==(const TTurnRoundWithDir& other) const = default;

    TURN_ROUND kind = TURN_SINGLE;
    bool dir1 = true;
    bool dir2 = true;
    bool dir3 = true;
    std::int32_t count = 0;
};

// The turns of one measure, in the order of their notes.
using TTurnWithDirVector = std::vector<TTurnRoundWithDir>;

// Notes of one figure or measure: for the note collectors the notes before a
// position, latest first; elsewhere in time order.
using TTurnVector = std::vector<TNote>;

// One candidate note for a position, with the durations it may take there and
// the scheme entries it would consume when accepted.
class TScVariant
{
public:
    TScVariant() = default;
    TScVariant(int pitch, bool chordTone, int turnIndex);
    TScVariant(const TScVariant&) = default;
    TScVariant(TScVariant&&) = default;
    TScVariant& operator=(const TScVariant&) = default;
    TScVariant& operator=(TScVariant&&) = default;
    virtual ~TScVariant() = default;

    std::int32_t pitch = NO_PITCH;
    // The raised seventh of a minor key.
    bool raised = false;
    dur_vector durations;
    bool chordTone = false;
    // Index of the turn-scheme entry that offered the candidate, -1 for none.
    std::int32_t turnIndex = -1;
    // Index of the rhythm-scheme entry the durations come from, -1 for none.
    std::int32_t rhythmIndex = -1;
};

// The candidates of one position: at most one per pitch, the first one
// inserted for a pitch winning, walked in ascending pitch.
class variant_set
{
    using TByPitch = std::map<std::int32_t, TScVariant>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TScVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = const TScVariant*;
        using reference = const TScVariant&;

        const_iterator() = default;
        explicit const_iterator(TByPitch::const_iterator base) : place(base) {}

        reference operator*() const { return place->second; }
        pointer operator->() const { return &place->second; }
        const_iterator& operator++()
        {
            ++place;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++place;
            return old;
        }
        const_iterator& operator--()
        {
            --place;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --place;
            return old;
        }
        bool operator==(const const_iterator& other) const { return place == other.place; }

    private:
        TByPitch::const_iterator place{};
    };
    using iterator = const_iterator;

    // Adds the candidate unless its pitch is present; true when added.
    bool insert(const TScVariant& candidate) { return byPitch.emplace(candidate.pitch, candidate).second; }
    void clear() { byPitch.clear(); }
    std::size_t size() const { return byPitch.size(); }
    bool empty() const { return byPitch.empty(); }
    const_iterator begin() const { return const_iterator(byPitch.begin()); }
    const_iterator end() const { return const_iterator(byPitch.end()); }

private:
    // The scheme completes its candidates in place: durations, rhythm entry
    // and the raised flag; the pitch, which orders the set, stays.
    friend class TScheme;

    TByPitch byPitch;
};

// One point of a light scheme: the anchor pitch of a measure, from which the
// melody generator starts the measure.
struct TLight
{
    explicit TLight(int pitch_) : pitch(pitch_) {}
    // The form that the light-scheme builders of the views use; the leading
    // value is always 0 and carries nothing.
    TLight(int, int pitch_) : pitch(pitch_) {}

    bool operator==(const TLight& other) const = default;

    std::int32_t pitch;
};
