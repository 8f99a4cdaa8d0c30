#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chooser/chordcolumn.h"
#include "chooser/floatingform.h"
#include "chooser/variantview.h"
#include "support/chooser_fixture.h"
#include "support/deliveredinput.h"
#include "support/edgepush.h"
#include "support/emptyviewparts.h"
#include "variantmodels/variantmodel.h"
#include "views/glyphdrawing.h"

namespace {

using TLog = std::vector<std::string>;
using TChordVS = TChordVariantStrategy;

std::string VoicesText(const TVoices& voices)
{
    return std::to_string(voices[0]) + " " + std::to_string(voices[1]) + " " + std::to_string(voices[2]) + " "
           + std::to_string(voices[3]);
}

// Chord editing of a motive of two 2/4 measures: a chord replaces the one at
// its time, and every call that matters is logged.
class TChordModel : public TVariantModel
{
public:
    TChordModel(TMotive* motive, int position, TLog* log) : motive(motive), position(position), log(log) {}

    const TKey& GetKey() const override { return motive->key; }
    const TMeasure& GetMeasure() const override { return motive->measure; }
    const std::list<TNote>& GetNotes() const override { return motive->notes; }
    const std::list<TChord>& GetChords() override { return motive->chords; }
    int GetPosition() const override { return position; }
    void SetPosition(int ticks) override
    {
        position = ticks;
        log->push_back("SetPosition " + std::to_string(ticks));
    }
    int GetEndPosition() const override { return endPosition; }
    bool IsChordMode() const override { return true; }
    bool IsNoteMode() const override { return false; }
    void SetChord(const TChord& chord) override
    {
        log->push_back("SetChord " + std::to_string(chord.time) + " " + chord.typeName + " "
                       + VoicesText(chord.voices));
        std::erase_if(motive->chords, [&](const TChord& other) { return other.time == chord.time; });
        motive->chords.push_back(chord);
        motive->chords.sort(CompareChordsByTime);
    }
    void PutNote(const TNote&) override {}
    void SetNotes(const std::list<TNote>&) override {}
    void RemoveNoteAt(int) override {}
    void FilterChordCandidates(std::vector<TChord>& candidates, int) override
    {
        if (!keepOnly.empty())
            std::erase_if(candidates, [&](const TChord& chord) {
                return std::find(keepOnly.begin(), keepOnly.end(), chord.typeName) == keepOnly.end();
            });
    }
    TMotiveContextKind GetContextKind(int) const override { return kind; }
    bool ShowsStoredMotive() const override { return false; }
    int GetStartPosition() const override { return startPosition; }
    const TMotive* GetMotiveIdentity() const override { return motive; }
    void MoveToMeasureStart() override {}
    void MoveToMotiveStart() override { log->push_back("MoveToMotiveStart"); }
    bool MoveToNextNote() override { return false; }
    bool MoveToPreviousNote() override { return false; }
    bool MoveToNextMotive() override { return false; }
    bool MoveToPreviousMotive() override { return false; }
    TMotive* GetMotive() const override { return motive; }
    void NotifyMotiveChanged() override {}
    void NotifyInsertPosition() override {}
    void NotifyAboutToChange() override { log->push_back("NotifyAboutToChange"); }

    int endPosition = 480;
    int startPosition = 0;
    TMotiveContextKind kind = CONTEXT_SAME_SENTENCE;
    std::vector<std::string> keepOnly;

private:
    TMotive* motive;
    int position;
    TLog* log;
};

class TChordParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) override
    {
        return std::make_unique<TChordVariantStrategy>(view);
    }
};

TChord Voiced(TChord chord, int time, TVoices voices)
{
    chord.time = time;
    chord.SetVoices(voices);
    return chord;
}

// The chord with the allowed voicing whose soprano lies nearest.
TChord VoicedNear(TChord chord, int time, int soprano, const TKey& key = TKey(0, false))
{
    chord.BuildArrangements(key, 13, 34);
    chord.ChooseArrangementNear(soprano);
    chord.time = time;
    return chord;
}

// The floating form with a real variant view over chord columns, on the
// chooser's motive in 2/4 in C major without chords, with the fake pointer
// and the port on a recorder.
class ChordColumn : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        motive.SetChords({});
        scheme = TScheme();
        form = std::make_unique<TWMorvane>(nullptr, &service, &actions,
                                           [this](TWMorvane* owner, TBaseService* s, TBaseActionInterface* a) {
                                               view = new TVariantView(owner, s, a, &parts);
                                               return view;
                                           });
    }
    void TearDown() override
    {
        form.reset();
        ChooserTest::TearDown();
    }

    // A press in a canvas's chord zone opens the chooser; the active column
    // starts empty and the right one offers the chords at the position.
    void Open(int position, TMotiveContextKind kind = CONTEXT_SAME_SENTENCE, int endPosition = 480)
    {
        pointer->SetCursorPos(100, 560);
        auto created = std::make_unique<TChordModel>(&motive, position, &log);
        model = created.get();
        model->kind = kind;
        model->endPosition = endPosition;
        model->keepOnly = keepOnly;
        view->ForgetLastPlace();
        view->ShowVariants(&scheme, std::move(created), 100, 560);
        view->StopTimer();
        recorder.Clear();
        log.clear();
    }

    // Opens, releases without crossing (the chooser stays open) and presses
    // in the view.
    void OpenAndPressCell(int index, int position = 0)
    {
        Open(position);
        view->HideVariants();
        const TPoint cell = CellMiddle(1, index);
        Press(cell.x, cell.y);
    }

    void Press(int viewX, int viewY)
    {
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
        delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(viewX, viewY), Qt::LeftButton, Qt::LeftButton);
        view->StopTimer();
    }

    // A move while the button is held; the pointer lands where its clip lets
    // it.
    void MoveTo(int viewX, int viewY)
    {
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
        Forward();
    }

    void Forward()
    {
        const TPoint at = pointer->GetCursorPos();
        const TPoint origin = view->GetScreenOrigin();
        delivered::SendMouse(view, QEvent::MouseMove, QPoint(at.x - origin.x, at.y - origin.y), Qt::NoButton,
                             Qt::LeftButton);
    }

    // One push against the edge at the view x; pushes until the condition
    // holds: the number of pushes, or -1.
    void Push(int viewX)
    {
        PushAgainstEdge(*view, *pointer, viewX, [this] { Forward(); });
    }
    template <typename Condition>
    int PushUntil(int viewX, Condition done, int most = 60)
    {
        return StepsUntil([&] { Push(viewX); }, done, most);
    }

    TChordVariantStrategy* Column(int column)
    {
        return dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(column));
    }

    // The view point in the middle of candidate i's cell of the column.
    TPoint CellMiddle(int column, int index)
    {
        const int n = static_cast<int>(Column(column)->GetCandidates().size());
        const int x = TChordVS::GetCellX(index, column) + 9;
        return {column == 1 ? x + 239 : x, TChordVS::GetCellY(index, n) + 15};
    }

    // Hovers candidate i of the right column by a press on its cell and then
    // selects its first voicing the way a user does: past the box's outer
    // side, then into the box. Returns the voicing's box (column
    // coordinates).
    TRectWithCheck PressCellAndChooseVoicing(int index, int voicing = 0)
    {
        const TPoint cell = CellMiddle(1, index);
        Press(cell.x, cell.y);
        return ChooseVoicing(1, voicing);
    }

    TRectWithCheck ChooseVoicing(int column, int voicing)
    {
        const auto& areas = Column(column)->GetSelection().voicingAreas;
        EXPECT_GT(static_cast<int>(areas.size()), voicing);
        if (static_cast<int>(areas.size()) <= voicing)
            return {};
        const TRectWithCheck box = areas[voicing].first;
        const int base = column == 1 ? 239 : 0;
        const int outward = column == 1 ? 12 : -4;
        MoveTo(base + box.left + outward, box.top + 5);
        MoveTo(base + box.left + 4, box.top + 5);
        return box;
    }

    std::vector<std::vector<int>> NotesOn(int channel)
    {
        std::vector<std::vector<int>> out;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | channel) && message.bytes[2] > 0)
                out.push_back({message.bytes[1], message.bytes[2]});
        return out;
    }

    int Count(const std::string& prefix) const
    {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const std::string& entry) { return entry.starts_with(prefix); }));
    }

    QColor ViewPixel(int x, int y) { return QColor(view->FrontImage().pixel(x, y)); }

    TChordParts parts;
    TVariantView* view = nullptr;
    std::unique_ptr<TWMorvane> form;
    TChordModel* model = nullptr;
    TLog log;
    std::vector<std::string> keepOnly;
};

} // namespace

// Geometry

TEST(ChordColumnGeometry, CellsByCandidateCountAndColumnSide)
{
    const struct
    {
        int count;
        int index;
        int column;
        int x;
        int y;
        int edge;
    } cases[] = {
        {1, 0, 0, 220, 0, 239},
        {1, 0, 1, 0, 0, 0},
        {7, 6, 0, 106, 0, 125},
        {7, 6, 1, 114, 0, 114},
        // The second row starts one cell beyond the first row's outer end
        // and runs back toward the centre.
        {10, 7, 0, 87, 0, 106},
        {14, 13, 0, 201, 0, 220},
        {10, 0, 0, 220, 30, 239},
        {10, 7, 1, 133, 0, 133},
        {14, 13, 1, 19, 0, 19},
        {21, 14, 0, 220, 0, 239},
        {21, 20, 1, 114, 0, 114},
        {21, 0, 1, 0, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.index) + " " + std::to_string(c.column));
        EXPECT_EQ(TChordVS::GetCellX(c.index, c.column), c.x);
        EXPECT_EQ(TChordVS::GetCellY(c.index, c.count), c.y);
        const int dir = c.column == 0 ? -1 : 1;
        EXPECT_EQ(TChordVS::GetCellEdgeX(c.index, c.column == 0 ? 239 : 0, dir), c.edge);
    }
    // The grid's far edge in view coordinates: n cells, or eight with a
    // second row.
    EXPECT_EQ(TChordVS::GetGridFarEdgeX(0, 3), 182);
    EXPECT_EQ(TChordVS::GetGridFarEdgeX(1, 3), 296);
    EXPECT_EQ(TChordVS::GetGridFarEdgeX(0, 10), 87);
    EXPECT_EQ(TChordVS::GetGridFarEdgeX(1, 21), 391);
}

TEST(ChordColumnGeometry, PanelWidthByArrangementCountAndRowsOfSoprano)
{
    const struct
    {
        std::vector<std::int32_t> counts;
        int width;
    } cases[] = {{{}, 14}, {{4}, 74}, {{3, 1}, 74}, {{5, 7}, 194}};
    for (const auto& c : cases) {
        TChord chord = MakeTonicThreeChord();
        chord.arrangementCounts = c.counts;
        EXPECT_EQ(TChordVS::GetPanelWidth(chord), c.width);
    }
    EXPECT_EQ(TChordVS::GetSopranoRowY(34), 99);
    EXPECT_EQ(TChordVS::GetSopranoRowY(13), 309);
}

TEST(ChordColumnGeometry, WalkingUnderTheGridFollowsTheSnake)
{
    // k counts cell columns from the centre line.
    const struct
    {
        int k;
        int row;
        int count;
        int index;
        int first;
        int last;
    } cases[] = {{0, 0, 10, 0, 0, 6}, {6, 0, 10, 6, 0, 6},  {7, 0, 10, 7, 0, 6},
                 {7, 1, 10, 7, 7, 9}, {1, 1, 10, 13, 7, 9}, {3, 2, 17, 17, 14, 16}};
    for (const auto& c : cases) {
        int first = -1;
        int last = -1;
        EXPECT_EQ(TChordVS::GetPanelChordIndex(c.k, c.row, c.count, first, last), c.index);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

// Filling

TEST_F(ChordColumn, VoicingRangeFollowsTheChordBefore)
{
    // The subdominant reaches soprano step 30 in C major.
    TChord high = VoicedNear(MakeSubdominantThreeChord(), 0, 30);
    if (high.voices[0] != 30)
        high = VoicedNear(MakeDominantThreeChord(), 0, 30);
    ASSERT_EQ(high.voices[0], 30);
    const TChord low = VoicedNear(MakeTonicThreeChord(), 0, 16);
    const struct
    {
        const char* name;
        std::list<TChord> chords;
        int low;
        int high;
        int referenceBass;
    } cases[] = {
        {"soprano 30", {high}, 23, 34, high.voices[3]},
        {"low soprano", {low}, std::max(13, low.voices[0] - 7), low.voices[0] + 7, low.voices[3]},
        {"none", {}, 13, 34, -1},
        // A chord of a document without voices leads nothing.
        {"without voices", {Voiced(MakeTonicThreeChord(), 0, {-1, -1, -1, -1})}, 13, 34, -1},
        {"voices off the staff", {Voiced(MakeTonicThreeChord(), 0, {50, 45, 40, 30})}, 13, 34, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        motive.chords = c.chords;
        Open(0);
        TChordVariantStrategy* column = Column(1);
        ASSERT_TRUE(column->FillForPosition(240));
        ASSERT_FALSE(column->GetCandidates().empty());
        int lowest = 100;
        int highest = -1;
        for (const TChord& chord : column->GetCandidates()) {
            EXPECT_EQ(chord.referenceBass, c.referenceBass) << chord.typeName;
            for (const TArrangementMap& map : chord.arrangements)
                for (const auto& [soprano, arrangement] : map) {
                    lowest = std::min(lowest, soprano);
                    highest = std::max(highest, soprano);
                }
        }
        EXPECT_EQ(lowest, c.low);
        EXPECT_EQ(highest, c.high);
        view->Close();
    }
}

TEST_F(ChordColumn, LevelThresholdByContext)
{
    // Levels: tonic 1, subdominant 6, dominant 15.
    const TChord dominant = VoicedNear(MakeDominantThreeChord(), 0, 26);
    const TChord subdominant = VoicedNear(MakeSubdominantThreeChord(), 0, 26);
    const struct
    {
        const char* name;
        TMotiveContextKind kind;
        int position;
        std::list<TChord> chords;
        int threshold;
    } cases[] = {
        {"first motive without upbeat", CONTEXT_FIRST_WITHOUT_UPBEAT, 0, {}, 0},
        {"other sentence", CONTEXT_OTHER_SENTENCE, 240, {dominant}, 0},
        {"upbeat measure", CONTEXT_FIRST_WITH_UPBEAT, 0, {}, 15},
        {"no usable motive before", CONTEXT_NO_PREVIOUS, 0, {}, 0},
        {"after the dominant", CONTEXT_SAME_SENTENCE, 240, {dominant}, 15},
        {"after the subdominant", CONTEXT_SAME_SENTENCE, 240, {subdominant}, 6},
        {"first chord", CONTEXT_SAME_SENTENCE, 0, {dominant}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        motive.chords = c.chords;
        Open(c.position, c.kind);
        TChordVariantStrategy* column = Column(1);
        ASSERT_TRUE(column->FillForPosition(c.position));
        const std::vector<TChord>& offered = column->GetCandidates();
        ASSERT_FALSE(offered.empty());
        // Chords at or above the threshold in ascending level, then those
        // below it that may follow any chord.
        bool inExtra = false;
        int lowest = 100;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const TChord& chord = offered[i];
            if (chord.level < c.threshold) {
                EXPECT_TRUE(chord.followsAny) << chord.typeName;
                inExtra = true;
            } else {
                EXPECT_FALSE(inExtra) << chord.typeName << " after the extra chords";
                lowest = std::min(lowest, chord.level);
                if (i > 0) {
                    EXPECT_LE(offered[i - 1].level, chord.level);
                }
            }
        }
        if (c.threshold == 0)
            EXPECT_EQ(lowest, 1) << "the tonic is offered";
        else
            EXPECT_GE(lowest, c.threshold);
        view->Close();
    }
}

TEST_F(ChordColumn, AtTheEndTheColumnIsEmptyAndAPressOnlyTakesTheWholeView)
{
    Open(480);
    EXPECT_TRUE(Column(1)->IsEmpty());
    EXPECT_FALSE(Column(1)->FillForPosition(480));
    EXPECT_FALSE(Column(1)->FillForPosition(720));
    view->HideVariants();
    Press(100, 200);
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(view->GetClipMaker().GetActiveRect(), (TRect{origin.x, origin.y, origin.x + 479, origin.y + 450}));
    view->Close();
}

TEST_F(ChordColumn, CandidatesWithoutAVoicingInRangeLeaveTheGrid)
{
    motive.chords = {VoicedNear(MakeTonicThreeChord(), 0, 34)};
    Open(0);
    TChordVariantStrategy* column = Column(1);
    ASSERT_TRUE(column->FillForPosition(240));
    ASSERT_FALSE(column->IsEmpty());
    for (const TChord& chord : column->GetCandidates()) {
        const bool anyMotion = std::any_of(chord.sopranoMotions.begin(), chord.sopranoMotions.begin() + 5,
                                           [](bool allowed) { return allowed; });
        EXPECT_TRUE(anyMotion) << chord.typeName;
    }
    view->Close();
}

// Hovering and choosing

TEST_F(ChordColumn, HoveringAVoicingWritesTheChordAndSoundsIt)
{
    OpenAndPressCell(0);
    ASSERT_EQ(view->GetActiveColumn(), 1);
    const TSelectedChord& selection = Column(1)->GetSelection();
    ASSERT_EQ(selection.hoveredIndex, 0);
    EXPECT_EQ(log, (TLog{"NotifyAboutToChange"}));
    EXPECT_EQ(view->GetClipMaker().GetActiveClipId(), TChordVS::CHORD_CLIP);

    const TRectWithCheck box = ChooseVoicing(1, 0);
    ASSERT_TRUE(selection.voicingSelected);
    ASSERT_NE(selection.hoveredChord, nullptr);
    const TChord& chosen = *selection.hoveredChord;
    const TChordArrangement& voicing = selection.selectedVoicing;
    EXPECT_EQ(box.top, TChordVS::GetSopranoRowY(voicing.upper[0]));
    const TVoices voices{voicing.upper[0], voicing.upper[1], voicing.upper[2], voicing.basses[selection.bassChoice]};
    EXPECT_EQ(log, (TLog{"NotifyAboutToChange", "SetChord 0 " + chosen.typeName + " " + VoicesText(voices)}));
    // The chord sounds on the chord channel, soprano first.
    const auto& pitch = motive.key.GetPitchTable();
    EXPECT_EQ(NotesOn(CHANNEL_EDIT_CHORD),
              (std::vector<std::vector<int>>{{pitch[voices[0]], VELOCITY_EDIT_CHORD_FIRST},
                                             {pitch[voices[1]], VELOCITY_EDIT_CHORD_INNER},
                                             {pitch[voices[2]], VELOCITY_EDIT_CHORD_INNER},
                                             {pitch[voices[3]], VELOCITY_EDIT_CHORD_BASS}}));
    // The other column offers the next measure after the chord just written.
    EXPECT_FALSE(Column(0)->IsEmpty());
    EXPECT_EQ(view->GetClipMaker().GetActiveClipId(), TChordVS::VOICING_CLIP);

    // A second voicing of the same chord replaces the first, within the same
    // press: no second snapshot.
    ASSERT_GE(selection.voicingAreas.size(), 2u);
    ChooseVoicing(1, 1);
    EXPECT_EQ(Count("NotifyAboutToChange"), 1);
    EXPECT_EQ(Count("SetChord 0 "), 2);
    EXPECT_EQ(motive.chords.size(), 1u);
    view->Close();
}

TEST_F(ChordColumn, ChoosingABassWritesItAndReenteringTheBoxClearsTheChoice)
{
    OpenAndPressCell(0);
    const TRectWithCheck box = ChooseVoicing(1, 0);
    const TSelectedChord& selection = Column(1)->GetSelection();
    ASSERT_TRUE(selection.voicingSelected);
    EXPECT_EQ(selection.bassPanelRect.top, box.top + 11);
    const TChordArrangement voicing = selection.selectedVoicing;
    int other = selection.bassChoice;
    for (int k = 0; k < voicing.bassCount; ++k)
        if (voicing.bassAllowed[k] && k != selection.bassChoice)
            other = k;
    log.clear();
    MoveTo(239 + box.left + 4, box.top + 11 + 10 * other + 5);
    EXPECT_EQ(selection.bassChoice, other);
    ASSERT_EQ(Count("SetChord"), 1);
    EXPECT_TRUE(log.back().ends_with(" " + std::to_string(voicing.basses[other])));
    // Back up into the box: the choice is cleared, the voicing push stays.
    MoveTo(239 + box.left + 4, box.top + 5);
    EXPECT_FALSE(selection.voicingSelected);
    EXPECT_EQ(selection.bassChoice, -1);
    EXPECT_EQ(view->GetClipMaker().GetActiveClipId(), TChordVS::VOICING_CLIP);
    view->Close();
}

TEST_F(ChordColumn, PushingThroughCommitsAndCrossingMovesToTheNextMeasure)
{
    // Cursor delays 14 and 8 from 128: 10 and 16 counted steps.
    for (const auto& [delay, steps] : {std::pair{14, 10}, std::pair{8, 16}}) {
        SCOPED_TRACE(delay);
        motive.chords.clear();
        service.cursorDelay = delay;
        OpenAndPressCell(0);
        const TRectWithCheck box = ChooseVoicing(1, 0);
        const TChord written = motive.chords.front();
        TChordVariantStrategy* column = Column(1);
        EXPECT_EQ(PushUntil(239 + box.left - 1, [&] { return column->IsEmpty(); }), steps);
        EXPECT_TRUE(column->GetSelection().chordWritten);
        EXPECT_TRUE(column->GetPreviousChord().HasVoices(written.voices));
        // Free to cross: the whole view.
        const TPoint origin = view->GetScreenOrigin();
        EXPECT_EQ(view->GetClipMaker().GetActiveRect(), (TRect{origin.x, origin.y, origin.x + 479, origin.y + 450}));
        // The commit wrote the same chord again.
        EXPECT_EQ(Count("SetChord 0 "), 2);
        EXPECT_EQ(Count("NotifyAboutToChange"), 1);

        MoveTo(200, 200);
        EXPECT_EQ(view->GetActiveColumn(), 0);
        EXPECT_EQ(log.back(), "SetPosition 240");
        EXPECT_EQ(model->GetPosition(), 240);
        // The left column works on the second measure after the chord just
        // committed; its clip is its chord area.
        EXPECT_FALSE(Column(0)->IsEmpty());
        EXPECT_TRUE(Column(0)->GetPreviousChord().HasVoices(written.voices));
        EXPECT_EQ(view->GetClipMaker().GetActiveRect(),
                  (TRect{origin.x + Column(0)->GetGridFarEdgeX(0), origin.y, origin.x + 240, origin.y + 450}));
        view->Close();
    }
}

TEST_F(ChordColumn, ACommitInTheLastMeasureKeepsThePointerInTheColumn)
{
    OpenAndPressCell(0, 240);
    const TRectWithCheck box = ChooseVoicing(1, 0);
    EXPECT_TRUE(Column(0)->IsEmpty()) << "nothing after the last measure";
    TChordVariantStrategy* column = Column(1);
    const int far = column->GetGridFarEdgeX(1);
    ASSERT_GT(PushUntil(239 + box.left - 1, [&] { return column->IsEmpty(); }), 0);
    // The column's chord area: there is nowhere to go.
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(view->GetClipMaker().GetActiveRect(),
              (TRect{origin.x + 239, origin.y, origin.x + far + 1, origin.y + 450}));
    view->Close();
}

TEST_F(ChordColumn, MovingUnderTheGridWalksTheChordsInSnakeOrder)
{
    Open(0, CONTEXT_FIRST_WITHOUT_UPBEAT);
    view->HideVariants();
    const int n = static_cast<int>(Column(1)->GetCandidates().size());
    ASSERT_GE(n, 13);
    const int rows = TChordVS::GetRowCount(n);
    // A press below the grid hovers the chord above it and opens a gap in
    // its panel at the pointer's height.
    const int y = 30 * rows + 60;
    Press(239 + 1 + 19 * 6 + 9, y);
    const TSelectedChord& selection = Column(1)->GetSelection();
    EXPECT_EQ(selection.hoveredIndex, 6);
    EXPECT_EQ(selection.gapY, y);
    // Outward through the gap: on into the second row.
    MoveTo(239 + 1 + 19 * 7 + 9, y + 1);
    EXPECT_EQ(selection.hoveredIndex, 7);
    EXPECT_EQ(selection.hoveredRow, 1);
    EXPECT_EQ(selection.gapY, y + 1);
    // Inward again stays in the second row, which runs back.
    MoveTo(239 + 1 + 19 * 2 + 9, y + 2);
    EXPECT_EQ(selection.hoveredRow, 1);
    EXPECT_EQ(selection.hoveredIndex, 12);
    form->grab().save(MORVANE_BUILD_DIR "/chord_column_gap.png");
    // The panel is open above and below the gap, hatched in between.
    const TRectWithCheck upper = selection.panelUpper;
    EXPECT_EQ(upper.bottom, y + 2 - 10);
    EXPECT_EQ(selection.panelLower.top, y + 2 + 10);
    EXPECT_EQ(ViewPixel(239 + upper.left + 3, upper.bottom - 3), Rgb(selection.hoveredChord->color));
    // Down into the panel: the gap closes, nothing else changes.
    const TRectWithCheck panel = selection.panelLower;
    MoveTo(239 + panel.left + 5, y + 30);
    EXPECT_EQ(selection.gapY, 0);
    EXPECT_EQ(selection.hoveredIndex, 12);
    // A gap is never opened on the grid's bottom edge.
    view->Close();
    Open(0, CONTEXT_FIRST_WITHOUT_UPBEAT);
    view->HideVariants();
    Press(239 + 1 + 19 * 3 + 9, 30 * rows + 1);
    EXPECT_EQ(Column(1)->GetSelection().hoveredIndex, 3);
    EXPECT_EQ(Column(1)->GetSelection().gapY, 0);
    view->Close();
}

TEST_F(ChordColumn, ADemonstrationCommitsAtOnceAtTheVoicingEdge)
{
    view->SetDemoMode(true);
    OpenAndPressCell(0);
    const TRectWithCheck box = ChooseVoicing(1, 0);
    ASSERT_TRUE(Column(1)->GetSelection().voicingSelected);
    MoveTo(239 + box.left - 1, box.top + 5);
    EXPECT_TRUE(Column(1)->IsEmpty()) << "committed by the one move";
    EXPECT_EQ(Count("SetChord 0 "), 2);
    MoveTo(200, 200);
    EXPECT_EQ(view->GetActiveColumn(), 0);
    EXPECT_EQ(model->GetPosition(), 240);
    view->Close();
    view->SetDemoMode(false);
}

TEST_F(ChordColumn, APressOnTheMenuBelongsToTheMenu)
{
    Open(240);
    view->HideVariants();
    log.clear();
    // The left column is the active one; its menu stands at its foot.
    Press(20, 370);
    EXPECT_EQ(log, (TLog{"MoveToMotiveStart"}));
    EXPECT_EQ(Column(0)->GetMenu().GetPressedItem(), 1);
    view->Close();
}

TEST_F(ChordColumn, TimingIsTheSameOnEveryFamily)
{
    std::vector<std::size_t> repeats;
    for (const int family : {0, 1, 2}) {
        SCOPED_TRACE(family);
        SetWindowsFamilyForTests(family);
        service.cursorDelay = 14;
        motive.chords.clear();
        OpenAndPressCell(0);
        EXPECT_EQ(Column(1)->GetTimerInterval(), 50);
        const TRectWithCheck box = ChooseVoicing(1, 0);
        TChordVariantStrategy* column = Column(1);
        EXPECT_EQ(PushUntil(239 + box.left - 1, [&] { return column->IsEmpty(); }), 10);
        view->Close();

        // A press beyond the grid's far edge repeats the pointer's place on
        // family 0 only.
        Open(0);
        view->HideVariants();
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + 470, origin.y + 20);
        const std::size_t before = pointer->Moves().size();
        delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(470, 20), Qt::LeftButton, Qt::LeftButton);
        view->StopTimer();
        repeats.push_back(pointer->Moves().size() - before);
        view->Close();
    }
    EXPECT_EQ(repeats[0], repeats[1] + 1);
    EXPECT_EQ(repeats[1], repeats[2]);
}

// Drawing

TEST_F(ChordColumn, TheGridThePanelsAndAPushAsTheUserSeesThem)
{
    motive.chords = {VoicedNear(MakeTonicThreeChord(), 0, 27)};
    Open(240);
    TChordVariantStrategy* right = Column(1);
    const std::vector<TChord>& offered = right->GetCandidates();
    ASSERT_FALSE(offered.empty());
    form->grab().save(MORVANE_BUILD_DIR "/chord_column.png");
    // Each cell in its chord's colour; the inactive right column's footer.
    for (int i = 0; i < static_cast<int>(offered.size()); ++i) {
        const TPoint at{239 + TChordVS::GetCellX(i, 1) + 3,
                        TChordVS::GetCellY(i, static_cast<int>(offered.size())) + 27};
        EXPECT_EQ(ViewPixel(at.x, at.y), Rgb(offered[i].color)) << i;
    }
    EXPECT_EQ(ViewPixel(10, 200), Rgb(TChordVS::ACTIVE_BACKGROUND));
    EXPECT_EQ(ViewPixel(300, 200), QColor(Qt::white));

    view->HideVariants();
    const TPoint cell = CellMiddle(1, 0);
    Press(cell.x, cell.y);
    const TRectWithCheck box = ChooseVoicing(1, 0);
    const TSelectedChord& selection = right->GetSelection();
    ASSERT_TRUE(selection.voicingSelected);
    form->grab().save(MORVANE_BUILD_DIR "/chord_column_voicing.png");
    const TChord& chord = *selection.hoveredChord;
    const int rows = TChordVS::GetRowCount(static_cast<int>(offered.size()));
    // The panel: in the chord's colour, as wide as its arrangement columns.
    const int width = TChordVS::GetPanelWidth(chord);
    EXPECT_EQ(selection.panelUpper.left, 0);
    EXPECT_EQ(selection.panelUpper.right, width + 1);
    EXPECT_EQ(selection.panelUpper.top, 30 * rows);
    EXPECT_EQ(ViewPixel(239 + width - 1, 425), Rgb(chord.color));
    EXPECT_EQ(ViewPixel(239 + width, 425), QColor(128, 128, 128));
    // The selected voicing's box, then its bass panel with the chosen bass
    // hollow and the other allowed ones dark.
    const int bx = 239 + box.left;
    const int by = box.top;
    EXPECT_EQ(ViewPixel(bx, by), QColor(Qt::white));
    const TChordArrangement& voicing = selection.selectedVoicing;
    const QColor dark = Rgb(DarkenColor(chord.color, 100));
    for (int k = 0; k < voicing.bassCount; ++k) {
        const int y = by + 11 + 10 * k;
        // Inside: dark only for an allowed alternative not chosen.
        const bool darkInside = voicing.bassAllowed[k] && k != selection.bassChoice;
        EXPECT_EQ(ViewPixel(bx + 3, y + 4), darkInside ? dark : Rgb(chord.color)) << k;
        if (voicing.bassAllowed[k]) {
            EXPECT_EQ(ViewPixel(bx + 3, y + 1), k == selection.bassChoice ? dark : QColor(Qt::white)) << k;
        }
    }
    // The bands of the chosen voices.
    const int bandX = std::max(width + 5, 150);
    if (bandX < 180) {
        EXPECT_EQ(ViewPixel(239 + bandX, TChordVS::GetSopranoRowY(voicing.upper[1]) + 5), Rgb(TChordVS::BAND_COLOR));
    }

    // A push in progress: the edge beside the box brightens from grey.
    service.cursorDelay = 10;
    for (int i = 0; i < 5; ++i)
        Push(239 + box.left - 1);
    ASSERT_FALSE(right->IsEmpty());
    const QColor edge = ViewPixel(bx - 1, 400);
    EXPECT_GT(edge.red(), 128);
    EXPECT_LT(edge.red(), 255);
    EXPECT_EQ(edge.red(), edge.blue());
    view->FrontImage().copy(bx - 40, by - 20, 80, 80).scaled(320, 320).save(MORVANE_BUILD_DIR "/chord_column_push.png");
    form->grab().save(MORVANE_BUILD_DIR "/chord_column_push_view.png");
    view->Close();
}
