#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "playback_fixture.h"

namespace {

// A period so long that the player's timer never calls by itself: the tests
// step it by hand.
constexpr int HOUR = 3'600'000;

class TStopCounter : public TMotivePlayerStopListener
{
public:
    void PlayingStopped() override { ++stops; }
    int stops = 0;
};

class TEnablerLog : public TPlayEnabler
{
public:
    void SetPlayEnabled(bool enabled) override { values.push_back(enabled); }
    std::vector<bool> values;
};

class MotivePlayerTest : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        player.SetPlayEnabler(&enabler);
        player.stopListener = &stopCounter;
        player.GetTimer()->period = HOUR;
    }

    // One timer period: the messages it sent.
    std::vector<std::string> Tick()
    {
        const std::size_t before = recorder.Messages().size();
        player.GetTimer()->TickNow();
        return SentSince(before);
    }
    std::vector<std::string> SentSince(std::size_t first)
    {
        std::vector<std::string> texts;
        const auto messages = recorder.Messages();
        for (std::size_t i = first; i < messages.size(); ++i)
            texts.push_back(MessageText(messages[i].bytes));
        return texts;
    }
    // Ticks until the player stops by itself; every message sent.
    std::vector<std::string> PlayToEnd()
    {
        const std::size_t before = recorder.Messages().size();
        for (int ticks = 0; player.GetTimer()->IsRunning() && ticks < 10'000; ++ticks)
            player.GetTimer()->TickNow();
        return SentSince(before);
    }

    TInstrumentConf set;
    TStopCounter stopCounter;
    TEnablerLog enabler;
    TListenerLog listener;
    TMotivePlayer player{&port, &set};
};

using Messages = std::vector<std::string>;

std::vector<std::string> UnitsAt(const std::list<TPlayUnit>& schedule, int time)
{
    std::vector<std::string> texts;
    for (const TPlayUnit& unit : schedule)
        if (unit.time == time)
            texts.push_back(UnitText(unit));
    return texts;
}

// Every note-on of the schedule has a note-off of the same note later on.
void ExpectEveryNoteEnds(const std::list<TPlayUnit>& schedule)
{
    std::map<std::pair<int, int>, int> sounding;
    for (const TPlayUnit& unit : schedule) {
        int& count = sounding[{unit.channel, unit.note}];
        count += unit.isNoteOn ? 1 : -1;
        EXPECT_GE(count, 0) << UnitText(unit);
    }
    for (const auto& [note, count] : sounding)
        EXPECT_EQ(count, 0) << "channel " << note.first << " note " << note.second;
}

} // namespace

TEST(PlayUnit, OrdersByTimeWithNoteOffsBeforeNoteOnsAtEqualTimes)
{
    const TPlayUnit on(120, 62, 0, 105, true, 0, 1, nullptr);
    const TPlayUnit off(120, 62, 0, 105, false, 0, 1, nullptr);
    const TPlayUnit earlierOn(90, 60, 0, 105, true, 1, 1, nullptr);
    EXPECT_TRUE(off.IsEarlier(on));
    EXPECT_FALSE(on.IsEarlier(off));
    EXPECT_FALSE(on.IsEarlier(on));
    EXPECT_FALSE(off.IsEarlier(off));
    EXPECT_TRUE(earlierOn.IsEarlier(off));

    // Only note, channel, velocity and kind make the same event.
    const TPlayUnit elsewhere(480, 62, 0, 105, true, 3, 7, nullptr);
    EXPECT_TRUE(on.IsSameEvent(elsewhere));
    EXPECT_FALSE(on.IsSameEvent(off));
    EXPECT_FALSE(on.IsSameEvent(TPlayUnit(120, 62, 1, 105, true, 0, 1, nullptr)));
    EXPECT_FALSE(on.IsSameEvent(TPlayUnit(120, 62, 0, 110, true, 0, 1, nullptr)));
}

TEST_F(MotivePlayerTest, PlaysAMotiveTickByTickAndStopsInTheTickOfItsEnd)
{
    set.SetMuteDrum(false);
    const TMotive motive = TwoQuarters(5);
    player.PlayMotive(&motive, &listener);

    const std::list<TPlayUnit> schedule = player.CopySchedule();
    EXPECT_EQ(UnitsAt(schedule, 0), (Messages{"0 on 1 72 90", "0 on 1 67 90", "0 on 1 64 90", "0 on 2 48 110",
                                              "0 on 9 62 100", "0 on 0 62 110 #0"}));
    EXPECT_EQ(UnitsAt(schedule, 120),
              (Messages{"120 off 9 60 80", "120 off 0 62 110 #0", "120 on 9 60 80", "120 on 0 64 105 #1"}));
    EXPECT_EQ(UnitsAt(schedule, 210), (Messages{"210 off 9 60 80", "210 on 9 60 80"}));
    // The chord's note-offs wait outside the schedule, at the motive's end.
    const Messages all = ScheduleText(schedule);
    EXPECT_EQ(Messages(all.end() - 6, all.end()), (Messages{"240 off 9 60 80", "240 off 0 64 105 #1", "240 off 1 72 90",
                                                            "240 off 1 67 90", "240 off 1 64 90", "240 off 2 48 110"}));

    EXPECT_EQ(Tick(),
              (Messages{"on 1 72 90", "on 1 67 90", "on 1 64 90", "on 2 48 110", "on 9 62 100", "on 0 62 110"}));
    EXPECT_EQ(listener.TakeCalls(), (Messages{"MotiveStarted", "NoteStarted 5 0"}));
    EXPECT_EQ(Tick(), Messages{});                               // 15
    EXPECT_EQ(Tick(), (Messages{"off 9 62 100", "on 9 60 80"})); // 30
    for (int time = 45; time < 120; time += 15)
        Tick();
    EXPECT_EQ(Tick(), (Messages{"off 9 60 80", "off 0 62 110", "on 9 60 80", "on 0 64 105"})); // 120
    EXPECT_EQ(listener.TakeCalls(), (Messages{"NoteStopped 5 0", "NoteStarted 5 1"}));
    for (int time = 135; time < 240; time += 15)
        Tick();
    EXPECT_TRUE(player.GetTimer()->IsRunning());
    EXPECT_EQ(stopCounter.stops, 0);

    // The last click's note-off and the chord's pending note-offs in one tick.
    EXPECT_EQ(Tick(),
              (Messages{"off 9 60 80", "off 0 64 105", "off 1 72 90", "off 1 67 90", "off 1 64 90", "off 2 48 110"}));
    EXPECT_EQ(listener.TakeCalls(), (Messages{"NoteStopped 5 1", "MotiveFinished"}));
    EXPECT_FALSE(player.GetTimer()->IsRunning());
    EXPECT_EQ(stopCounter.stops, 1);
    EXPECT_TRUE(player.CopySchedule().empty());
    // The natural end does not tell the play enabler.
    EXPECT_EQ(enabler.values, std::vector<bool>{true});
}

TEST(MotivePlayerSchedule, TheSameMotiveTwiceFollowsOnTheNextBarLine)
{
    TMotivePlayer offline;
    const TMotive motive = TwoQuarters();
    offline.PlayMotiveWithoutListener(&motive);
    offline.PlayMotiveWithoutListener(&motive);
    const std::list<TPlayUnit> schedule = offline.CopySchedule();
    // The first chord's note-offs come before the second's note-ons.
    EXPECT_EQ(
        UnitsAt(schedule, 240),
        (Messages{"240 off 0 64 105 #1", "240 off 1 72 90", "240 off 1 67 90", "240 off 1 64 90", "240 off 2 48 110",
                  "240 on 1 72 90", "240 on 1 67 90", "240 on 1 64 90", "240 on 2 48 110", "240 on 0 62 110 #0"}));
    EXPECT_EQ(UnitsAt(schedule, 360), (Messages{"360 off 0 62 110 #0", "360 on 0 64 105 #1"}));
    // No metronome and no marks offline; the copy ends with the last chord's
    // note-offs.
    EXPECT_EQ(ScheduleText(schedule).back(), "480 off 2 48 110");
    EXPECT_EQ(schedule.size(), 8u + 12u + 4u);
    for (const TPlayUnit& unit : schedule) {
        EXPECT_NE(unit.channel, CHANNEL_METRONOME);
        EXPECT_FALSE(unit.isFirst || unit.isLast);
    }
    ExpectEveryNoteEnds(schedule);
}

TEST(MotivePlayerSchedule, AnUpbeatMotiveAfterOneWithTheSameUpbeatTiesTheJunctionChord)
{
    // Upbeat 60 in 2/4: a motive spans 180 to 420 and touches two measures.
    const std::list<TNote> notes{TNote(180, 21, 60), TNote(240, 22, 120), TNote(360, 21, 60)};
    const TMotive first = Motive(60, notes, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)});
    const TMotive tied = Motive(60, notes, {Chord(DOMINANT_VOICES), Chord(TONIC_VOICES)});
    TMotivePlayer offline;
    offline.PlayMotiveWithoutListener(&first);
    offline.PlayMotiveWithoutListener(&tied);
    const std::list<TPlayUnit> schedule = offline.CopySchedule();

    // The first frame starts at 0: its chord sounds from there, its melody
    // from 180.
    EXPECT_EQ(UnitsAt(schedule, 0), (Messages{"0 on 1 72 90", "0 on 1 67 90", "0 on 1 64 90", "0 on 2 48 110"}));
    EXPECT_EQ(UnitsAt(schedule, 180), Messages{"180 on 0 62 105 #0"});
    // The second frame starts at 240: its upbeat follows at once at 420,
    // where the held chord makes no event.
    EXPECT_EQ(UnitsAt(schedule, 420), (Messages{"420 off 0 62 105 #2", "420 on 0 62 105 #0"}));
    // At 480 the tied chord stops before the second chord of the second
    // motive starts.
    EXPECT_EQ(
        UnitsAt(schedule, 480),
        (Messages{"480 off 1 71 90", "480 off 1 67 90", "480 off 1 62 90", "480 off 2 43 110", "480 off 0 62 105 #0",
                  "480 on 1 72 90", "480 on 1 67 90", "480 on 1 64 90", "480 on 2 48 110", "480 on 0 64 110 #1"}));
    EXPECT_EQ(ScheduleText(schedule).back(), "660 off 2 48 110");
    ExpectEveryNoteEnds(schedule);

    // Other voices at the junction: the old chord stops and the new one
    // starts there.
    const TMotive untied = Motive(60, notes, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)});
    TMotivePlayer other;
    other.PlayMotiveWithoutListener(&first);
    other.PlayMotiveWithoutListener(&untied);
    EXPECT_EQ(
        UnitsAt(other.CopySchedule(), 420),
        (Messages{"420 off 0 62 105 #2", "420 off 1 71 90", "420 off 1 67 90", "420 off 1 62 90", "420 off 2 43 110",
                  "420 on 1 72 90", "420 on 1 67 90", "420 on 1 64 90", "420 on 2 48 110", "420 on 0 62 105 #0"}));
    ExpectEveryNoteEnds(other.CopySchedule());
}

TEST(MotivePlayerSchedule, AChangeOfUpbeatStartsTheFrameOnABarLine)
{
    const TMotive plain = Motive(0, {TNote(0, 21, 240)}, {Chord(TONIC_VOICES)});
    const TMotive upbeat =
        Motive(60, {TNote(180, 22, 60), TNote(240, 21, 120)}, {Chord(DOMINANT_VOICES), Chord(TONIC_VOICES)});

    // An upbeat motive after a plain one: the frame starts at the previous
    // end, the new first chord there, the melody 180 ticks later.
    TMotivePlayer upbeatAfterPlain;
    upbeatAfterPlain.PlayMotiveWithoutListener(&plain);
    upbeatAfterPlain.PlayMotiveWithoutListener(&upbeat);
    std::list<TPlayUnit> schedule = upbeatAfterPlain.CopySchedule();
    EXPECT_EQ(UnitsAt(schedule, 240),
              (Messages{"240 off 0 62 110 #0", "240 off 1 72 90", "240 off 1 67 90", "240 off 1 64 90",
                        "240 off 2 48 110", "240 on 1 71 90", "240 on 1 67 90", "240 on 1 62 90", "240 on 2 43 110"}));
    EXPECT_EQ(UnitsAt(schedule, 420), Messages{"420 on 0 64 105 #0"});
    ExpectEveryNoteEnds(schedule);

    // A plain motive after an upbeat one that ended at 420: the frame starts
    // at the next bar line, 480, where the old chord ends; the clicks run
    // from 420.
    TInstrumentConf set;
    TMotivePlayer player(nullptr, &set);
    player.GetTimer()->period = HOUR;
    player.PlayMotive(&upbeat, nullptr);
    player.PlayMotive(&plain, nullptr);
    schedule = player.CopySchedule();
    player.DetachListenersAndStop();
    EXPECT_EQ(UnitsAt(schedule, 420), (Messages{"420 off 9 60 80", "420 on 9 60 80"}));
    EXPECT_EQ(UnitsAt(schedule, 450), (Messages{"450 off 9 60 80", "450 on 9 60 80"}));
    EXPECT_EQ(UnitsAt(schedule, 480),
              (Messages{"480 off 1 72 90", "480 off 1 67 90", "480 off 1 64 90", "480 off 2 48 110", "480 off 9 60 80",
                        "480 on 1 72 90", "480 on 1 67 90", "480 on 1 64 90", "480 on 2 48 110", "480 on 9 62 100",
                        "480 on 0 62 110 #0"}));
    ExpectEveryNoteEnds(schedule);
}

TEST(MotivePlayerSchedule, AnUpbeatMotiveWithOneChordEndsItAtTheBarLine)
{
    const TMotive motive = Motive(60, {TNote(180, 22, 60), TNote(240, 21, 120)}, {Chord(TONIC_VOICES)});
    TMotivePlayer offline;
    offline.PlayMotiveWithoutListener(&motive);
    const std::list<TPlayUnit> schedule = offline.CopySchedule();
    EXPECT_EQ(ScheduleText(schedule),
              (Messages{"0 on 1 72 90", "0 on 1 67 90", "0 on 1 64 90", "0 on 2 48 110", "180 on 0 64 105 #0",
                        "240 off 1 72 90", "240 off 1 67 90", "240 off 1 64 90", "240 off 2 48 110",
                        "240 off 0 64 105 #0", "240 on 0 62 110 #1", "360 off 0 62 110 #1"}));
}

TEST(MotivePlayerSchedule, OnlyOneChordPerMeasureSoundsSoNoChordHangs)
{
    // Two chords in a one-measure motive: the second never sounds, and the
    // next motive releases the first.
    const TMotive crowded = Motive(0, {TNote(0, 21, 240)}, {Chord(TONIC_VOICES), Chord(DOMINANT_VOICES)});
    const TMotive next = Motive(0, {TNote(0, 22, 240)}, {Chord(DOMINANT_VOICES)});
    TMotivePlayer offline;
    offline.PlayMotiveWithoutListener(&crowded);
    offline.PlayMotiveWithoutListener(&next);
    const std::list<TPlayUnit> schedule = offline.CopySchedule();
    EXPECT_EQ(UnitsAt(schedule, 0),
              (Messages{"0 on 1 72 90", "0 on 1 67 90", "0 on 1 64 90", "0 on 2 48 110", "0 on 0 62 110 #0"}));
    EXPECT_EQ(
        UnitsAt(schedule, 240),
        (Messages{"240 off 0 62 110 #0", "240 off 1 72 90", "240 off 1 67 90", "240 off 1 64 90", "240 off 2 48 110",
                  "240 on 1 71 90", "240 on 1 67 90", "240 on 1 62 90", "240 on 2 43 110", "240 on 0 64 110 #0"}));
    ExpectEveryNoteEnds(schedule);
}

TEST(MotivePlayerSchedule, NotesWithoutLengthOrOffTheStaffAreNotScheduled)
{
    const TMotive motive =
        Motive(0, {TNote(0, 21, 0), TNote(30, 22, -60), TNote(60, -1, 60), TNote(90, 42, 30), TNote(120, 21, 120)},
               {Chord({27, -1, 99, 13})});
    TMotivePlayer offline;
    offline.PlayMotiveWithoutListener(&motive);
    // The remaining note keeps its place in the note list; voices off the
    // staff add nothing.
    EXPECT_EQ(ScheduleText(offline.CopySchedule()),
              (Messages{"0 on 1 72 90", "0 on 2 48 110", "120 on 0 62 105 #4", "240 off 0 62 105 #4", "240 off 1 72 90",
                        "240 off 2 48 110"}));
}

TEST_F(MotivePlayerTest, AUnitOffTheTickGridPlaysInTheFirstTickAfterItsTime)
{
    const TMotive motive = Motive(0, {TNote(7, 21, 30)}, {});
    player.PlayMotive(&motive, nullptr);
    EXPECT_EQ(Tick(), Messages{});               // 0
    EXPECT_EQ(Tick(), Messages{"on 0 62 105"});  // 15
    EXPECT_EQ(Tick(), Messages{});               // 30
    EXPECT_EQ(Tick(), Messages{"off 0 62 105"}); // 45
}

TEST_F(MotivePlayerTest, AMotiveEnqueuedDuringPlaybackFollowsWithoutAGap)
{
    const TMotive motive = TwoQuarters(1);
    const TMotive second = TwoQuarters(2);
    TListenerLog secondListener;
    player.PlayMotive(&motive, &listener);
    for (int time = 0; time < 120; time += 15)
        Tick();
    player.PlayMotive(&second, &secondListener);
    EXPECT_EQ(enabler.values, (std::vector<bool>{true, true}));
    for (int time = 120; time < 240; time += 15)
        Tick();
    EXPECT_TRUE(secondListener.Calls().empty());

    // The tick of time 240: the first motive ends, the second starts.
    EXPECT_EQ(Tick(), (Messages{"off 0 64 105", "off 1 72 90", "off 1 67 90", "off 1 64 90", "off 2 48 110",
                                "on 1 72 90", "on 1 67 90", "on 1 64 90", "on 2 48 110", "on 0 62 110"}));
    EXPECT_EQ(listener.Calls().back(), "MotiveFinished");
    EXPECT_EQ(secondListener.TakeCalls(), (Messages{"MotiveStarted", "NoteStarted 2 0"}));
    PlayToEnd();
    EXPECT_EQ(secondListener.TakeCalls(),
              (Messages{"NoteStopped 2 0", "NoteStarted 2 1", "NoteStopped 2 1", "MotiveFinished"}));
    EXPECT_EQ(stopCounter.stops, 1);
}

TEST_F(MotivePlayerTest, AMutedPartIsReportedButNotSent)
{
    set.SetMuteMelody(true);
    const TMotive motive = TwoQuarters(3);
    player.PlayMotive(&motive, &listener);
    const Messages sent = PlayToEnd();
    EXPECT_EQ(sent, (Messages{"on 1 72 90", "on 1 67 90", "on 1 64 90", "on 2 48 110", "off 1 72 90", "off 1 67 90",
                              "off 1 64 90", "off 2 48 110"}));
    EXPECT_EQ(listener.Calls(), (Messages{"MotiveStarted", "NoteStarted 3 0", "NoteStopped 3 0", "NoteStarted 3 1",
                                          "NoteStopped 3 1", "MotiveFinished"}));

    // Flags are read as each unit falls due.
    set.SetMuteMelody(false);
    set.SetMuteChord(true);
    set.SetMuteBass(true);
    player.PlayMotive(&motive, nullptr);
    EXPECT_EQ(Tick(), Messages{"on 0 62 110"});
    set.SetMuteChord(false);
    EXPECT_EQ(PlayToEnd(),
              (Messages{"off 0 62 110", "on 0 64 105", "off 0 64 105", "off 1 72 90", "off 1 67 90", "off 1 64 90"}));
}

TEST_F(MotivePlayerTest, StopWhileIdleSendsNothingAndTellsBothListeners)
{
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(enabler.values, std::vector<bool>{false});
    EXPECT_EQ(stopCounter.stops, 1);
}

TEST_F(MotivePlayerTest, StopBeforeTheFirstTickSendsNothing)
{
    set.SetMuteDrum(false);
    const TMotive motive = TwoQuarters(4);
    player.PlayMotive(&motive, &listener);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_TRUE(recorder.Messages().empty());
    // The motive never started, but its end is still reported.
    EXPECT_EQ(listener.Calls(), Messages{"MotiveFinished"});
    EXPECT_EQ(enabler.values, (std::vector<bool>{true, false}));
    EXPECT_EQ(stopCounter.stops, 1);
    EXPECT_FALSE(player.GetTimer()->IsRunning());
    EXPECT_TRUE(player.CopySchedule().empty());
}

TEST_F(MotivePlayerTest, StopSendsTheNoteOffsOfExactlyTheNotesThatSound)
{
    // A melody note, the chord and a muted click sound; the chord's note-offs
    // wait in the schedule (the next motive's junction) and the next chord's
    // in the pending note-offs.
    const TMotive motive = TwoQuarters(6);
    player.PlayMotive(&motive, &listener);
    player.PlayMotive(&motive, &listener);
    Tick();
    listener.TakeCalls();
    const std::size_t before = recorder.Messages().size();

    EXPECT_EQ(player.Stop(), 6); // melody, four chord voices and the click
    EXPECT_EQ(SentSince(before),
              (Messages{"off 0 62 110", "off 1 72 90", "off 1 67 90", "off 1 64 90", "off 2 48 110"}));
    // The second motive's first unit, a note-off of the junction, reports
    // its start as it plays; its end is reported from its last unit.
    EXPECT_EQ(listener.Calls(), (Messages{"NoteStopped 6 0", "MotiveFinished", "MotiveStarted", "MotiveFinished"}));
    EXPECT_EQ(stopCounter.stops, 1);

    // Stopped means idle: the next motive starts a new time line at 0.
    player.PlayMotive(&motive, nullptr);
    EXPECT_EQ(ScheduleText(player.CopySchedule()).front(), "0 on 1 72 90");
    EXPECT_EQ(Tick().size(), 5u);
}

TEST_F(MotivePlayerTest, StopReleasesThePendingChordAfterTheLastMotive)
{
    const TMotive motive = TwoQuarters(7);
    player.PlayMotive(&motive, &listener);
    for (int time = 0; time <= 120; time += 15)
        Tick();
    listener.TakeCalls();
    const std::size_t before = recorder.Messages().size();
    EXPECT_EQ(player.Stop(), 6); // the melody note, four chord voices and the muted click
    EXPECT_EQ(SentSince(before),
              (Messages{"off 0 64 105", "off 1 72 90", "off 1 67 90", "off 1 64 90", "off 2 48 110"}));
    // The melody note-off is also the motive's last unit: its end is told
    // before it is played and again as it plays.
    EXPECT_EQ(listener.Calls(), (Messages{"MotiveFinished", "NoteStopped 7 1", "MotiveFinished"}));
}

TEST_F(MotivePlayerTest, DetachListenersAndStopSendsTheNoteOffsButTellsNoListener)
{
    const TMotive motive = TwoQuarters(8);
    player.PlayMotive(&motive, &listener);
    Tick();
    listener.TakeCalls();
    const std::size_t before = recorder.Messages().size();
    player.DetachListenersAndStop();
    EXPECT_EQ(SentSince(before),
              (Messages{"off 0 62 110", "off 1 72 90", "off 1 67 90", "off 1 64 90", "off 2 48 110"}));
    EXPECT_TRUE(listener.Calls().empty());
    EXPECT_EQ(stopCounter.stops, 1);
    EXPECT_FALSE(player.GetTimer()->IsRunning());
}

TEST_F(MotivePlayerTest, SetTempoGivesTheTimerPeriodOf15Ticks)
{
    struct Case
    {
        int tempo;
        int period;
    };
    for (const Case& c : {Case{100, 100}, Case{150, 50}, Case{50, 150}, Case{199, 1}, Case{1, 199},
                          // Kept positive and below 200 whatever the tempo.
                          Case{200, 1}, Case{1000, 1}, Case{0, 199}, Case{-40, 199}}) {
        player.SetTempo(c.tempo);
        EXPECT_EQ(player.GetTimer()->period, c.period) << "tempo " << c.tempo;
    }
}

TEST_F(MotivePlayerTest, AFailedTimerStartKeepsTheMotiveForTheNextTry)
{
    const TMotive motive = TwoQuarters();
    player.GetTimer()->period = 0;
    try {
        player.PlayMotive(&motive, nullptr);
        FAIL() << "the timer started";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to start Multimedia Timer");
    }
    EXPECT_FALSE(player.GetTimer()->IsRunning());
    EXPECT_EQ(player.CopySchedule().size(), 4u + 16u + 4u + 4u); // chord, clicks, melody, pending

    player.GetTimer()->period = HOUR;
    player.PlayMotive(&motive, nullptr);
    EXPECT_TRUE(player.GetTimer()->IsRunning());
    EXPECT_EQ(Tick().size(), 5u); // the first motive's units at 0
    EXPECT_EQ(UnitsAt(player.CopySchedule(), 240).size(), 12u);
}
