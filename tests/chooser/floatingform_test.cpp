/*
 * Clicks the buttons of a real floating form and checks what it asks of the fakes behind it. The
 * fake view hooks the real button listeners onto the form's buttons, so a click runs through a
 * listener into the view, the service, the action interface or the motive player. The view, its
 * columns and its models append their calls to one log owned by the fixture, and tests compare it
 * exactly, so the order of calls counts as well as their presence. A form starts without a model;
 * a test that needs one opens it before it clicks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chooser/buttonlisteners.h"
#include "chooser/clipmaker.h"
#include "chooser/floatingform.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantviewinterface.h"
#include "engine/scheme.h"
#include "model/messagebundle.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/deliveredinput.h"
#include "support/fakenotemodel.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/resources.h"

namespace {

using TLog = std::vector<std::string>;

// A note or chord model that records the calls the form makes of it.
class TFakeModel : public TFakeNoteModel
{
public:
    // The motive and the log are borrowed from the fixture, which must outlive the model. The
    // position is the only thing besides the kind that differs between the models made here: 60
    // when a test opens one, 120 when the service hands one out.
    TFakeModel(bool noteMode, TMotive* motive, int position, TLog* log) : TFakeNoteModel(motive, position), log(log)
    {
        chordMode = !noteMode;
        endPosition = 480;
    }

    void NotifyInsertPosition() override { log->push_back(Name() + " NotifyInsertPosition"); }

    // Derived from the mode on each call, so a log line tells which of two models was meant when
    // one replaces the other.
    std::string Name() const { return IsNoteMode() ? "note model" : "chord model"; }

private:
    TLog* log;
};

// A column that records what the form's buttons ask of it.
class TFakeStrategy : public TVariantStrategy
{
public:
    TFakeStrategy(std::string name, TLog* log) : name(std::move(name)), log(log) {}

    void HandlePushThrough(int, int, bool) override {}
    void DrawColumn(int) override {}
    void ClearItems() override {}
    bool FillForPosition(int) override { return false; }
    void LeaveColumn(int) override {}
    void EnterColumn(int) override {}
    bool IsEmpty() override { return true; }
    int GetItemAtY(int) override { return -1; }
    void ApplyHoveredItem() override {}
    bool ActivateCursorClip() override { return false; }
    void PrepareColumn(int) override {}
    void DrawInnerStrip(int) override {}
    void HighlightPitch(int, int) override {}
    void ClearHighlight(int) override {}
    void HandleMouseMove(TShiftState, int, int, int) override {}
    bool HandleMouseDown(int, int, int, bool) override { return true; }
    void UpdateMenuPlace(int column) override { log->push_back(name + " UpdateMenuPlace " + std::to_string(column)); }
    void HoverMenu(int, int) override {}
    void ShowMenuTitle() override { log->push_back(name + " ShowMenuTitle"); }
    // The interval hangs on the name's first word, which CreateStrategies takes from the model:
    // "chord column 1" gives 50 and "note column 1" gives 2. A logged interval therefore shows
    // which kind of column it was read from.
    int GetTimerInterval() override { return name.starts_with("chord") ? 50 : 2; }
    void Tick() override {}
    int GetSwitchStartLevel() override { return 0; }
    int GetLengthenStartLevel() override { return 0; }
    int GetLengthenStepCut() override { return 0; }

private:
    std::string name;
    TLog* log;
};

// The variant view as far as the form and its buttons use it: it embeds the
// real button listeners and records every other call.
class TFakeVariantView : public QWidget, public TVariantViewInterface
{
public:
    TFakeVariantView(TBaseService* service, TBaseActionInterface* actions, TLog* log)
        : service(service),
          actions(actions),
          log(log)
    {}

    bool HideVariants() override { return false; }
    void ShowVariants(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int, int) override
    {
        scheme = newScheme;
        // Takes over ownership from the caller. The cast is unchecked, so every model handed to
        // this view has to be a TFakeModel; the same holds for InstallModel.
        model.reset(static_cast<TFakeModel*>(newModel.release()));
    }
    void ForwardMouseMove(TShiftState, int, int) override {}
    TVariantModel* GetVariantModel() override { return model.get(); }

    QWidget* GetPanel() override { return this; }
    void AttachButton(TBarButton which, TFlatButton* button) override
    {
        // Both arrays are indexed by the numeric value of TBarButton, so their order has to stay
        // that of the enum: 0 is close, 1 mode, 2 play and 3 help.
        TButtonListener* const listeners[] = {&closeListener, &modeListener, &playListener, &helpListener};
        const char* const names[] = {"close", "mode", "play", "help"};
        // This assignment is what makes a click do something: the button calls into a listener
        // that is a member of this view.
        button->downListener = listeners[static_cast<int>(which)];
        attached.push_back(button);
        attachOrder.push_back(names[static_cast<int>(which)]);
    }
    void Close() override { log->push_back("Close"); }
    void SilenceChord() override { log->push_back("SilenceChord"); }
    void SilenceNote() override { log->push_back("SilenceNote"); }
    void SilenceClick() override { log->push_back("SilenceClick"); }
    TBaseService* GetBaseService() override { return service; }
    TBaseActionInterface* GetActionInterface() override { return actions; }
    TScheme* GetScheme() override { return scheme; }
    bool IsPianoRollMode() override { return pianoRollMode; }
    void ClearPianoRollHitAreas() override { log->push_back("ClearPianoRollHitAreas"); }
    // A real clip maker instead of a recorded one: a test sees what the listeners did to it by
    // asking it afterwards, not by reading the log.
    TClipMaker& GetClipMaker() override { return clipMaker; }
    void DeleteStrategies() override
    {
        log->push_back("DeleteStrategies");
        strategies[0].reset();
        strategies[1].reset();
    }
    void DeleteModel() override
    {
        // The name has to be read while the model still exists, so this needs a model and fails on
        // an empty view.
        log->push_back("DeleteModel " + model->Name());
        model.reset();
    }
    void InstallModel(std::unique_ptr<TVariantModel> newModel) override
    {
        // The new model goes in before the line is logged, so the name in the log is that of the
        // new model. A null model is not allowed here.
        model.reset(static_cast<TFakeModel*>(newModel.release()));
        log->push_back("InstallModel " + model->Name());
    }
    void UpdatePianoRollFlag() override { log->push_back("UpdatePianoRollFlag"); }
    void UpdateModeButton() override { log->push_back("UpdateModeButton"); }
    void CreateStrategies() override
    {
        log->push_back("CreateStrategies");
        // Reads the kind from the installed model, so it has to run after InstallModel or
        // ShowVariants. Run too early in a switch, it would name the columns after the old kind or
        // find no model at all.
        const std::string kind = model->IsNoteMode() ? "note" : "chord";
        strategies[0] = std::make_unique<TFakeStrategy>(kind + " column 0", log);
        strategies[1] = std::make_unique<TFakeStrategy>(kind + " column 1", log);
    }
    int GetActiveColumn() override { return activeColumn; }
    // Gives null until CreateStrategies has run and again after DeleteStrategies. The column has
    // to be 0 or 1.
    TVariantStrategy* GetStrategy(int column) override { return strategies[column].get(); }
    void SetTimerInterval(int milliseconds) override
    {
        log->push_back("SetTimerInterval " + std::to_string(milliseconds));
    }
    void Refresh() override { log->push_back("Refresh"); }

    std::unique_ptr<TFakeModel> model;
    std::unique_ptr<TFakeStrategy> strategies[2];
    TScheme* scheme = nullptr;
    bool pianoRollMode = false;
    int activeColumn = 0;
    std::vector<QWidget*> attached;
    std::vector<std::string> attachOrder;

private:
    TBaseService* service;
    TBaseActionInterface* actions;
    TLog* log;
    TClipMaker clipMaker;
    TCloseButtonListener closeListener{this};
    TModeButtonListener modeListener{this};
    TSGIPlayButtonListener playListener{this};
    THelpButtonListener helpListener{this};
};

// The main window's side: hands out models of the other kind when allowed
// and records whose canvas plays.
class TChooserService : public TFakeBaseService
{
public:
    std::unique_ptr<TVariantModel> CreateNoteVariantModel(TMotive* motive) override { return Create(true, motive); }
    std::unique_ptr<TVariantModel> CreateChordVariantModel(TMotive* motive) override { return Create(false, motive); }
    TMotivePlayerListener* FindMotivePlayerListener(TMotive* motive) override
    {
        // Noted so that a test can check which motive was looked up; the null answer lets the
        // motive play without a listener.
        listenerLookups.push_back(motive);
        return nullptr;
    }

    bool modelsAvailable = true;
    int newModelPosition = 120;
    TLog* log = nullptr;
    std::vector<TMotive*> requested;
    std::vector<TMotive*> listenerLookups;

private:
    std::unique_ptr<TVariantModel> Create(bool noteMode, TMotive* motive)
    {
        // Recorded before the refusal below, so a request that gets no model still shows up in the
        // list.
        requested.push_back(motive);
        if (!modelsAvailable)
            return nullptr;
        // The model keeps this log pointer and writes through it later, so the fixture sets it
        // before any model is asked for.
        return std::make_unique<TFakeModel>(noteMode, motive, newModelPosition, log);
    }
};

// A floating form over the fake view, with a motive of three notes and a
// motive player on a recording port.
class FloatingForm : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the player below is built on its port, and the form comes
        // last because it is given the service, which by then holds the log, the bundle and the
        // player.
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        service.log = &log;
        service.bundle = &bundle;
        motivePlayer = std::make_unique<TMotivePlayer>(&port, &instruments);
        service.motivePlayer = motivePlayer.get();
        // Three notes that follow each other without a gap: 0 to 120, 120 to 180 and 180 to 240.
        // Their lengths 120, 60, 60 are the rhythm the mode switch test expects in the scheme.
        motive.SetNotes({TNote(0, 20, 120), TNote(120, 21, 60), TNote(180, 22, 60)});
        MakeForm(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: the form goes while the player it can reach still exists, and
        // the player goes before the base takes down the port it plays on.
        form.reset();
        motivePlayer.reset();
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    void MakeForm(QWidget* owner)
    {
        // Without this the old form would live until the new one is complete, and two would exist
        // at once. The old view dies with its form, so a pointer to it taken earlier is no longer
        // valid.
        form.reset();
        form = std::make_unique<TWMorvane>(owner, &service, &actions,
                                           [this](TWMorvane*, TBaseService* s, TBaseActionInterface* a) {
                                               // The form becomes the parent of the view and
                                               // deletes it; the fixture only keeps a plain pointer
                                               // for the tests to look through.
                                               view = new TFakeVariantView(s, a, &log);
                                               return view;
                                           });
    }

    // A click on a button of the chooser, shown as the user sees it.
    void Click(QWidget* button)
    {
        // A click can only be delivered to a window on the screen, so the first one shows the form
        // and later ones find it there. A failed assertion leaves this helper only, not the test
        // that called it.
        if (!form->isVisible()) {
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        delivered::Click(button);
    }

    void OpenWith(bool noteMode)
    {
        view->ShowVariants(&scheme, std::make_unique<TFakeModel>(noteMode, &motive, 60, &log), 0, 0);
    }

    // False when no note-on came within ten seconds.
    bool WaitForNoteOn()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // The upper half of the status byte is the kind of message and the lower half the
            // channel, so 0x93 counts as well as 0x90. A note-on with velocity 0 means note-off in
            // MIDI and is passed over.
            for (const TRecordedMidiMessage& message : recorder.Messages())
                if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    TLog log;
    TEngMessageBundle bundle;
    TInstrumentConf instruments;
    TScheme scheme;
    TMotive motive{TKey(-2, true), TMeasure(2, 120)};
    std::unique_ptr<TMotivePlayer> motivePlayer;
    TChooserService service;
    TFakeBaseActionInterface actions;
    // Owned by the form and replaced by each MakeForm.
    TFakeVariantView* view = nullptr;
    std::unique_ptr<TWMorvane> form;
};

} // namespace

TEST_F(FloatingForm, LaysOutTheViewAndTheButtonBarUnderIt)
{
    EXPECT_EQ(form->windowTitle(), "REZ");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(form->size(), QSize(490, 495));
    EXPECT_EQ(view->parentWidget(), form.get());
    // Five pixels stay free on the left, right and top: 5 + 480 + 5 is the width of 490. The view
    // ends at 455, and the buttons start at 463. The three on the right touch: 407 + 27 = 434 and
    // 434 + 27 = 461.
    EXPECT_EQ(view->geometry(), QRect(5, 5, 480, 450));

    const struct
    {
        TFlatButton* button;
        QRect geometry;
        QString hint;
    } buttons[] = {
        {form->GetPlayButton(), QRect(407, 463, 27, 26), "Play Motive"},
        {form->GetModeButton(), QRect(434, 463, 27, 26), ""},
        {form->GetCloseButton(), QRect(461, 463, 26, 26), "Close Editor"},
        {form->GetHelpButton(), QRect(2, 463, 27, 26), "Help"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.hint.toStdString());
        EXPECT_EQ(b.button->parentWidget(), form.get());
        EXPECT_EQ(b.button->geometry(), b.geometry);
        EXPECT_EQ(b.button->toolTip(), b.hint);
    }
    EXPECT_EQ(view->attachOrder, (std::vector<std::string>{"close", "mode", "play", "help"}));
    EXPECT_EQ(view->attached, (std::vector<QWidget*>{form->GetCloseButton(), form->GetModeButton(),
                                                     form->GetPlayButton(), form->GetHelpButton()}));

    // The view stands in white; the bar around the buttons is the face colour.
    QPalette white = view->palette();
    white.setColor(QPalette::Window, Qt::white);
    view->setPalette(white);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // form's grey would show through and the white pixel below would not be found.
    view->setAutoFillBackground(true);
    form->show();
    const QImage shot = form->grab().toImage();
    shot.save(MORVANE_BUILD_DIR "/floating_form.png");
    // This point lies under the view and between the help button, which ends at 29, and the play
    // button, which starts at 407. The next one lies in the five pixel margin.
    EXPECT_EQ(shot.pixelColor(200, 475), QColor(212, 208, 200));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(212, 208, 200));
    EXPECT_EQ(shot.pixelColor(240, 200), QColor(Qt::white));
    // Only one flat button looks hovered at a time.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    delivered::Move(form->GetPlayButton(), delivered::Centre(form->GetPlayButton()));
    delivered::Move(form->GetHelpButton(), delivered::Centre(form->GetHelpButton()));
    EXPECT_FALSE(form->GetPlayButton()->IsHovered());
    EXPECT_TRUE(form->GetHelpButton()->IsHovered());
}

TEST_F(FloatingForm, TheCloseBoxAndTheCloseButtonBothCloseTheView)
{
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(log, TLog{"Close"});
    // The form was hidden by close(), so Click shows it again first. The fake view only logs its
    // Close, which leaves the form open for the double click below.
    Click(form->GetCloseButton());
    EXPECT_EQ(log, (TLog{"Close", "Close"}));
    // A double click on the form does nothing.
    delivered::DoubleClick(form.get(), QPoint(200, 475));
    EXPECT_EQ(log.size(), 2u);
}

// The chooser opens from a canvas of the main window or of the modal
// instrument editor and disables that window until it closes: it takes its
// clicks all the same, and stands above the window it opened from.
TEST_F(FloatingForm, TakesClicksWhileTheWindowItOpenedFromIsDisabled)
{
    for (const bool fromModalEditor : {false, true}) {
        SCOPED_TRACE(fromModalEditor ? "modal editor" : "main window");
        log.clear();
        QWidget mainWindow;
        mainWindow.setGeometry(10, 40, 400, 300);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        // Declared after its parent so that it is destroyed first; the parent would otherwise try
        // to delete a dialog that lives on the stack.
        QDialog editor(&mainWindow);
        editor.resize(200, 150);
        if (fromModalEditor) {
            editor.setModal(true);
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        }
        QWidget* opener = fromModalEditor ? static_cast<QWidget*>(&editor) : &mainWindow;
        // The owner is the main window in both rounds, also when the editor is the opener. The
        // check of the transient parent thus shows that the form finds the editor by itself.
        MakeForm(&mainWindow);
        opener->setEnabled(false);
        form->move(500, 100);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The form has no widget parent; only the transient parent of its native window ties it to
        // the opener and keeps it above.
        EXPECT_EQ(form->parentWidget(), nullptr);
        EXPECT_EQ(form->windowHandle()->transientParent(), opener->windowHandle());

        delivered::Click(form->GetCloseButton());
        EXPECT_EQ(log, TLog{"Close"});
        // The form is tied to windows local to this round, so it goes before they do.
        form.reset();
    }
}

TEST_F(FloatingForm, PlayDoesNothingWithoutAModel)
{
    Click(form->GetPlayButton());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(service.listenerLookups.empty());
    // An empty schedule shows that the player was not started, which the log alone could not tell.
    EXPECT_TRUE(motivePlayer->CopySchedule().empty());
}

TEST_F(FloatingForm, PlaySilencesTheChooserAndPlaysTheMotiveOnItsCanvas)
{
    OpenWith(true);
    Click(form->GetPlayButton());
    EXPECT_EQ(log, (TLog{"SilenceChord", "SilenceNote", "SilenceClick"}));
    // The motive comes from the open model, and the lookup answers null, so the note awaited next
    // is played without a listener.
    EXPECT_EQ(service.listenerLookups, std::vector<TMotive*>{&motive});
    EXPECT_TRUE(WaitForNoteOn());
    motivePlayer->Stop();
}

TEST_F(FloatingForm, HelpOpensThePageOfTheCurrentEditor)
{
    const struct
    {
        bool pianoRoll;
        int model; // -1 none, 0 chord, 1 note
        std::vector<std::string> commands;
    } cases[] = {
        {false, -1, {}},
        {false, 0, {"ShowManualTopic chord_editor"}},
        {false, 1, {"ShowManualTopic motive_editor"}},
        {true, 1, {"ShowManualTopic piano_roll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pianoRoll << " " << c.model);
        actions.commands.clear();
        // The form and view are kept from case to case, so the model of the previous case has to
        // go or the case without one would still find it.
        view->model.reset();
        if (c.model >= 0)
            OpenWith(c.model == 1);
        view->pianoRollMode = c.pianoRoll;
        Click(form->GetHelpButton());
        EXPECT_EQ(actions.commands, c.commands);
    }
}

TEST_F(FloatingForm, ModeSwitchWithoutAModelOnlyStopsPlayback)
{
    // Started directly on the player, so something is running for the click to stop although the
    // view has no model.
    motivePlayer->PlayMotive(&motive, nullptr);
    Click(form->GetModeButton());
    EXPECT_EQ(log, TLog{"ClearPianoRollHitAreas"});
    EXPECT_TRUE(service.requested.empty());
    EXPECT_FALSE(motivePlayer->GetTimer()->IsRunning());
}

TEST_F(FloatingForm, ModeSwitchChangesNothingWhenNoModelOfTheOtherKindIsMade)
{
    OpenWith(false);
    service.modelsAvailable = false;
    Click(form->GetModeButton());
    // The other model is requested before anything is taken down. The refusal therefore leaves the
    // old model in place, and the log shows no deletion.
    EXPECT_EQ(service.requested, std::vector<TMotive*>{&motive});
    EXPECT_EQ(log, TLog{"ClearPianoRollHitAreas"});
    ASSERT_NE(view->model, nullptr);
    EXPECT_TRUE(view->model->IsChordMode());
}

TEST_F(FloatingForm, ModeSwitchRebuildsTheChooserForTheOtherEditor)
{
    TFakePointerService pointer;
    // Activating a clip confines the pointer, so a fake one stands in for the user's real pointer.
    // It is local to this test and has to be unset again before it goes out of scope.
    SetPointerServiceForTests(&pointer);
    OpenWith(true);
    // Column 1 instead of the default 0, so that calls sent to a fixed first column would show in
    // the log.
    view->activeColumn = 1;
    view->CreateStrategies();
    TClipMaker& clips = view->GetClipMaker();
    // The right edge is at 200, so 199 is its outermost column, where PushThroughAt succeeds as
    // long as this clip is active. The refusal at the end can only come from the reset.
    clips.AddClip(4, 100, 100, 200, 200, TClipMaker::TDirection(TClipMaker::RIGHT_EDGE, 128, 14));
    clips.ActivateClip(4);
    scheme.SetRhythmScheme({120, 120}, true);
    // The columns made above have logged their creation already; only what the click causes may
    // remain.
    log.clear();

    Click(form->GetModeButton());
    SetPointerServiceForTests(nullptr);

    // The columns go before their model, and the new model is in place before columns are made,
    // since they take their kind from it. The interval 50 is that of a chord column, so it was
    // read from the new one.
    EXPECT_EQ(log, (TLog{"ClearPianoRollHitAreas", "DeleteStrategies", "DeleteModel note model",
                         "InstallModel chord model", "UpdatePianoRollFlag", "UpdateModeButton", "CreateStrategies",
                         "chord column 1 ShowMenuTitle", "SetTimerInterval 50", "chord column 1 UpdateMenuPlace 1",
                         "Refresh", "chord model NotifyInsertPosition"}));
    EXPECT_EQ(service.requested, std::vector<TMotive*>{&motive});
    // The clip maker forgot its clip.
    EXPECT_FALSE(clips.PushThroughAt(199));
    // The scheme now follows the motive's own rhythm (120, 60, 60), at the
    // new model's position 120: the second entry, so the third comes next.
    EXPECT_EQ(scheme.PeekNextRhythmPosition(), 2);
}
