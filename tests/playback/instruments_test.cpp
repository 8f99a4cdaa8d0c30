/*
 * Checks the behaviour of TInstrumentConf in memory: its defaults, setters, copying, comparison,
 * random values and what it sends to a player. A theme throughout is the listener: a setter calls
 * it once when the value really changes, while bulk operations such as assignment, reset and
 * Randomize call nobody. Assignment and reset also drop the pointer, whereas Randomize keeps it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "midiport/player.h"
#include "platform/midi/recording.h"
#include "platform/random.h"
#include "playback/instruments.h"
#include "support/instrumentvalues.h"

namespace {

// Counts calls and, given a set to watch, reads its melodyProgram from inside the call, which
// shows whether the value was stored before the listener was told. With null it only counts.
class CountingListener : public TInstrConfListener
{
public:
    explicit CountingListener(const TInstrumentConf* watched = nullptr) : watched(watched) {}
    void InstrumentConfChanged() override
    {
        ++calls;
        if (watched != nullptr)
            melodyProgramSeen = watched->melodyProgram;
    }

    int calls = 0;
    // Stays -1 until a call arrives while a set is watched.
    int melodyProgramSeen = -1;

private:
    // Not owned: the watched set must be alive whenever the listener is called.
    const TInstrumentConf* watched;
};

// Spells the defaults out as numbers instead of comparing with a fresh TInstrumentConf, which
// would follow a changed default without noticing.
void ExpectDefaults(const TInstrumentConf& conf)
{
    EXPECT_EQ(conf.melodyProgram, 1);
    EXPECT_EQ(conf.chordProgram, 89);
    EXPECT_EQ(conf.bassProgram, 32);
    EXPECT_EQ(conf.editMelodyProgram, 93);
    EXPECT_EQ(conf.editChordProgram, 89);
    EXPECT_EQ(conf.drumKey, 60);
    EXPECT_EQ(conf.upBeatDrumKey, 62);
    EXPECT_EQ(conf.melodyVolume, 110);
    EXPECT_EQ(conf.chordVolume, 100);
    EXPECT_EQ(conf.bassVolume, 105);
    EXPECT_EQ(conf.editMelodyVolume, 100);
    EXPECT_EQ(conf.editChordVolume, 90);
    EXPECT_EQ(conf.drumVolume, 80);
    EXPECT_FALSE(conf.muteMelody);
    EXPECT_FALSE(conf.muteChord);
    EXPECT_FALSE(conf.muteBass);
    EXPECT_TRUE(conf.muteDrum);
}

// One setter under test: setToStored passes the value already held, setToNew a different one, and
// holdsNew checks that the latter arrived in the right field.
struct TSetterCase
{
    const char* name;
    std::function<void(TInstrumentConf&)> setToStored;
    std::function<void(TInstrumentConf&)> setToNew;
    std::function<bool(const TInstrumentConf&)> holdsNew;
};

// Builds a case for a numeric setter, named after it by stringising. The fresh value must differ
// from the field's default, such as 50 against drumKey's 60, or setToNew would be no change and
// the expected call would not come.
#define NUMBER_SETTER(setter, field, fresh)                                                                            \
    TSetterCase                                                                                                        \
    {                                                                                                                  \
#setter, [](TInstrumentConf                                                                                    \
                    & c) { c.setter(c.field); }, [](TInstrumentConf                                                    \
                                                    & c) { c.setter(fresh); },                                         \
                                                                            [](const TInstrumentConf&                  \
                                                                                   c) { return c.field == (fresh); }   \
    }
// Needs no fresh value, as a flag has just one other state. For muteDrum, true by default,
// setToNew passes false and holdsNew compares the field with a new set's default.
#define FLAG_SETTER(setter, field)                                                                                     \
    TSetterCase                                                                                                        \
    {                                                                                                                  \
#setter, [](TInstrumentConf& c) { c.setter(c.field); }, [](TInstrumentConf& c) { c.setter(!c.field); },  \
            [](const TInstrumentConf& c) { return c.field != TInstrumentConf().field; }             \
    }

} // namespace

TEST(InstrumentConf, StartsWithTheDefaultsAndNoListener)
{
    TInstrumentConf conf;
    ExpectDefaults(conf);
    EXPECT_EQ(conf.listener, nullptr);
}

TEST(InstrumentConf, EachSetterTellsTheListenerOnceAndOnlyOnAChange)
{
    const TSetterCase cases[] = {
        NUMBER_SETTER(SetMelodyProgram, melodyProgram, 5),
        NUMBER_SETTER(SetChordProgram, chordProgram, 5),
        NUMBER_SETTER(SetBassProgram, bassProgram, 5),
        NUMBER_SETTER(SetEditMelodyProgram, editMelodyProgram, 5),
        NUMBER_SETTER(SetEditChordProgram, editChordProgram, 5),
        NUMBER_SETTER(SetDrumKey, drumKey, 50),
        NUMBER_SETTER(SetUpBeatDrumKey, upBeatDrumKey, 50),
        NUMBER_SETTER(SetMelodyVolume, melodyVolume, 7),
        NUMBER_SETTER(SetChordVolume, chordVolume, 7),
        NUMBER_SETTER(SetBassVolume, bassVolume, 7),
        NUMBER_SETTER(SetEditMelodyVolume, editMelodyVolume, 7),
        NUMBER_SETTER(SetEditChordVolume, editChordVolume, 7),
        NUMBER_SETTER(SetDrumVolume, drumVolume, 7),
        FLAG_SETTER(SetMuteMelody, muteMelody),
        FLAG_SETTER(SetMuteChord, muteChord),
        FLAG_SETTER(SetMuteBass, muteBass),
        FLAG_SETTER(SetMuteDrum, muteDrum),
    };
    for (const TSetterCase& setter : cases) {
        SCOPED_TRACE(setter.name);
        TInstrumentConf conf;
        CountingListener listener;
        conf.listener = &listener;

        // Has to come before setToNew: the count must still be 0 here for the later 1 to mean
        // exactly one call.
        setter.setToStored(conf);
        EXPECT_EQ(listener.calls, 0);
        EXPECT_TRUE(conf.Equals(TInstrumentConf()));

        setter.setToNew(conf);
        EXPECT_EQ(listener.calls, 1);
        EXPECT_TRUE(setter.holdsNew(conf));
        // Also shows that Equals takes this field into account, since it is the only one changed.
        EXPECT_FALSE(conf.Equals(TInstrumentConf()));
    }
}

TEST(InstrumentConf, TheListenerIsToldAfterTheValueIsStored)
{
    TInstrumentConf conf;
    CountingListener listener(&conf);
    conf.listener = &listener;
    conf.SetMelodyProgram(42);
    EXPECT_EQ(listener.melodyProgramSeen, 42);
}

TEST(InstrumentConf, AssignmentCopiesTheValuesButNoListener)
{
    CountingListener sourceListener;
    CountingListener targetListener;
    TInstrumentConf source;
    ChangeEveryValue(source);
    source.listener = &sourceListener;
    TInstrumentConf target;
    target.listener = &targetListener;

    target = source;
    EXPECT_TRUE(target.Equals(source));
    // ChangeEveryValue makes melodyVolume 1, where the default is 110, so this value can only have
    // come from the source.
    EXPECT_EQ(target.melodyVolume, 1);
    EXPECT_FALSE(target.muteDrum);
    // Assignment clears the target's listener instead of keeping it or copying the source's, so a
    // set that is still observed needs its listener set again afterwards.
    EXPECT_EQ(target.listener, nullptr);
    EXPECT_EQ(source.listener, &sourceListener);
    EXPECT_EQ(sourceListener.calls + targetListener.calls, 0);

    // A second name for source, which makes the next line a self-assignment. That must change
    // nothing, so the listener stays, unlike in an assignment from another set.
    TInstrumentConf& self = source;
    source = self;
    EXPECT_EQ(source.listener, &sourceListener);
    EXPECT_TRUE(source.Equals(target));

    TInstrumentConf copied;
    copied.listener = &targetListener;
    copied.CopyValues(source);
    EXPECT_TRUE(copied.Equals(source));
    EXPECT_EQ(copied.listener, nullptr);
}

TEST(InstrumentConf, ResetRestoresTheDefaultsAndDropsTheListenerSilently)
{
    TInstrumentConf conf;
    ChangeEveryValue(conf);
    CountingListener listener;
    conf.listener = &listener;
    conf.ResetToDefaults();
    ExpectDefaults(conf);
    EXPECT_EQ(conf.listener, nullptr);
    EXPECT_EQ(listener.calls, 0);
}

TEST(InstrumentConf, EqualsComparesTheValuesOnly)
{
    TInstrumentConf a;
    TInstrumentConf b;
    CountingListener listener;
    b.listener = &listener;
    EXPECT_TRUE(a.Equals(b));
    b.muteDrum = false;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(b.Equals(a));
    // Back to the default, so that drumVolume, 81 against 80, is the only difference left.
    b.muteDrum = true;
    b.drumVolume = 81;
    EXPECT_FALSE(a.Equals(b));
}

TEST(InstrumentConf, ApplyToPlayerSendsSystemOnProgramsAndVolumesInOrder)
{
    TRecordingMidiSystem recorder;
    // Must be in place before a player is opened, so that its messages are recorded.
    SetMidiSystemForTests(&recorder);
    {
        // Never opened, so applying a set to it must send nothing.
        TPlayer closed;
        TInstrumentConf().ApplyToPlayer(&closed);
        EXPECT_TRUE(recorder.Messages().empty());

        TPlayer player;
        player.Open(0);
        TInstrumentConf().ApplyToPlayer(&player);
        // The first message is the General MIDI System On. Then come the programs as 0xC0 plus the
        // channel, 0xC1 0x59 being program 89 on channel 1, and the volumes as controller 7, 0xB0
        // 0x07 0x6E being 110 on channel 0. Channel 9, the percussion channel, gets a volume but
        // no program.
        const std::vector<std::vector<std::uint8_t>> expected = {
            {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
            {0xC0, 0x01},
            {0xC1, 0x59},
            {0xC2, 0x20},
            {0xC3, 0x5D},
            {0xC4, 0x59},
            {0xB0, 0x07, 0x6E},
            {0xB1, 0x07, 0x64},
            {0xB2, 0x07, 0x69},
            {0xB3, 0x07, 0x64},
            {0xB4, 0x07, 0x5A},
            {0xB9, 0x07, 0x50},
        };
        std::vector<std::vector<std::uint8_t>> sent;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            sent.push_back(message.bytes);
        EXPECT_EQ(sent, expected);

        // Each value goes to its own channel; metronome keys and mute flags
        // are not sent.
        recorder.Clear();
        // Its programs are 10 to 14 and its volumes 1 to 6, all different, so two swapped channels
        // would show. The default set would hide some swaps, as program 89 and volume 100 each
        // occur twice in it.
        TInstrumentConf changed;
        ChangeEveryValue(changed);
        changed.ApplyToPlayer(&player);
        EXPECT_EQ(recorder.Bytes(),
                  (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0xC0, 10,   0xC1, 11, 0xC2, 12,
                                             0xC3, 13,   0xC4, 14,   0xB0, 0x07, 1,    0xB1, 0x07, 2,  0xB2, 0x07,
                                             3,    0xB3, 0x07, 4,    0xB4, 0x07, 5,    0xB9, 0x07, 6}));
    }
    // Comes after the inner block, so both players are destroyed while the recorder is still in
    // place.
    SetMidiSystemForTests(nullptr);
}

TEST(InstrumentConf, RandomizeDrawsEveryValueInFieldOrderAndTellsNobody)
{
    TInstrumentConf conf;
    CountingListener listener;
    conf.listener = &listener;
    // With seed 7 the generator gives 61, 17422, 15215, 7040, 15521, 6516,
    // 30152, 11794, 27727, 20344, 4818, 28409, 25042, 17801, 12042, 6215, 63.
    SeedRandom(7);
    conf.Randomize();
    // Programs and volumes fit the draw modulo 128: 17422 leaves 14 for chordProgram. The order of
    // the draws matters, as taking one field earlier or later would shift every value after it.
    EXPECT_EQ(conf.melodyProgram, 61);
    EXPECT_EQ(conf.chordProgram, 14);
    EXPECT_EQ(conf.bassProgram, 111);
    EXPECT_EQ(conf.editMelodyProgram, 0);
    EXPECT_EQ(conf.editChordProgram, 33);
    // Keys fit 35 plus the draw modulo 47: 6516 leaves 30, which gives 65.
    EXPECT_EQ(conf.drumKey, 65);
    EXPECT_EQ(conf.upBeatDrumKey, 60);
    EXPECT_EQ(conf.melodyVolume, 18);
    EXPECT_EQ(conf.chordVolume, 79);
    EXPECT_EQ(conf.bassVolume, 120);
    EXPECT_EQ(conf.editMelodyVolume, 82);
    EXPECT_EQ(conf.editChordVolume, 121);
    EXPECT_EQ(conf.drumVolume, 82);
    // Flags are true for an even draw: 17801 gives false, 12042 true, 6215 and 63 false.
    EXPECT_FALSE(conf.muteMelody);
    EXPECT_TRUE(conf.muteChord);
    EXPECT_FALSE(conf.muteBass);
    EXPECT_FALSE(conf.muteDrum);
    EXPECT_EQ(conf.listener, &listener);
    EXPECT_EQ(listener.calls, 0);

    // Goes on from the seeded sequence without seeding again, so the ranges are checked over many
    // draws and the run is the same each time.
    for (int round = 0; round < 200; ++round) {
        conf.Randomize();
        for (int program : {conf.melodyProgram, conf.chordProgram, conf.bassProgram, conf.editMelodyProgram,
                            conf.editChordProgram, conf.melodyVolume, conf.chordVolume, conf.bassVolume,
                            conf.editMelodyVolume, conf.editChordVolume, conf.drumVolume}) {
            EXPECT_GE(program, 0);
            EXPECT_LE(program, 127);
        }
        // Keys 35 to 81 are the General MIDI percussion keys, a narrower range than the 0 to 127
        // of programs and volumes.
        for (int key : {conf.drumKey, conf.upBeatDrumKey}) {
            EXPECT_GE(key, 35);
            EXPECT_LE(key, 81);
        }
    }
}
