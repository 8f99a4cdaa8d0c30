/*
 * Builds the row of three development results and reacts to its buttons. Each holder owns one
 * motive, and its canvas works on that same motive by pointer, so the panel can change results
 * either through the canvas or in the motive itself. A press arrives in HandleButtonPress, where
 * the button's id selects a holder to play, the "more" action or playing the whole row. Playback
 * start and stop come back to the holder, which posts them with its canvas number rather than
 * touching the button. For that number to identify a holder, RegisterResultHolders must have run
 * first. ApplyPeriodSettings empties the results and lays the row out again for a new meter.
 */
#include "views/effectpanel.h"

#include <QPalette>
#include <algorithm>

#include "model/commonconsts.h"
#include "model/composition.h"
#include "model/messagebundle.h"
#include "platform/gui/canvas.h"
#include "services/panelmessages.h"

namespace {

constexpr int ROW_MARGIN = 6;
constexpr int HOLDER_GAP = 5;
constexpr int BUTTON_WIDTH = 27;
constexpr int BUTTON_HEIGHT = 26;
// The play button sits under the holder's canvas, a little left of its start.
constexpr int PLAY_BUTTON_INSET = 4;
// The drag handle ends above the canvas's chord strip.
constexpr int HANDLE_SHORTFALL = 27;

// References into the shared glyph table, so a changed entry there shows here without further
// edits. The order of the entries matters: 0 is play, 1 is "more", 2 is "play all".
constexpr const TGlyphRect& PLAY_GLYPH = GLYPH_RESULT_ROW[0];
constexpr const TGlyphRect& MORE_GLYPH = GLYPH_RESULT_ROW[1];
constexpr const TGlyphRect& PLAY_ALL_GLYPH = GLYPH_RESULT_ROW[2];
// A holder's play button while its result sounds: the lit play triangle.
constexpr const TGlyphRect& PLAYING_GLYPH = GLYPH_PLAY_PANEL[1];

void PaintFace(QWidget* control)
{
    QPalette face = control->palette();
    face.setColor(QPalette::Window, QColor::fromRgb(ToRgb(FACE_COLOR)));
    control->setPalette(face);
    // A Qt child widget does not fill its background from its own palette unless this is on;
    // without it the colour set above would have no effect.
    control->setAutoFillBackground(true);
}

// Without a service or a period the holder still gets a usable key and measure, so it can be built
// before any period exists.
TMotive MakeHolderMotive(TBaseService* service)
{
    const TPeriodData* period = service != nullptr ? service->GetPeriodData() : nullptr;
    if (period == nullptr)
        return TMotive(TKey(0, false), TMeasure(2, 120));
    return TMotive(period->key, period->measure);
}

// A missing service or bundle gives an empty string, which Qt treats as no tooltip, so the buttons
// can be built without texts.
std::string BundleText(TBaseService* service, const char* key)
{
    TMessageBundle* bundle = service != nullptr ? service->GetMessageBundle() : nullptr;
    return bundle != nullptr ? bundle->GetText(key) : std::string();
}

} // namespace

// The motive must be complete before CreateControls runs, because the canvas is handed its address
// there.
TRawPanel::TRawPanel(QWidget* owner, TBaseService* service)
    : QWidget(owner),
      service(service),
      motive(MakeHolderMotive(service))
{
    PaintFace(this);
    CreateControls();
}

TRawPanel::~TRawPanel()
{
    // Both are deleted by hand because Qt would delete child widgets only in the QWidget
    // destructor, which runs after the members, and so the motive, are gone. A deleted child
    // leaves its parent's list, so nothing is deleted twice. The handle goes first, since it was
    // built on the canvas.
    delete handle;
    delete canvas;
}

void TRawPanel::CreateControls()
{
    // The canvas has to come before the handle, which takes it as an argument, and before the
    // geometry, which asks it for its width.
    canvas = new TUMotiveCanvas(this, service, &motive);
    canvas->ApplyChordMode(3);
    canvas->chainedListener = this;
    handle = new TDragged(this, canvas);
    handle->setGeometry(0, 0, TDragged::GetHandleWidth(), TMotiveCanvas::GetCanvasHeight() - HANDLE_SHORTFALL);
    canvas->setGeometry(TDragged::GetHandleWidth(), 0, canvas->GetCanvasWidth(), TMotiveCanvas::GetCanvasHeight());
    canvas->SetDropEnabled(false);
}

// Asks the canvas each time, so the result is right only after the canvas has updated its width
// for the current measure.
int TRawPanel::GetHolderWidth() const
{
    return canvas->GetCanvasWidth() + TDragged::GetHandleWidth();
}

int TRawPanel::GetHolderHeight() const
{
    return TMotiveCanvas::GetCanvasHeight();
}

void TRawPanel::NoteStarted(int, int) {}

void TRawPanel::NoteStopped(int, int) {}

void TRawPanel::MotiveStarted()
{
    PostPlaybackMessage(true);
}

void TRawPanel::MotiveFinished()
{
    PostPlaybackMessage(false);
}

// Sends only a state and a number, no widget access, because it may run on the timer thread. The
// service must not be null here, unlike during construction.
void TRawPanel::PostPlaybackMessage(bool started)
{
    PostPanelMessage(service->GetPostMessagePanel(), PANEL_MESSAGE_PLAY_STATE, started ? PANEL_STARTED : PANEL_STOPPED,
                     canvas->canvasNumber);
}

void TRawPanel::ShowPlaybackStarted()
{
    // The panel sets the button after it has built the holder, so a holder on its own has none.
    if (playButton != nullptr)
        playButton->SetChecked(true);
}

void TRawPanel::ShowPlaybackStopped()
{
    if (playButton != nullptr)
        playButton->SetChecked(false);
}

void TRawPanel::AddCanvasListener(TUMotiveCanvasListener* listener)
{
    canvas->AddListener(listener);
}

void TRawPanel::SetMotive(const TMotive& other)
{
    canvas->SetMotive(other);
}

// Works on the motive directly, as SetChords does, whereas SetMotive goes through the canvas.
void TRawPanel::ClearNotes()
{
    motive.ClearNotes();
}

void TRawPanel::SetChords(const std::list<TChord>& chords)
{
    motive.SetChords(chords);
}

TEffectMotivePanel::TEffectMotivePanel(QWidget* owner, bool hasMore, TBaseService* service, TScheme* scheme)
    : TMotivePanelBase(owner, service, scheme),
      source(MakeHolderMotive(service)),
      hasMore(hasMore)
{
    // Called last because it reads hasMore, which must be initialised by then.
    BuildResultRow();
}

void TEffectMotivePanel::BuildResultRow()
{
    int x = ROW_MARGIN;
    for (int i = 0; i < RESULT_COUNT; ++i) {
        auto* holder = new TRawPanel(this, service);
        holder->setGeometry(x, ROW_MARGIN, holder->GetHolderWidth(), holder->GetHolderHeight());
        // The button's id is the holder's index; HandleButtonPress uses it directly to index the
        // holders, so ids 0 to 2 must stay reserved for these buttons.
        auto* play = new TFlatButtonWithID(this, i, PLAY_GLYPH, PLAYING_GLYPH, TSecondGlyph::DOWN);
        play->setGeometry(x + TDragged::GetHandleWidth() - PLAY_BUTTON_INSET, ROW_MARGIN + holder->GetHolderHeight(),
                          BUTTON_WIDTH, BUTTON_HEIGHT);
        play->SetGroup(&buttonGroup);
        play->downListener = this;
        play->setToolTip(QString::fromStdString(BundleText(service, "play")));
        holder->playButton = play;
        holders[static_cast<std::size_t>(i)] = holder;
        playButtons[static_cast<std::size_t>(i)] = play;
        x += holder->GetHolderWidth() + HOLDER_GAP;
    }
    const int buttonTop = ROW_MARGIN + TMotiveCanvas::GetCanvasHeight();
    if (hasMore) {
        moreButton = new TFlatButtonWithID(this, MORE_BUTTON_ID, MORE_GLYPH);
        moreButton->setGeometry(MORE_BUTTON_MAX_X, buttonTop, BUTTON_WIDTH, BUTTON_HEIGHT);
        moreButton->SetGroup(&buttonGroup);
        moreButton->downListener = this;
        moreButton->setToolTip(QString::fromStdString(BundleText(service, "more")));
        // At the right limit this gives 953 + 27 + 1 = 981, exactly PLAY_ALL_BUTTON_MAX_X, so
        // "play all" follows "more" with one free pixel between them. A change of the button width
        // or of one limit needs the other limit changed too.
        x = std::min(x, MORE_BUTTON_MAX_X) + BUTTON_WIDTH + 1;
    }
    playAllButton = new TFlatButtonWithID(this, PLAY_ALL_BUTTON_ID, PLAY_ALL_GLYPH);
    playAllButton->setGeometry(std::min(x, PLAY_ALL_BUTTON_MAX_X), buttonTop, BUTTON_WIDTH, BUTTON_HEIGHT);
    playAllButton->SetGroup(&buttonGroup);
    playAllButton->downListener = this;
    playAllButton->setToolTip(QString::fromStdString(BundleText(service, "play all")));
}

// Walks the holders from left to right with x as the next free position, then places the buttons
// behind the last one. Results are dropped, not converted to the new meter.
void TEffectMotivePanel::ApplyPeriodSettings(const TMeasure& meter, const TKey& key, std::int16_t upbeat)
{
    int x = ROW_MARGIN;
    for (TRawPanel* holder : holders) {
        TMotive& motive = holder->motive;
        // A holder that is empty already, in these settings and without a
        // history, stays as it is: nothing of it changes or repaints.
        const TUMotiveCanvas* canvas = holder->canvas;
        if (motive.notes.empty() && motive.chords.empty() && motive.upbeat == upbeat
            && motive.measure.beats == meter.beats && motive.measure.beatValue == meter.beatValue && motive.key == key
            && canvas->GetHistory().empty() && canvas->GetBrowseIndex() == -1 && canvas->GetSnapshotCounter() == 0
            && motive.id == 0) {
            // x moves on past a skipped holder as well, or the next one would be laid over it.
            x += holder->GetHolderWidth() + HOLDER_GAP;
            continue;
        }
        // The motive changes silently and loses its content first, so the
        // canvas never paints old notes in the new geometry.
        motive.notes.clear();
        motive.chords.clear();
        motive.upbeat = upbeat;
        motive.measure = meter;
        motive.key = key;
        // The new measure must be in the motive before this call, and this call must come before
        // GetHolderWidth is read below, or the holder would keep the width of the old meter.
        holder->canvas->UpdateWidth();
        holder->setGeometry(x, ROW_MARGIN, holder->GetHolderWidth(), holder->GetHolderHeight());
        holder->playButton->move(x + TDragged::GetHandleWidth() - PLAY_BUTTON_INSET,
                                 ROW_MARGIN + holder->GetHolderHeight());
        x += holder->GetHolderWidth() + HOLDER_GAP;
        // Steps recorded under the old settings must not remain to be browsed back to after the
        // change.
        holder->canvas->ClearHistory();
    }
    // The source of the last development belongs to the old period: "more"
    // must not bring its meter back into the holders.
    source = TMotive(key, meter, upbeat);
    // Takes off the gap added after the last holder, so the buttons start right at its edge.
    x -= HOLDER_GAP;
    if (moreButton != nullptr) {
        // With x = 1000, "more" goes to 953 and "play all" to 953 + 27 + 1 = 981; with x = 700
        // they go to 700 and 728.
        x = std::min(x, MORE_BUTTON_MAX_X);
        moreButton->move(x, moreButton->y());
        x += moreButton->width() + 1;
    }
    playAllButton->move(std::min(x, PLAY_ALL_BUTTON_MAX_X), playAllButton->y());
}

void TEffectMotivePanel::HandleButtonPress(QWidget* sender)
{
    auto* button = dynamic_cast<TFlatButtonWithID*>(sender);
    // A sender that is not one of these buttons is ignored, as is an id outside 0 to 4.
    if (button == nullptr)
        return;
    if (button->id >= 0 && button->id <= PLAY_BUTTON_ID_LAST)
        PlayResult(holders[static_cast<std::size_t>(button->id)]);
    else if (button->id == MORE_BUTTON_ID)
        Regenerate();
    else if (button->id == PLAY_ALL_BUTTON_ID)
        PlayAll();
}

void TEffectMotivePanel::HandleChordsChanged(TUMotiveCanvas* canvas)
{
    // Passed on to an empty virtual method, so a derived panel can react to edits without
    // overriding the listener interface itself.
    OnResultChordsChanged(canvas);
}

void TEffectMotivePanel::HandleEditStarting(TUMotiveCanvas* canvas)
{
    OnResultEditStarting(canvas);
}

void TEffectMotivePanel::HandleInsertPositionMoved(TUMotiveCanvas*) {}

// The player gets the holder's own motive, not a copy made here, and the canvas, to which the
// holder is chained for start and stop. An empty result is passed over, so its button is not lit.
void TEffectMotivePanel::PlayResult(TRawPanel* holder)
{
    TMotivePlayer* player = service->GetMotivePlayer();
    if (holder->motive.notes.empty() || player == nullptr)
        return;
    player->PlayMotive(&holder->motive, holder->canvas);
}

// Nothing here waits for one result to end before handing over the next, so their sequence is up
// to the player.
void TEffectMotivePanel::PlayAll()
{
    for (TRawPanel* holder : holders)
        PlayResult(holder);
}

void TEffectMotivePanel::SetSourceMotive(const TMotive& motive)
{
    source = motive;
}

void TEffectMotivePanel::ClearResultHistories()
{
    for (TRawPanel* holder : holders)
        holder->canvas->ClearHistory();
}

void TEffectMotivePanel::SnapshotAllResults()
{
    for (TRawPanel* holder : holders)
        holder->canvas->PushSnapshot();
}

void TEffectMotivePanel::SnapshotOtherResults(TUMotiveCanvas* canvas)
{
    // A canvas that belongs to no holder, or null, matches none of them, so all three get a
    // snapshot.
    for (TRawPanel* holder : holders)
        if (holder->canvas != canvas)
            holder->canvas->PushSnapshot();
}

// The counter is advanced for the caller: starting at 4, the canvases get 4, 5 and 6 and it is
// left at 7. If it starts at the list's size, each number is also the holder's index in the list.
void TEffectMotivePanel::RegisterResultHolders(std::vector<TRawPanel*>& list, int& counter)
{
    for (TRawPanel* holder : holders) {
        holder->canvas->canvasNumber = counter++;
        list.push_back(holder);
    }
}

void TEffectMotivePanel::SetFirstResultMotive(const TMotive& motive)
{
    holders[0]->motive = motive;
    // The assignment goes past the canvas's SetMotive, so the change has to be announced by hand.
    holders[0]->motive.NotifyChanged();
}

void TEffectMotivePanel::StopPlayback()
{
    if (TMotivePlayer* player = service->GetMotivePlayer())
        player->Stop();
}

TResultMotives TEffectMotivePanel::ResultMotives()
{
    // Pointers to the live motives, so a development step writes straight into the holders. The
    // three indexes are written out and must follow any change of RESULT_COUNT.
    return {&holders[0]->motive, &holders[1]->motive, &holders[2]->motive};
}

std::vector<TMotive> TEffectMotivePanel::ShownResults() const
{
    std::vector<TMotive> shown;
    for (const TRawPanel* holder : holders)
        shown.push_back(holder->motive);
    return shown;
}

// Expects one entry in shown for each holder, in the same order, copied before the change. If only
// the second result is faulty, only holder 1 goes back and one refusal is counted. It does not
// notify; ChangeResultsQuietly does that afterwards.
void TEffectMotivePanel::KeepShownWhereFaulty(const std::vector<TMotive>& shown)
{
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (FindMotiveFault(holders[i]->motive) == nullptr)
            continue;
        CountRejectedResult();
        holders[i]->motive = shown[i];
    }
}

void TEffectMotivePanel::ShowResults(const std::vector<TMotive>& results)
{
    // Results beyond the number of holders are ignored.
    const std::size_t count = std::min(results.size(), holders.size());
    for (std::size_t i = 0; i < count; ++i)
        holders[i]->SetMotive(results[i]);
}
