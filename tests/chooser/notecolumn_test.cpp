#include <gtest/gtest.h>

#include <QBackingStore>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chooser/floatingform.h"
#include "chooser/idleticks.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "model/messagebundle.h"
#include "platform/systeminfo.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/chooser_fixture.h"
#include "support/deliveredinput.h"
#include "support/edgepush.h"
#include "support/emptyviewparts.h"
#include "support/fakenotemodel.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/noterows.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/glyphdrawing.h"
#include "views/resources.h"

namespace {

using TLog = std::vector<std::string>;

class TNoteParts : public TEmptyViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) override
    {
        return ::CreateNoteStrategy(view);
    }
};

// A menu with one item at a fixed place.
class TTestMenu : public TNoteColumnMenu
{
public:
    explicit TTestMenu(TLog* log) : log(log) {}
    void Draw(TCanvas&) override {}
    void SetOrigin(TPoint where) override { origin = where; }
    void HoverAt(int, int) override {}
    bool PressAt(int x, int y, bool& keepOpen) override
    {
        if (x < origin.x || x >= origin.x + 60 || y < origin.y || y >= origin.y + 40)
            return false;
        log->push_back("menu item");
        keepOpen = true;
        return true;
    }
    bool TakePressedItem() override { return false; }
    void ShowTitle() override {}
    void Reset() override { origin = {}; }
    std::optional<TRectWithCheck> GetItemArea(int) const override { return std::nullopt; }

    TPoint origin;

private:
    TLog* log;
};

// The floating form with a real variant view over note columns.
class NoteColumn : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        CreateForm();
    }
    void TearDown() override
    {
        form.reset();
        ChooserTest::TearDown();
    }

    void CreateForm()
    {
        form.reset();
        form = std::make_unique<TWMorvane>(nullptr, &service, &actions,
                                           [this](TWMorvane* owner, TBaseService* s, TBaseActionInterface* a) {
                                               view = new TVariantView(owner, s, a, &parts);
                                               return view;
                                           });
    }

    // A press on a canvas opens the chooser at the position; the test gives
    // the ticks itself.
    void Open(int position, int endPosition = 240)
    {
        pointer->SetCursorPos(100, 560);
        auto created = std::make_unique<TFakeNoteModel>(&motive, position, &log);
        model = created.get();
        model->endPosition = endPosition;
        model->showsStored = showsStored;
        // Every opening starts in the left column.
        view->ForgetLastPlace();
        view->ShowVariants(&scheme, std::move(created), 100, 560);
        view->StopTimer();
        recorder.Clear();
        log.clear();
    }

    // Opens, releases without crossing (the chooser stays open) and presses
    // in the view.
    void OpenAndPress(int viewX, int viewY, int position = 0, int endPosition = 240)
    {
        Open(position, endPosition);
        view->HideVariants();
        Press(viewX, viewY);
    }

    void Press(int viewX, int viewY)
    {
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
        delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(viewX, viewY), Qt::LeftButton, Qt::LeftButton);
        view->StopTimer();
    }

    TNoteVariantStrategy* Column(int column) { return dynamic_cast<TNoteVariantStrategy*>(view->GetStrategy(column)); }

    // A move of the pointer while the button is held, as the canvas or the
    // view forwards it.
    void MoveTo(int viewX, int viewY, TShiftState shift = ssLeft)
    {
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + viewX, origin.y + viewY);
        Forward(shift);
    }

    void Forward(TShiftState shift = ssLeft)
    {
        const TPoint at = pointer->GetCursorPos();
        const TPoint origin = view->GetScreenOrigin();
        view->GetStrategy(view->GetActiveColumn())
            ->HandleMouseMove(shift, at.x - origin.x, at.y - origin.y, view->GetActiveColumn());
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

    std::vector<std::vector<int>> Messages()
    {
        std::vector<std::vector<int>> out;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3)
                out.push_back({message.bytes[0], message.bytes[1], message.bytes[2]});
        return out;
    }

    bool Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

    QColor ViewPixel(int x, int y) { return QColor(view->FrontImage().pixel(x, y)); }

    TNoteParts parts;
    TVariantView* view = nullptr;
    std::unique_ptr<TWMorvane> form;
    TFakeNoteModel* model = nullptr;
    TLog log;
    bool showsStored = false;
};

TScVariant Candidate(int pitch, dur_vector durations, bool chordTone = true)
{
    TScVariant candidate(pitch, chordTone, -1);
    candidate.durations = std::move(durations);
    return candidate;
}

} // namespace

TEST(NoteColumnGeometry, RowsByStepAndLengthsByPixels)
{
    const struct
    {
        int y;
        int step;
    } rows[] = {{31, 34}, {49, 34}, {50, 33}, {411, 14}, {430, 13}, {448, 13}};
    for (const auto& row : rows)
        EXPECT_EQ(TNoteVariantStrategy::GetStepAtY(row.y), row.step) << row.y;
    EXPECT_EQ(TNoteVariantStrategy::GetRowTop(34), 31);
    EXPECT_EQ(TNoteVariantStrategy::GetRowTop(13), 430);
    EXPECT_EQ(TNoteVariantStrategy::TicksToPixels(30), 29);
    EXPECT_EQ(TNoteVariantStrategy::TicksToPixels(240), 232);
}

TEST(NoteColumnGeometry, APressTakesTheRowItHitsOrTheNearestRow)
{
    variant_set offered;
    offered.insert(Candidate(15, {60}));
    offered.insert(Candidate(20, {60}));
    offered.insert(Candidate(21, {60}));
    const struct
    {
        int y;
        int step;
    } cases[] = {
        // Row 15 is 392 to 411: nearest to a press under all rows.
        {440, 15},
        {392, 15},
        {411, 15},
        // Rows 20 (297 to 316) and 21 (278 to 297) share y 297: the first in
        // the set's order wins.
        {297, 20},
        {296, 21},
        // Between 20 and 15: 330 is 14 below row 20, 62 above row 15.
        {330, 20},
        {380, 15},
        {31, 21},
    };
    for (const auto& c : cases) {
        const TScVariant* found = TNoteVariantStrategy::FindNearestCandidate(offered, c.y);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->pitch, c.step) << c.y;
    }
    EXPECT_EQ(TNoteVariantStrategy::FindNearestCandidate(variant_set(), 200), nullptr);
}

TEST(NoteColumnGeometry, PickDurationByDistanceFromTheCentreLine)
{
    const struct
    {
        int x;
        int column;
        dur_vector allowed;
        DURATION expected;
    } cases[] = {
        {200, 0, {30, 60, 120}, 60},
        {200, 0, {30, 90, 120}, 90},
        {100, 0, {30, 60}, 60},
        {10, 1, {30, 60, 120}, 30},
        {239, 0, {30, 60}, 30},
        // Only longer ones of 480 and more: the last one.
        {200, 0, {30, 480}, 480},
        // A single allowed length wherever the press lands, a rest too.
        {0, 0, {120}, 120},
        {230, 1, {-60}, -60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNoteVariantStrategy::PickDuration(c.x, c.column, Candidate(20, c.allowed)), c.expected)
            << c.x << " column " << c.column;
}

TEST(NoteColumnGeometry, LengthStepIsTheCommonDivisorOfTheRhythmScheme)
{
    TScheme scheme;
    scheme.SetRhythmScheme({60, 120, -60}, true);
    EXPECT_EQ(TNoteVariantStrategy::GetLengthStep(scheme), 60);
    scheme.SetRhythmScheme({90, 120}, false);
    EXPECT_EQ(TNoteVariantStrategy::GetLengthStep(scheme), 30);
    scheme.SetRhythmScheme({}, false);
    EXPECT_EQ(TNoteVariantStrategy::GetLengthStep(scheme), 30);
}

TEST(NoteColumnGeometry, MenuPlaces)
{
    EXPECT_EQ(TNoteColumnMenu::PlaceBesideNote(30, 60, 0), (TPoint{65, 31}));
    EXPECT_EQ(TNoteColumnMenu::PlaceBesideNote(15, 60, 0).y, 164);
    // Long notes: the menu moves back toward the centre line.
    EXPECT_EQ(TNoteColumnMenu::PlaceBesideNote(22, 180, 1), (TPoint{29 * 3, TNoteVariantStrategy::GetRowTop(29)}));
    EXPECT_EQ(TNoteColumnMenu::PlaceBesideNote(22, 60, 1), (TPoint{29 * 4, TNoteVariantStrategy::GetRowTop(29)}));
    EXPECT_EQ(TNoteColumnMenu::PlaceFixed(), (TPoint{90, 91}));
}

TEST(NoteColumnTuning, TheFamilyChoosesTheTuning)
{
    const struct
    {
        int family;
        int timer;
        int switchStart;
        int lengthenStart;
    } cases[] = {{0, 2, 100, 80}, {1, 1, 128, 80}, {2, 1, 80, 128}};
    for (const auto& c : cases) {
        SetWindowsFamilyForTests(c.family);
        const std::unique_ptr<TNoteVariantStrategy> column = CreateNoteStrategy(nullptr);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetTimerInterval(), c.timer) << c.family;
        EXPECT_EQ(column->GetSwitchStartLevel(), c.switchStart) << c.family;
        EXPECT_EQ(column->GetLengthenStartLevel(), c.lengthenStart) << c.family;
        EXPECT_EQ(column->GetLengthenStepCut(), 2) << c.family;
    }
    SetWindowsFamilyForTests(3);
    EXPECT_EQ(CreateNoteStrategy(nullptr), nullptr);
    SetWindowsFamilyForTests(2);
    EXPECT_EQ(TWindowsNoteVariantStrategy::GetDefaultCursorDelay(), 7);
    EXPECT_EQ(TNTNoteVariantStrategy::GetDefaultCursorDelay(), 5);
    EXPECT_EQ(TXPNoteVariantStrategy::GetDefaultCursorDelay(), 6);
}

TEST_F(NoteColumn, APressWritesTheNoteConfinesThePointerToItsStripAndFillsTheOtherColumn)
{
    OpenAndPress(300, RowMiddle(20));
    ASSERT_EQ(view->GetActiveColumn(), 1);
    // x 61 in the right column is the third grid step (90 ticks): the next
    // allowed length is 120.
    EXPECT_EQ(log, (TLog{"NotifyAboutToChange", "PutNote 0 20 120"}));
    TNoteVariantStrategy* column = Column(1);
    EXPECT_EQ(column->GetCurrentNote().pitch, 20);
    EXPECT_EQ(column->GetStripLength(), 120);
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(view->GetClipMaker().GetActiveRect(),
              (TRect{origin.x + 239, origin.y, origin.x + 240 + 116, origin.y + 450}));
    EXPECT_EQ(pointer->GetClipCursor(), view->GetClipMaker().GetActiveRect());
    // The bar-start click, then the note.
    const auto& pitch = motive.key.GetPitchTable();
    std::vector<std::vector<int>> clicksAndNotes;
    for (const auto& message : Messages())
        if ((message[0] & 0x0F) == CHANNEL_METRONOME || (message[0] & 0x0F) == CHANNEL_EDIT_MELODY)
            clicksAndNotes.push_back(message);
    EXPECT_EQ(clicksAndNotes, (std::vector<std::vector<int>>{{0x99, instruments.upBeatDrumKey, 100},
                                                             {0x93, pitch[20], VELOCITY_EDIT_NOTE}}));
    // The other column offers the notes for the position after the note.
    EXPECT_EQ(Column(0)->GetColumnPosition(), 120);
    EXPECT_FALSE(Column(0)->IsEmpty());
    view->Close();
}

TEST_F(NoteColumn, CountedStepsToPushThroughPerFamilyAndCursorDelay)
{
    // Cursor delay levels 7, 4 and 1 give the steps 8, 11 and 14.
    const struct
    {
        int family;
        int delay;
        int switchSteps;
        int lengthenSteps;
    } cases[] = {
        {2, 8, 22, 22},  // switch from 80 by 8, lengthen from 128 by 6
        {2, 14, 13, 11}, // 80 by 14, 128 by 12
        {1, 14, 10, 15}, // 128 by 14, 80 by 12
        {0, 11, 15, 20}, // 100 by 11, 80 by 9
        {0, 8, 20, 30},  // 100 by 8, 80 by 6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + std::to_string(c.delay));
        SetWindowsFamilyForTests(c.family);
        service.cursorDelay = c.delay;

        OpenAndPress(300, RowMiddle(20));
        // The drag goes straight to the edge.
        MoveTo(260, RowMiddle(20));
        EXPECT_EQ(PushUntil(239, [&] { return view->GetActiveColumn() == 0; }), c.switchSteps);
        view->Close();

        OpenAndPress(300, RowMiddle(20));
        MoveTo(300, RowMiddle(20));
        EXPECT_EQ(PushUntil(239 + 116, [&] { return Column(1)->GetStripLength() != 120; }), c.lengthenSteps);
        view->Close();
    }
}

TEST_F(NoteColumn, PushingThroughTheCentreWritesTheHoveredPitchInTheOtherColumn)
{
    OpenAndPress(300, RowMiddle(20));
    MoveTo(260, RowMiddle(22));
    EXPECT_EQ(Column(0)->GetHoveredRow(), 22);
    log.clear();
    ASSERT_GT(PushUntil(239, [&] { return view->GetActiveColumn() == 0; }), 0);
    EXPECT_EQ(view->GetColumnChanges(), 1);
    // The left column was left: the position moved past the note; the right
    // one wrote the hovered pitch with its first allowed length.
    EXPECT_EQ(log, (TLog{"SetPosition 120", "PutNote 120 22 60"}));
    EXPECT_EQ(Column(0)->GetCurrentNote().pitch, 22);
    EXPECT_EQ(Column(1)->GetColumnPosition(), 180);
    // The right column now works toward its own lengthen edge at the left.
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(view->GetClipMaker().GetActiveRect().right, origin.x + 240);
    view->Close();
}

TEST_F(NoteColumn, ASwitchPushBuildsOnlyAtTheHeightOfACandidateOfTheOtherColumn)
{
    OpenAndPress(300, RowMiddle(20));
    for (int i = 0; i < 5; ++i)
        Push(239);
    EXPECT_LT(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), 100);
    // Another row: the push starts again before any step counts.
    if (view->GetClipMaker().IsJustMoved())
        Forward();
    MoveTo(239, RowMiddle(25));
    EXPECT_EQ(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), 100);
    EXPECT_EQ(view->GetActiveColumn(), 1);

    // Over the header no candidate of the other column: never through.
    MoveTo(250, 10);
    EXPECT_EQ(PushUntil(
                  239, [&] { return view->GetActiveColumn() == 0; }, 80),
              -1);
    view->Close();
}

TEST_F(NoteColumn, LengtheningGrowsTheNoteUpToTheLongestLength)
{
    OpenAndPress(300, RowMiddle(20));
    MoveTo(300, RowMiddle(20));
    // The far edge brightens with the push: 128 + 3 x 8.
    for (int i = 0; i < 3; ++i)
        Push(239 + 116);
    EXPECT_EQ(ViewPixel(239 + 116, 100), QColor(152, 152, 152));
    log.clear();
    recorder.Clear();
    ASSERT_GT(PushUntil(239 + 116, [&] { return Column(1)->GetStripLength() != 120; }), 0);
    // 120 + 60 (the rhythm scheme's divisor): the first allowed length not
    // shorter is 240, which reaches the end: nothing follows the note.
    EXPECT_EQ(Column(1)->GetStripLength(), 180);
    EXPECT_EQ(log, (TLog{"PutNote 0 20 240"}));
    // The click of an inner beat.
    EXPECT_EQ(Messages().at(1), (std::vector<int>{0x99, instruments.drumKey, 80}));
    EXPECT_TRUE(view->IsColumnEmpty(0));
    TClipMaker& clipMaker = view->GetClipMaker();
    EXPECT_EQ(clipMaker.GetPushPercent(TClipMaker::LEFT_EDGE), 0) << "no switch edge";
    EXPECT_EQ(clipMaker.GetPushPercent(TClipMaker::RIGHT_EDGE), 100);

    ASSERT_GT(PushUntil(239 + 174, [&] { return Column(1)->GetStripLength() != 180; }), 0);
    EXPECT_EQ(Column(1)->GetStripLength(), 240);
    EXPECT_EQ(clipMaker.GetPushPercent(TClipMaker::RIGHT_EDGE), 0) << "no lengthen edge";
    EXPECT_EQ(log, (TLog{"PutNote 0 20 240"}));
    view->Close();
}

TEST_F(NoteColumn, NothingWrittenMeansNoNoteStoredAndNoSchemeStep)
{
    Open(0);
    view->SetDemoMode(true);
    // The demonstration's push: over the header no row is hovered, so the
    // right column is entered without writing.
    MoveTo(239, 10);
    ASSERT_EQ(view->GetActiveColumn(), 1);
    EXPECT_EQ(Column(1)->GetCurrentNote().pitch, NO_PITCH);
    const int strip = Column(1)->GetStripLength();
    MoveTo(239 + TNoteVariantStrategy::TicksToPixels(strip), 100);
    EXPECT_GT(Column(1)->GetStripLength(), strip) << "the strip grows";
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& e) { return e.rfind("PutNote", 0) == 0; }));

    // A note written and left uses one rhythm entry; leaving columns that
    // wrote nothing uses none, also where a column wrote before.
    view->SetDemoMode(false);
    view->Close();
    scheme.SetRhythmScheme({60, 120, 60}, true);
    scheme.rhythmPosition = 0;
    OpenAndPress(300, RowMiddle(20));
    ASSERT_TRUE(Logged("PutNote 0 20 60"));
    view->SetDemoMode(true);
    MoveTo(239, 10);
    ASSERT_EQ(view->GetActiveColumn(), 0);
    EXPECT_EQ(scheme.rhythmPosition, 1);
    EXPECT_EQ(Column(1)->GetChosenCandidate().rhythmIndex, -1);
    MoveTo(239, 10);
    ASSERT_EQ(view->GetActiveColumn(), 1);
    MoveTo(239, 10);
    ASSERT_EQ(view->GetActiveColumn(), 0);
    EXPECT_EQ(scheme.rhythmPosition, 1);
    EXPECT_EQ(model->GetPosition(), 60);
    view->Close();
}

TEST_F(NoteColumn, ARestDueInTheRhythmSchemeIsPressedWithoutANote)
{
    scheme.SetRhythmScheme({-60, 60, 120}, true);
    OpenAndPress(300, 200);
    const variant_set& offered = Column(1)->GetCandidates();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.begin()->pitch, 24);
    EXPECT_EQ(log, (TLog{"NotifyAboutToChange", "NotifyMotiveChanged"}));
    EXPECT_EQ(Column(0)->GetColumnPosition(), 60);
    view->SetDemoMode(true);
    MoveTo(239, RowMiddle(20));
    ASSERT_EQ(view->GetActiveColumn(), 0);
    EXPECT_EQ(model->GetPosition(), 60) << "past the rest";
    view->Close();
}

TEST_F(NoteColumn, APressOnTheMenuBelongsToTheMenu)
{
    Open(0);
    view->HideVariants();
    auto menu = std::make_unique<TTestMenu>(&log);
    menu->origin = {100, 100};
    Column(1)->SetMenu(std::move(menu));
    Press(239 + 110, 110);
    EXPECT_TRUE(Logged("menu item"));
    EXPECT_FALSE(Logged("NotifyAboutToChange"));
    EXPECT_FALSE(view->IsPressed());
    view->Close();
}

TEST_F(NoteColumn, CtrlAuditionsTheNoteBeforeAndTheNewNoteInTurn)
{
    const struct
    {
        int family;
        int ticksPerState;
    } cases[] = {{2, 400}, {1, 400}, {0, 200}};
    const auto& pitch = motive.key.GetPitchTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        SetWindowsFamilyForTests(c.family);
        motive.SetNotes({TNote(0, 18, 120)});
        OpenAndPress(300, RowMiddle(20), 120);
        recorder.Clear();
        // Ctrl held: the row under the pointer replaces the pitch at once.
        MoveTo(250, RowMiddle(22), ssLeft | ssCtrl);
        EXPECT_TRUE(Logged("PutNote 120 22 120"));
        EXPECT_EQ(Messages(), (std::vector<std::vector<int>>{{0x83, pitch[20], VELOCITY_EDIT_NOTE},
                                                             {0x93, pitch[22], VELOCITY_EDIT_NOTE}}));
        recorder.Clear();

        TNoteVariantStrategy* column = Column(1);
        const auto tick = [&](int count) {
            for (int i = 0; i < count; ++i)
                column->Tick();
        };
        tick(c.ticksPerState - 1);
        EXPECT_TRUE(Messages().empty());
        tick(1);
        // The note before the position, marked on the other column.
        EXPECT_EQ(Messages(), (std::vector<std::vector<int>>{{0x83, pitch[22], VELOCITY_EDIT_NOTE},
                                                             {0x93, pitch[18], VELOCITY_EDIT_NOTE}}));
        EXPECT_EQ(ViewPixel(225, RowMiddle(18)), QColor(0, 255, 0));
        recorder.Clear();
        tick(c.ticksPerState);
        EXPECT_EQ(Messages(), (std::vector<std::vector<int>>{{0x83, pitch[18], VELOCITY_EDIT_NOTE},
                                                             {0x93, pitch[22], VELOCITY_EDIT_NOTE}}));
        EXPECT_NE(ViewPixel(225, RowMiddle(18)), QColor(0, 255, 0));
        EXPECT_EQ(ViewPixel(239 + 15, RowMiddle(22)), QColor(0, 255, 0));
        recorder.Clear();
        tick(c.ticksPerState);
        EXPECT_NE(ViewPixel(239 + 15, RowMiddle(22)), QColor(0, 255, 0));
        tick(3 * c.ticksPerState);
        EXPECT_TRUE(Messages().empty()) << "the audition ends";
        view->Close();
    }

    // Without a note before the position nothing sounds.
    motive.SetNotes({});
    OpenAndPress(300, RowMiddle(20), 0);
    MoveTo(250, RowMiddle(22), ssLeft | ssCtrl);
    recorder.Clear();
    for (int i = 0; i < 1200; ++i)
        Column(1)->Tick();
    EXPECT_TRUE(Messages().empty());
    view->Close();
}

namespace {

// Counts the paint events a widget gets.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

namespace {

// One pass of an event loop that waits for events, as the program's does:
// the window system's events come in (the chooser's window shows on the
// screen) and whatever waits for the loop to be idle runs.
void RunEventLoopOnce()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// What of a widget reaches the screen: its window's backing store, whose
// pixels under the widget are first set to a colour the chooser never
// draws; those shown again take the widget's own.
class TShownArea
{
public:
    explicit TShownArea(QWidget* widget) : widget(widget), offset(widget->mapTo(widget->window(), QPoint(0, 0)))
    {
        QImage& store = Store();
        const QRect area = widget->rect().translated(offset) & store.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                store.setPixel(x, y, UNSHOWN);
    }
    // The bounds of what was shown since, in the widget.
    QRect Shown() const
    {
        const QImage& store = Store();
        const QRect area = widget->rect().translated(offset) & store.rect();
        QRect shown;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (store.pixel(x, y) != UNSHOWN)
                    shown |= QRect(x, y, 1, 1);
        return shown.translated(-offset);
    }

private:
    static constexpr QRgb UNSHOWN = 0xFF010203;
    QImage& Store() const { return *static_cast<QImage*>(widget->backingStore()->paintDevice()); }

    QWidget* widget;
    QPoint offset;
};

} // namespace

// The pointer moving up and down the active column marks the row of the
// other column at its height: only the rows whose marking changed go to the
// screen, nothing while the row stays, and the picture is the one a whole
// redraw gives.
TEST_F(NoteColumn, AMoveShowsOnlyTheRowsOfTheOtherStripThatChanged)
{
    OpenAndPress(300, RowMiddle(20));
    ASSERT_EQ(view->GetActiveColumn(), 1);
    RunEventLoopOnce();
    // The candidates whose rows the strip shows above the footer.
    std::vector<int> next;
    for (const TScVariant& candidate : Column(0)->GetCandidates())
        if (TNoteVariantStrategy::GetRowTop(candidate.pitch) + 20 <= TVariantView::GetColumnBitmapHeight())
            next.push_back(candidate.pitch);
    ASSERT_GE(next.size(), 2u);
    const TPoint origin = view->GetScreenOrigin();
    const auto move = [&](int x, int y) {
        pointer->MoveByHand({origin.x + x, origin.y + y});
        delivered::SendMouse(view, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton);
    };
    // The left column's strip: 30 pixels left of the shared centre line.
    const int stripLeft = 239 + 1 - 30;
    // The header band, where no candidate stands, and a height in it.
    constexpr int HEADER = 35;
    const auto height = [](int step, int offset) { return step == HEADER ? 5 + offset : RowMiddle(step) + offset; };
    const struct
    {
        const char* what;
        int from;
        int to;
    } cases[] = {
        {"to the next candidate up", next[0], next[1]},
        {"from a candidate to the header", next.back(), HEADER},
        {"from the header to a candidate", HEADER, next.front()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        move(260, height(c.from, 0));
        const TShownArea areas(view);
        move(261, height(c.from, 2));
        EXPECT_TRUE(areas.Shown().isEmpty()) << "the row stayed";
        move(260, height(c.to, 0));
        const QRect shown = areas.Shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.left(), stripLeft);
        EXPECT_EQ(shown.right(), 239);
        // The rows of candidates among the two, from the higher one's top to
        // the lower one's bottom, and nothing of the rows beyond.
        std::vector<int> tops;
        for (const int step : {c.from, c.to})
            if (step != HEADER)
                tops.push_back(TNoteVariantStrategy::GetRowTop(step));
        EXPECT_GE(shown.top(), *std::min_element(tops.begin(), tops.end()));
        EXPECT_LE(shown.bottom(), *std::max_element(tops.begin(), tops.end()) + 19);
        const QImage moved = view->FrontImage().copy();
        view->Paint();
        EXPECT_EQ(view->FrontImage(), moved) << "the picture differs from a whole redraw";
    }
    view->Close();
}

// Ticks that find nothing to do, with the pointer off every pushable edge and
// no level to fall back, change nothing, and neither do the ones after them
// while the pointer stays: the view lets its timer tick slowly and keeps the
// column's period for the next run. A move that leaves a push under way, a
// key, a move the program makes itself or a new confinement brings the
// period back at once.
TEST_F(NoteColumn, TicksThatChangeNothingSlowTheTimerUntilInputComes)
{
    OpenAndPress(300, RowMiddle(20));
    // The window system's events of the showing come in before.
    RunEventLoopOnce();
    view->GetTimer().Start();
    const TPoint origin = view->GetScreenOrigin();
    const auto tickUntilIdle = [&] {
        int ticks = 0;
        while (!view->IsTickingIdle() && ticks < 10) {
            view->HandleTick();
            ++ticks;
        }
        return ticks;
    };
    ASSERT_LT(tickUntilIdle(), 10);
    EXPECT_TRUE(view->GetTimer().IsRunning());
    EXPECT_EQ(view->GetTimer().period, 1);

    // The ticks that come meanwhile draw, sound and move nothing.
    TPaintCounter counter(view);
    recorder.Clear();
    const std::size_t moves = pointer->Moves().size();
    for (int i = 0; i < 100; ++i) {
        view->HandleTick();
        ASSERT_TRUE(view->IsTickingIdle()) << i;
    }
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(pointer->Moves().size(), moves);
    EXPECT_EQ(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), 100);

    // Moves the column followed without leaving anything for the ticks (no
    // push, no level) need no tick after them: the timer stays slow, and its
    // run starts again only to put off a tick that came near.
    const std::uint32_t slowRun = view->GetTimer().timerId;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        const int x = 301 + i % 2;
        pointer->MoveByHand({origin.x + x, origin.y + RowMiddle(20)});
        delivered::SendMouse(view, QEvent::MouseMove, QPoint(x, RowMiddle(20)), Qt::NoButton, Qt::LeftButton);
        RunEventLoopOnce();
        ASSERT_TRUE(view->IsTickingIdle()) << i;
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LE(view->GetTimer().timerId - slowRun, elapsed / std::chrono::milliseconds(TIdleTicks::MOVE_RESTART_MS) + 1);
    EXPECT_EQ(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), 100);

    const struct
    {
        const char* what;
        std::function<void()> input;
    } inputs[] = {
        {"a move onto the centre edge",
         [&] {
             pointer->MoveByHand({origin.x + 239, origin.y + RowMiddle(20)});
             delivered::SendMouse(view, QEvent::MouseMove, QPoint(239, RowMiddle(20)), Qt::NoButton, Qt::LeftButton);
         }},
        {"a key", [&] { delivered::Key(view, Qt::Key_Shift); }},
        {"the program's move", [&] { pointer->SetCursorPos(origin.x + 302, origin.y + RowMiddle(20)); }},
        {"a confinement", [&] { pointer->ClipCursor(view->GetClipMaker().GetActiveRect()); }},
    };
    for (const auto& c : inputs) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(view->IsTickingIdle());
        const std::uint32_t run = view->GetTimer().timerId;
        c.input();
        EXPECT_FALSE(view->IsTickingIdle());
        // The timer runs at its period again, a new run, once the events at
        // hand are handled.
        RunEventLoopOnce();
        EXPECT_NE(view->GetTimer().timerId, run);
        EXPECT_FALSE(view->IsTickingIdle());
        EXPECT_TRUE(view->GetTimer().IsRunning());
        EXPECT_EQ(view->GetTimer().period, 1);
        // Once the ticks found nothing more to do the timer slows again.
        for (int i = 0; i < 10 && !view->IsTickingIdle(); ++i)
            view->HandleTick();
        EXPECT_TRUE(view->IsTickingIdle());
    }
    view->Close();
}

// A pointer held still against a pushable edge is pushed by the ticks alone:
// each push counts a step and sets the pointer back a pixel, the tick after
// it only takes note, and after two push backs the pointer rests a pixel
// inside the edge zone, where ticks change nothing. Leaning on the edge again
// counts again.
TEST_F(NoteColumn, APointerHeldAgainstAnEdgeIsPushedOnTicksUntilItRestsInside)
{
    OpenAndPress(300, RowMiddle(20));
    view->GetTimer().Start();
    const TPoint origin = view->GetScreenOrigin();
    const int y = origin.y + RowMiddle(20);
    pointer->SetCursorPos(origin.x + 260, y);
    for (int i = 0; i < 10 && !view->IsTickingIdle(); ++i)
        view->HandleTick();
    ASSERT_TRUE(view->IsTickingIdle());

    // The centre edge of the right column is its clip's left edge, the
    // switch push (family 2: from 80 by the cursor delay 10, at a candidate's
    // height in the other column). The pointer comes to it as a move past
    // the edge is pulled back.
    for (const int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        pointer->SetCursorPos(origin.x + 230, y);
        EXPECT_FALSE(view->IsTickingIdle());
        const std::size_t before = pointer->Moves().size();
        std::vector<bool> slowed;
        for (int i = 0; i < 6; ++i) {
            view->HandleTick();
            slowed.push_back(view->IsTickingIdle());
        }
        // Push, its step, push, its step, at rest.
        EXPECT_EQ(slowed, (std::vector<bool>{false, false, false, false, true, true}));
        std::vector<int> xs;
        for (std::size_t i = before; i < pointer->Moves().size(); ++i)
            xs.push_back(pointer->Moves()[i].x - origin.x);
        EXPECT_EQ(xs, (std::vector<int>{240, 241}));
        // Two counted steps a pass: 100 after the first, 120 after the second.
        EXPECT_EQ(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), pass == 1 ? 88 : 77);
        EXPECT_EQ(view->GetActiveColumn(), 1);
    }
    view->Close();
}

// The Ctrl audition counts ticks (400 a state at the 1 ms period): the timer
// keeps its period until the audition is done.
TEST_F(NoteColumn, TheCtrlAuditionKeepsTheTimerAtItsPeriodUntilItIsDone)
{
    motive.SetNotes({TNote(0, 18, 120)});
    OpenAndPress(300, RowMiddle(20), 120);
    view->GetTimer().Start();
    const TPoint origin = view->GetScreenOrigin();
    pointer->MoveByHand({origin.x + 250, origin.y + RowMiddle(22)});
    delivered::Move(view, QPoint(250, RowMiddle(22)), Qt::ControlModifier);
    ASSERT_TRUE(Logged("PutNote 120 22 120"));
    int ticks = 0;
    while (!view->IsTickingIdle() && ticks < 5000) {
        view->HandleTick();
        ++ticks;
    }
    // Three states and the first tick after them.
    EXPECT_EQ(ticks, 3 * 400 + 1);
    view->Close();
}

namespace {

bool AnyNonWhite(const QImage& image, int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                return true;
    return false;
}

} // namespace

TEST_F(NoteColumn, AnEmptyColumnShowsOnlyItsFramedBackground)
{
    Open(0);
    ASSERT_TRUE(view->IsColumnEmpty(0));
    const QColor active = Rgb(TNoteVariantStrategy::ACTIVE_BACKGROUND);
    EXPECT_EQ(active, QColor(255, 251, 240));
    EXPECT_EQ(ViewPixel(0, 200), QColor(128, 128, 128));
    // No header line, no rows, no footer.
    for (int y : {31, RowMiddle(20), 440})
        EXPECT_EQ(ViewPixel(120, y), active) << y;
    // The other column offers every pitch; its labels show the degrees.
    EXPECT_EQ(ViewPixel(239 + 120, 31), QColor(128, 128, 128));
    EXPECT_TRUE(AnyNonWhite(view->FrontImage(), 239 + 65, TNoteVariantStrategy::GetRowTop(20) + 3, 16, 14));
    view->Close();

    // A rest as the only offer: a white bar and no labels.
    scheme.SetRhythmScheme({-60, 60}, true);
    Open(0);
    EXPECT_EQ(ViewPixel(239 + 30, RowMiddle(24)), QColor(Qt::white));
    EXPECT_FALSE(AnyNonWhite(view->FrontImage(), 239 + 65, TNoteVariantStrategy::GetRowTop(24) + 3, 16, 14));
    view->Close();
}

TEST_F(NoteColumn, TheColumnsWithANoteTheStoredMelodyAndASwitchPush)
{
    // Candidates by turns, as the editor offers them.
    scheme.mode = TScheme::MODE_TURNS;
    TMotive stored(motive.key, motive.measure);
    stored.SetNotes({TNote(0, 20, 60), TNote(60, 23, 60), TNote(120, 25, 120)});
    scheme.StoreEditedMotive(stored);
    showsStored = true;
    Open(0);
    view->HideVariants();
    std::vector<int> offered;
    for (const TScVariant& candidate : Column(1)->GetCandidates())
        offered.push_back(candidate.pitch);
    ASSERT_GE(offered.size(), 3u);
    const int written = offered[offered.size() / 2];
    Press(300, RowMiddle(written));
    ASSERT_EQ(Column(1)->GetCurrentNote().pitch, written);
    std::vector<int> next;
    for (const TScVariant& candidate : Column(0)->GetCandidates())
        next.push_back(candidate.pitch);
    ASSERT_FALSE(next.empty());
    const int hovered = next.front();
    MoveTo(260, RowMiddle(hovered));
    for (int i = 0; i < 6; ++i)
        Push(239);
    ASSERT_EQ(view->GetActiveColumn(), 1);
    form->grab().save(MORVANE_BUILD_DIR "/note_column.png");
    // The inner strip around the hovered row, six times enlarged.
    view->FrontImage()
        .copy(190, TNoteVariantStrategy::GetRowTop(hovered) - 10, 80, 40)
        .scaled(480, 240)
        .save(MORVANE_BUILD_DIR "/note_column_push.png");

    // The note: in its candidate's colour, the degree colour inside.
    const TScVariant& chosen = Column(1)->GetChosenCandidate();
    EXPECT_EQ(ViewPixel(239 + 1, RowMiddle(written)),
              Rgb(chosen.chordTone ? TNoteVariantStrategy::CHORD_TONE_COLOR : TNoteVariantStrategy::OTHER_TONE_COLOR));
    EXPECT_EQ(ViewPixel(239 + 10, RowMiddle(written)), Rgb(GetDegreeColor(written, motive.key)));
    // The stored melody's last note (120 to 240 ticks), hatched in its grey.
    EXPECT_EQ(ViewPixel(239 + 150, TNoteVariantStrategy::GetRowTop(25)), QColor(58, 58, 58));
    // The header marks each allowed length: 60 ticks 58 pixels out.
    EXPECT_EQ(ViewPixel(239 + 58, 10), QColor(128, 128, 128));

    // Six pushes by 10 from 80: the shared edge is in the grey of 140, and
    // the indicator on the hovered row has shrunk to the remaining push.
    EXPECT_EQ(ViewPixel(239, 300), QColor(140, 140, 140));
    const int percent = view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE);
    EXPECT_EQ(percent, 65);
    const int length = 15; // 65 % of 24 pixels, cut toward zero
    const int end = 210 + 26 - (length - 2);
    const int top = TNoteVariantStrategy::GetRowTop(hovered);
    EXPECT_EQ(ViewPixel(end, top + 3), QColor(Qt::white));
    EXPECT_EQ(ViewPixel(end + 1, top + 3), QColor(Qt::white));
    EXPECT_NE(ViewPixel(end - 1, top + 3), QColor(Qt::white));
    // The arrow's tip points away from the centre line.
    EXPECT_EQ(ViewPixel(end, top + 10), QColor(128, 128, 128));
    // Other rows of the strip keep their white frames.
    const int other = next.back();
    if (other != hovered) {
        EXPECT_EQ(ViewPixel(210 + 3, TNoteVariantStrategy::GetRowTop(other) + 3), QColor(Qt::white));
    }
    view->Close();
}

TEST_F(NoteColumn, TheStripAndItsEdgesAfterOpeningAndAfterEnteringAColumn)
{
    const struct
    {
        int family;
        int switchStart;
        int lengthenStart;
    } cases[] = {{0, 100, 80}, {1, 128, 80}, {2, 80, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        SetWindowsFamilyForTests(c.family);
        Open(0);
        const TPoint origin = view->GetScreenOrigin();
        TClipMaker& clipMaker = view->GetClipMaker();
        // Opening: a 240-tick strip left of the centre line, whose right edge
        // switches; the empty column has nothing to lengthen.
        EXPECT_EQ(clipMaker.GetActiveClipId(), 4);
        EXPECT_EQ(clipMaker.GetActiveRect(), (TRect{origin.x + 7, origin.y, origin.x + 240, origin.y + 450}));
        EXPECT_EQ(clipMaker.GetEdgeColor(TClipMaker::RIGHT_EDGE), MakeGrey(c.switchStart));
        EXPECT_EQ(clipMaker.GetPushPercent(TClipMaker::LEFT_EDGE), 0);

        // Entering the right column: the strip is one length step (60) long,
        // switching back at its left edge, lengthening at its right one.
        MoveTo(200, RowMiddle(20));
        ASSERT_GT(PushUntil(239, [&] { return view->GetActiveColumn() == 1; }), 0);
        EXPECT_EQ(Column(1)->GetStripLength(), 60);
        EXPECT_EQ(clipMaker.GetActiveRect(), (TRect{origin.x + 239, origin.y, origin.x + 240 + 58, origin.y + 450}));
        EXPECT_EQ(clipMaker.GetEdgeColor(TClipMaker::LEFT_EDGE), MakeGrey(c.switchStart));
        EXPECT_EQ(clipMaker.GetEdgeColor(TClipMaker::RIGHT_EDGE), MakeGrey(c.lengthenStart));
        // The hovered pitch was written with its first allowed length.
        EXPECT_TRUE(Logged("PutNote 0 20 60"));
        view->Close();
    }
}

TEST_F(NoteColumn, ThePushIndicatorShrinksWithTheRemainingPush)
{
    // Family 2 switches from 80 by 10: 13 pushes leave 25 % (5 pixels), 16
    // leave 8 %.
    const struct
    {
        int pushes;
        int percent;
        int outlineEnd; // view x of the outline's outer end; 0 for none
        bool arrow;
        int strokeX; // view x of the lone stroke; 0 for none
    } cases[] = {
        {0, 100, 236 - 22, true, 0},
        {13, 25, 236 - 3, false, 236 - 5},
        {16, 8, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pushes);
        OpenAndPress(300, RowMiddle(20));
        MoveTo(260, RowMiddle(20));
        for (int i = 0; i < c.pushes; ++i)
            Push(239);
        ASSERT_EQ(view->GetActiveColumn(), 1);
        ASSERT_EQ(view->GetClipMaker().GetPushPercent(TClipMaker::LEFT_EDGE), c.percent);
        const int top = TNoteVariantStrategy::GetRowTop(20);
        const QColor grey(128, 128, 128);
        if (c.outlineEnd != 0) {
            EXPECT_EQ(ViewPixel(236, top + 3), QColor(Qt::white));
            EXPECT_EQ(ViewPixel(c.outlineEnd, top + 16), QColor(Qt::white));
            EXPECT_NE(ViewPixel(c.outlineEnd - 1, top + 16), QColor(Qt::white));
            EXPECT_EQ(ViewPixel(c.outlineEnd, top + 10) == grey, c.arrow);
        } else {
            EXPECT_NE(ViewPixel(236, top + 3), QColor(Qt::white));
        }
        if (c.strokeX != 0) {
            for (int y = top + 8; y <= top + 12; ++y)
                EXPECT_EQ(ViewPixel(c.strokeX, y), grey) << y;
        }
        view->Close();
    }
}

// The indicator's length in pixels for the push still needed: 24 from 99 %
// up, below that the percent times 0.24 held as a float (just under 0.24),
// cut toward zero.
TEST(NoteColumnDrawing, PushIndicatorLengthFollowsThePushStillNeeded)
{
    const struct
    {
        int percent;
        int length;
    } cases[] = {{100, 24}, {99, 24}, {98, 23}, {75, 17}, {65, 15}, {50, 11}, {25, 5}, {10, 2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TNoteVariantStrategy::GetPushIndicatorLength(c.percent), c.length) << c.percent;
}
