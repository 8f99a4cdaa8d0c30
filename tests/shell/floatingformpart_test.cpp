#include <gtest/gtest.h>

#include <QTest>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <memory>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "chooser/chordcolumn.h"
#include "chooser/floatingform.h"
#include "chooser/notecolumn.h"
#include "chooser/variantview.h"
#include "engine/scheme.h"
#include "forms/instrumentform.h"
#include "mainwindow_fixture.h"
#include "model/messagebundle.h"
#include "platform/systeminfo.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "shell/floatingformpart.h"
#include "shell/viewparts.h"
#include "support/chooser_fixture.h"
#include "support/deliveredinput.h"
#include "support/fakenotemodel.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/noterows.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"
#include "views/resources.h"

namespace {

// The program's floating window part, made as the main window makes it.
class FloatingFormPart : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        part = CreateFloatingFormPart(nullptr, &service, &actions);
    }
    void TearDown() override
    {
        part.reset();
        ChooserTest::TearDown();
    }

    TPoint ScreenAt(int viewX, int viewY)
    {
        const TPoint origin = part->GetVariantView()->GetScreenOrigin();
        return {origin.x + viewX, origin.y + viewY};
    }

    std::vector<std::vector<int>> NotesOn(int channel)
    {
        std::vector<std::vector<int>> out;
        for (const TRecordedMidiMessage& message : recorder.Messages())
            if (message.bytes.size() == 3 && message.bytes[0] == (0x90 | channel) && message.bytes[2] > 0)
                out.push_back({message.bytes[1], message.bytes[2]});
        return out;
    }

    std::unique_ptr<TFloatingFormPart> part;
};

} // namespace

TEST_F(FloatingFormPart, NoteChooserOpensAuditionsCandidatesAndReleasesThePointer)
{
    ASSERT_NE(part->GetControl(), nullptr);
    EXPECT_FALSE(part->GetControl()->isVisible()) << "made hidden";
    TColorPanelListener* popup = part->GetVariantPopup();
    ASSERT_NE(popup, nullptr);
    TVariantView* view = part->GetVariantView();
    ASSERT_NE(view, nullptr);

    // A press on a canvas opens the chooser on a note model at the bar line.
    pointer->SetCursorPos(100, 560);
    popup->ShowVariants(&scheme, std::make_unique<TFakeNoteModel>(&motive), 100, 560);
    part->StopTimer();
    EXPECT_TRUE(part->GetControl()->isVisible());
    ASSERT_NE(dynamic_cast<TNoteVariantStrategy*>(view->GetStrategy(0)), nullptr);
    ASSERT_NE(dynamic_cast<TNoteVariantStrategy*>(view->GetStrategy(1)), nullptr);
    EXPECT_FALSE(view->GetStrategy(1)->IsEmpty()) << "the other column offers notes";
    EXPECT_NE(pointer->GetClipCursor(), (TRect{0, 0, pointer->GetScreenSize().x, pointer->GetScreenSize().y}))
        << "held inside the chooser";
    // The note columns carry their menu, whose title is the caption.
    EXPECT_EQ(service.floatingFormCaptionKey, "motive editor");

    // Released without crossing, the chooser stays open for a press in the
    // right column, which writes and sounds the note.
    popup->HideVariants();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(part->GetControl()));
    const TPoint pressAt = ScreenAt(300, RowMiddle(20));
    pointer->SetCursorPos(pressAt.x, pressAt.y);
    delivered::Press(view, QPoint(300, RowMiddle(20)));
    part->StopTimer();
    const auto& pitch = motive.key.GetPitchTable();
    EXPECT_EQ(NotesOn(CHANNEL_EDIT_MELODY), (std::vector<std::vector<int>>{{pitch[20], VELOCITY_EDIT_NOTE}}));

    // With Ctrl held the pointer moving to another row sounds that
    // candidate at once.
    recorder.Clear();
    const TPoint moveTo = ScreenAt(260, RowMiddle(22));
    pointer->SetCursorPos(moveTo.x, moveTo.y);
    popup->ForwardMouseMove(ssLeft | ssCtrl, moveTo.x, moveTo.y);
    EXPECT_EQ(NotesOn(CHANNEL_EDIT_MELODY), (std::vector<std::vector<int>>{{pitch[22], VELOCITY_EDIT_NOTE}}));

    delivered::Release(view, QPoint(260, RowMiddle(22)));
    view->Close();
    EXPECT_FALSE(part->GetControl()->isVisible());
    const TPoint screen = pointer->GetScreenSize();
    EXPECT_EQ(pointer->GetClipCursor(), (TRect{0, 0, screen.x, screen.y})) << "the pointer is free again";
    part->ReleaseModel();
    EXPECT_EQ(popup->GetVariantModel(), nullptr);
}

TEST_F(FloatingFormPart, ChordEditingOpensChordColumns)
{
    pointer->SetCursorPos(100, 560);
    auto chordModel = std::make_unique<TFakeNoteModel>(&motive);
    chordModel->chordMode = true;
    part->GetVariantPopup()->ShowVariants(&scheme, std::move(chordModel), 100, 560);
    part->StopTimer();
    TVariantView* view = part->GetVariantView();
    ASSERT_NE(dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(0)), nullptr);
    ASSERT_NE(dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(1)), nullptr);
    EXPECT_FALSE(view->GetStrategy(1)->IsEmpty()) << "the right column offers chords";
    EXPECT_EQ(service.floatingFormCaptionKey, "chord editor");
    const TPoint origin = view->GetScreenOrigin();
    EXPECT_EQ(pointer->GetClipCursor(), (TRect{origin.x, origin.y, origin.x + 479, origin.y + 450}));
    part->GetVariantPopup()->HideVariants();
    view->Close();
    const TPoint screen = pointer->GetScreenSize();
    EXPECT_EQ(pointer->GetClipCursor(), (TRect{0, 0, screen.x, screen.y}));
}

TEST_F(FloatingFormPart, WindowGoesWithThePartNotWithItsOwner)
{
    // The window is no child of its owner: the owner going first leaves it
    // standing, and the part deletes it.
    auto owner = std::make_unique<QWidget>();
    auto owned = CreateFloatingFormPart(owner.get(), &service, &actions);
    QPointer<QWidget> window = owned->GetControl();
    EXPECT_EQ(window->parentWidget(), nullptr);
    owner.reset();
    ASSERT_FALSE(window.isNull());
    EXPECT_NE(owned->GetVariantView(), nullptr);
    owned->StopTimer();
    owned.reset();
    EXPECT_TRUE(window.isNull());
}

namespace {

// The program's main window with its real views and floating window, on a
// fake pointer.
class FloatingFormInMainWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        pointer = std::make_unique<TFakePointerService>(TPoint{screen.width(), screen.height()});
        SetPointerServiceForTests(pointer.get());
        window = std::make_unique<TMainWindow>(viewParts);
        WaitForMidiDevice(*window);
    }
    void TearDown() override
    {
        window.reset();
        SetPointerServiceForTests(nullptr);
        MainWindowTest::TearDown();
    }

    // The chooser's window and its close button.
    QWidget* Chooser() { return window->GetFloatingForm()->GetControl(); }
    TFlatButton* CloseButton() { return static_cast<TWMorvane*>(Chooser())->GetCloseButton(); }

    // A plain click on the canvas as the user makes it: the chooser opens
    // on the press and stays open after the release.
    void ClickCanvas(TUMotiveCanvas* canvas, QPoint at)
    {
        const QPoint global = canvas->mapToGlobal(at);
        pointer->SetCursorPos(global.x(), global.y());
        delivered::Move(canvas, at);
        delivered::Press(canvas, at);
        delivered::Release(canvas, at);
        window->GetFloatingForm()->StopTimer();
    }

    // A press on the first chord of the chord column on the right, with
    // the pointer over it; the chooser's screen origin it was placed by.
    TPoint PressFirstChord(TVariantView* view, const TChordVariantStrategy& right)
    {
        const int n = static_cast<int>(right.GetCandidates().size());
        const int cellX = 239 + TChordVariantStrategy::GetCellX(0, 1) + 9;
        const int cellY = TChordVariantStrategy::GetCellY(0, n) + 15;
        const TPoint origin = view->GetScreenOrigin();
        pointer->SetCursorPos(origin.x + cellX, origin.y + cellY);
        delivered::Press(view, QPoint(cellX, cellY));
        window->GetFloatingForm()->StopTimer();
        return origin;
    }

    std::vector<TUMotiveSet*> Cells()
    {
        auto* strip = dynamic_cast<TPeriodPanel*>(window->GetPeriodStrip()->GetControl());
        return strip != nullptr ? strip->GetView().CollectMotiveCells() : std::vector<TUMotiveSet*>{};
    }

    std::unique_ptr<TFakePointerService> pointer;
    TViewParts viewParts;
    std::unique_ptr<TMainWindow> window;
};

int PianoRollRowMiddle(int step)
{
    return TNoteVariantStrategy::GetRowTop(step) + 9;
}

} // namespace

// A plain click leaves the chooser open and the main window disabled; the
// chooser then takes the user's clicks, and its close button gives the main
// window back. In simple mode the chooser is the piano roll, whose clicks
// write notes.
TEST_F(FloatingFormInMainWindow, TheChooserLeftOpenByAClickTakesClicksWhileTheMainWindowIsDisabled)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_FALSE(window->IsAdvancedMode());
    const std::vector<TUMotiveSet*> cells = Cells();
    ASSERT_GE(cells.size(), 2u);
    TMotive* motive = cells[1]->GetMotive();
    const std::size_t notesBefore = motive->notes.size();

    ClickCanvas(cells[1]->GetCanvas(), QPoint(40, 60));
    ASSERT_TRUE(Chooser()->isVisible());
    EXPECT_FALSE(window->isEnabled());
    TVariantView* view = window->GetFloatingForm()->GetVariantView();
    ASSERT_TRUE(view->IsPianoRollMode());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser()));

    // A click on the first grid step writes a note of that row.
    const QPoint cell(58 + 10, PianoRollRowMiddle(20));
    delivered::Move(view, cell);
    delivered::Click(view, cell);
    ASSERT_EQ(motive->notes.size(), notesBefore + 1);
    EXPECT_TRUE(
        std::any_of(motive->notes.begin(), motive->notes.end(), [](const TNote& note) { return note.pitch == 20; }));
    Chooser()->grab().save(MORVANE_BUILD_DIR "/piano_roll_over_disabled_main_window.png");

    delivered::Click(CloseButton());
    EXPECT_FALSE(Chooser()->isVisible());
    EXPECT_TRUE(window->isEnabled());

    // The chord chooser, left open the same way, closes the same way.
    ClickCanvas(cells[1]->GetCanvas(), QPoint(40, 150));
    ASSERT_TRUE(Chooser()->isVisible());
    ASSERT_FALSE(view->IsPianoRollMode());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser()));
    delivered::Click(CloseButton());
    EXPECT_FALSE(Chooser()->isVisible());
    EXPECT_TRUE(window->isEnabled());
}

// The instrument editor is modal; a click on its test canvas opens the
// chooser and disables the editor, and the chooser is still the user's.
TEST_F(FloatingFormInMainWindow, TheChooserOfTheModalEditorsTestCanvasTakesClicks)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TInstrForm editor(window.get(), window.get(), "test set", window.get(), false);
    bool shown = false;
    bool editorDisabled = false;
    bool closed = false;
    bool editorEnabled = false;
    QTimer::singleShot(0, &editor, [&] {
        if (QTest::qWaitForWindowExposed(&editor)) {
            ClickCanvas(editor.testCanvas, QPoint(40, 60));
            shown = Chooser()->isVisible();
            editorDisabled = !editor.isEnabled();
            if (shown && QTest::qWaitForWindowExposed(Chooser())) {
                delivered::Click(CloseButton());
                closed = !Chooser()->isVisible();
                editorEnabled = editor.isEnabled();
            }
        }
        // Whatever happened, the editor's modal run ends here.
        editor.reject();
    });
    editor.exec();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(editorDisabled);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(editorEnabled);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(FloatingFormInMainWindow, APressInACanvasChordZoneOpensTheChordChooser)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* strip = dynamic_cast<TPeriodPanel*>(window->GetPeriodStrip()->GetControl());
    ASSERT_NE(strip, nullptr);
    const std::vector<TUMotiveSet*> cells = strip->GetView().CollectMotiveCells();
    ASSERT_GE(cells.size(), 2u);
    // The second motive follows the harmonised first one.
    TUMotiveCanvas* canvas = cells[1]->GetCanvas();
    TMotive* motive = cells[1]->GetMotive();
    ASSERT_TRUE(motive->chords.empty());
    const QPoint at(40, 150);
    pointer->SetCursorPos(canvas->mapToGlobal(at).x(), canvas->mapToGlobal(at).y());
    delivered::Press(canvas, at);
    TVariantView* view = window->GetFloatingForm()->GetVariantView();
    ASSERT_NE(view, nullptr);
    window->GetFloatingForm()->StopTimer();
    EXPECT_TRUE(window->GetFloatingForm()->GetControl()->isVisible());
    auto* right = dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(1));
    ASSERT_NE(dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(0)), nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_FALSE(right->IsEmpty());

    // Released without crossing, the chooser stays open; a press on the
    // first chord and a pass over its first voicing write it into the motive.
    delivered::Release(canvas, at);
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser()));
    const TPoint origin = PressFirstChord(view, *right);
    ASSERT_FALSE(right->GetSelection().voicingAreas.empty());
    const TRectWithCheck box = right->GetSelection().voicingAreas.front().first;
    QPoint last;
    for (const int dx : {12, 4}) {
        // The confinement holds the pointer back as it does on the screen.
        pointer->SetCursorPos(origin.x + 239 + box.left + dx, origin.y + box.top + 5);
        const TPoint now = pointer->GetCursorPos();
        last = QPoint(now.x - origin.x, now.y - origin.y);
        delivered::Move(view, last);
    }
    EXPECT_TRUE(right->GetSelection().voicingSelected);
    ASSERT_NE(right->GetSelection().hoveredChord, nullptr);
    const TChord& written = *right->GetSelection().hoveredChord;
    EXPECT_TRUE(std::any_of(motive->chords.begin(), motive->chords.end(), [&](const TChord& chord) {
        return chord.time == written.time && chord.typeName == written.typeName && chord.HasVoices(written.voices);
    })) << "the chord stands in the canvas's motive";
    window->GetFloatingForm()->GetControl()->grab().save(MORVANE_BUILD_DIR "/floating_chord_chooser.png");
    window->grab().save(MORVANE_BUILD_DIR "/floating_chord_chooser_main.png");
    delivered::Release(view, last);
    view->Close();
}

namespace {

// The canvas's back and forward arrows, in its chord strip.
const QPoint CANVAS_BACK(5, 140);
const QPoint CANVAS_FORWARD(24, 140);

// A note of the column's candidates that a switch would write: the first
// whose first length is a sounding one; -1 when there is none.
int WritablePitch(TVariantStrategy* strategy)
{
    auto* column = dynamic_cast<TNoteVariantStrategy*>(strategy);
    if (column == nullptr)
        return -1;
    for (const TScVariant& candidate : column->GetCandidates())
        if (!candidate.durations.empty() && candidate.durations.front() > 0)
            return candidate.pitch;
    return -1;
}

} // namespace

// One press in the note columns, held while the pointer pushes through the
// centre line twice, writes three notes; the canvas keeps them as one step:
// one click of its back arrow gives the motive as it was before the press,
// forward the three notes again.
TEST_F(FloatingFormInMainWindow, OneGestureInTheNoteColumnsIsOneStepBack)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    delivered::Click(window->GetScreen().advancedModeButton);
    ASSERT_TRUE(window->IsAdvancedMode());
    const std::vector<TUMotiveSet*> cells = Cells();
    ASSERT_GE(cells.size(), 2u);
    TUMotiveCanvas* canvas = cells[1]->GetCanvas();
    TMotive* motive = cells[1]->GetMotive();
    const TMotive before = *motive;

    ClickCanvas(canvas, QPoint(40, 60));
    TVariantView* view = window->GetFloatingForm()->GetVariantView();
    ASSERT_TRUE(Chooser()->isVisible());
    ASSERT_FALSE(view->IsPianoRollMode());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser()));
    const TPoint origin = view->GetScreenOrigin();

    // The pointer as the user's hand moves it with the button held; the
    // confinement holds it back as on the screen.
    const auto moveTo = [&](int x, int y) {
        pointer->SetCursorPos(origin.x + x, origin.y + y);
        const TPoint at = pointer->GetCursorPos();
        delivered::SendMouse(view, QEvent::MouseMove, QPoint(at.x - origin.x, at.y - origin.y), Qt::NoButton,
                             Qt::LeftButton);
    };
    // The press goes to the column that offers notes.
    const int first = WritablePitch(view->GetStrategy(0)) != -1 ? 0 : 1;
    const int pressX = first == 1 ? 300 : 180;
    const int pressY = RowMiddle(WritablePitch(view->GetStrategy(first)));
    pointer->SetCursorPos(origin.x + pressX, origin.y + pressY);
    delivered::SendMouse(view, QEvent::MouseButtonPress, QPoint(pressX, pressY), Qt::LeftButton, Qt::LeftButton);
    window->GetFloatingForm()->StopTimer();
    ASSERT_FALSE(*motive == before) << "the press wrote a note";

    for (int pass = 0; pass < 2; ++pass) {
        const int from = view->GetActiveColumn();
        const int pitch = WritablePitch(view->GetStrategy(1 - from));
        ASSERT_NE(pitch, -1) << "the other column offers a note";
        // Over the note's row, then against the centre line at whatever
        // height the push-backs leave the pointer.
        moveTo(250, RowMiddle(pitch));
        for (int push = 0; push < 80 && view->GetActiveColumn() == from; ++push) {
            const TPoint at = pointer->GetCursorPos();
            if (view->GetClipMaker().IsJustMoved())
                moveTo(at.x - origin.x, at.y - origin.y);
            moveTo(239, at.y - origin.y);
        }
        ASSERT_NE(view->GetActiveColumn(), from) << "pass " << pass;
    }
    const TPoint at = pointer->GetCursorPos();
    delivered::SendMouse(view, QEvent::MouseButtonRelease, QPoint(at.x - origin.x, at.y - origin.y), Qt::LeftButton,
                         Qt::NoButton);
    const TMotive after = *motive;
    const auto written = std::count_if(after.notes.begin(), after.notes.end(), [&](const TNote& note) {
        return std::find(before.notes.begin(), before.notes.end(), note) == before.notes.end();
    });
    EXPECT_GE(written, 3);
    delivered::Click(CloseButton());
    ASSERT_TRUE(window->isEnabled());

    delivered::Click(canvas, CANVAS_BACK);
    EXPECT_TRUE(*motive == before) << "one step back undoes the whole gesture";
    delivered::Click(canvas, CANVAS_FORWARD);
    EXPECT_TRUE(*motive == after) << "forward brings the gesture's notes back";
}

// One press in the chord column, then the pointer over one voicing and over
// another: the chord is written twice; the canvas keeps the whole gesture as
// one step.
TEST_F(FloatingFormInMainWindow, OneGestureInTheChordColumnIsOneStepBack)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const std::vector<TUMotiveSet*> cells = Cells();
    ASSERT_GE(cells.size(), 2u);
    TUMotiveCanvas* canvas = cells[1]->GetCanvas();
    TMotive* motive = cells[1]->GetMotive();

    // The click that opens the chooser is a gesture of its own: the upbeat
    // measure takes the harmony the first motive ends with.
    ClickCanvas(canvas, QPoint(40, 150));
    const TMotive before = *motive;
    TVariantView* view = window->GetFloatingForm()->GetVariantView();
    ASSERT_TRUE(Chooser()->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser()));
    auto* right = dynamic_cast<TChordVariantStrategy*>(view->GetStrategy(1));
    ASSERT_NE(right, nullptr);
    ASSERT_FALSE(right->IsEmpty());
    const TPoint origin = PressFirstChord(view, *right);
    // Over the first voicing and then the second: each writes the chord.
    std::vector<std::list<TChord>> written;
    QPoint last;
    for (std::size_t k = 0; k < 2; ++k) {
        ASSERT_GT(right->GetSelection().voicingAreas.size(), k);
        const TRectWithCheck box = right->GetSelection().voicingAreas[k].first;
        for (const int dx : {12, 4}) {
            // The confinement holds the pointer back as it does on the screen.
            pointer->SetCursorPos(origin.x + 239 + box.left + dx, origin.y + box.top + 5);
            const TPoint now = pointer->GetCursorPos();
            last = QPoint(now.x - origin.x, now.y - origin.y);
            delivered::Move(view, last);
        }
        if (!motive->chords.empty() && (written.empty() || !(written.back() == motive->chords)))
            written.push_back(motive->chords);
    }
    delivered::Release(view, last);
    ASSERT_GE(written.size(), 2u) << "the pass wrote the chord more than once";
    const TMotive after = *motive;
    delivered::Click(CloseButton());
    ASSERT_TRUE(window->isEnabled());

    delivered::Click(canvas, CANVAS_BACK);
    EXPECT_TRUE(*motive == before) << "one step back undoes the whole gesture";
    delivered::Click(canvas, CANVAS_FORWARD);
    EXPECT_TRUE(*motive == after);
}
