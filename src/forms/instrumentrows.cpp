/*
 * Puts the behaviour behind the rows of the instrument editor: text cells, mute boxes and the
 * listeners of the buttons. A press on a row's edit button reaches a controller that stops the
 * motive player, runs a modal dialog and, on OK, writes the result through a setter into the set
 * held by the editor. The shared bases do this work from a member pointer, a setter and a caption
 * key, so the concrete classes merely supply those constants. Mute rows skip the dialog and copy
 * the box's state straight away. While a pitch chooser is open, its controller also sounds the
 * entries on the MIDI player.
 */
#include "forms/instrumentrows.h"

#include <QAction>
#include <QMouseEvent>

#include "forms/instrumentform.h"
#include "forms/pitchform.h"
#include "forms/volumeform.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "playback/motiveplayer.h"
#include "views/glyphdrawing.h"
#include "views/umotivecanvas.h"

namespace {

constexpr int TEXT_MARGIN = 4;
constexpr char ELLIPSIS[] = "...";
constexpr int MUTE_BOX_WIDTH = 26;
constexpr int MUTE_BOX_HEIGHT = 24;
constexpr int CHECK_X = 9;
constexpr int CHECK_Y = 8;
constexpr int EDIT_BUTTON_WIDTH = 27;
constexpr int EDIT_BUTTON_HEIGHT = 24;
// Auditions use this velocity and channel volume.
constexpr int AUDITION_LEVEL = 100;
// The notes of an audition: a melody note, a four-voice chord, a bass note.
const std::vector<int> MELODY_KEYS{72};
const std::vector<int> CHORD_KEYS{72, 64, 55, 36};
const std::vector<int> BASS_KEYS{36};

const TGlyphRect& CHECK_GLYPH = GLYPH_INSTRUMENT_EDITOR[4];
const TGlyphRect& EDIT_GLYPH = GLYPH_INSTRUMENT_EDITOR[5];

// The pitch, volume and mute controllers call this first, so the motive player is stopped before
// they open a dialog or change the set.
void StopMotivePlayer(TInstrForm* editor)
{
    editor->service->GetMotivePlayer()->Stop();
}

} // namespace

// Fixes the height alone; the width stays as it is, and FitText measures against the current one
// at each draw.
TNameControl::TNameControl(QWidget* owner) : TCommonBufferedPanel(owner)
{
    resize(width(), HEIGHT);
}

void TNameControl::SetText(std::string newText)
{
    if (newText == text)
        return;
    text = newText;
    Paint();
}

// Drops characters from the end until the rest plus the ellipsis fits. A cell 100 pixels wide
// leaves 100 - 2 * 4 = 92 for the text. If not even one character fits, the loop runs down to the
// empty string and the result is the ellipsis alone, however narrow the cell.
std::string TNameControl::FitText() const
{
    const TCanvas& canvas = ScratchCanvas();
    const int available = width() - 2 * TEXT_MARGIN;
    if (text.empty() || canvas.TextWidth(text) <= available)
        return text;
    std::string shortened = text;
    while (!shortened.empty()) {
        shortened.pop_back();
        if (canvas.TextWidth(shortened + ELLIPSIS) <= available)
            break;
    }
    return shortened + ELLIPSIS;
}

void TNameControl::DrawPicture()
{
    const std::string fitted = FitText();
    DrawSunkenBox(SharedScratch(), FACE_COLOR, width(), height());
    TCanvas& canvas = ScratchCanvas();
    // Centres the text vertically: in a cell 24 high, a text 14 high starts at (24 - 14) / 2 = 5.
    // It is drawn after the box, which would otherwise cover it.
    canvas.TextOut(TEXT_MARGIN, (height() - canvas.TextHeight(fitted)) / 2, fitted);
    FlushBuffer();
}

TMuteCheckBox::TMuteCheckBox(QWidget* owner) : TCommonBufferedPanel(owner)
{
    resize(MUTE_BOX_WIDTH, MUTE_BOX_HEIGHT);
}

void TMuteCheckBox::SetChecked(bool value)
{
    if (value == checked)
        return;
    checked = value;
    Paint();
}

// Flips the state before telling the listener, because TMuteController reads it back with
// IsChecked. Unlike SetChecked, this is the path for user input.
void TMuteCheckBox::Toggle()
{
    checked = !checked;
    Paint();
    if (listener != nullptr)
        listener->HandleButtonPress(this);
}

void TMuteCheckBox::DrawPicture()
{
    DrawSunkenBox(SharedScratch(), FACE_COLOR, width(), height());
    if (checked)
        PaintGlyph(ScratchCanvas(), *glyphs, CHECK_GLYPH, CHECK_X, CHECK_Y);
    FlushBuffer();
}

void TMuteCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The release decides: letting go outside the box leaves the state alone, so a user can drag
    // away to change their mind.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Toggle();
}

TEditButton::TEditButton(QWidget* owner) : TRealButton(owner, EDIT_GLYPH, 0, false)
{
    resize(EDIT_BUTTON_WIDTH, EDIT_BUTTON_HEIGHT);
}

// The value pointer is for reading the present number, while changes go through the setter. The
// caption key is kept as a bare pointer, so it must outlive the controller; the string literals
// passed below do.
TPitchNameController::TPitchNameController(TInstrForm* editor, bool drums, int TInstrumentConf::*value,
                                           void (TInstrumentConf::*setter)(int), const char* captionKey)
    : editor(editor),
      drums(drums),
      value(value),
      setter(setter),
      captionKey(captionKey)
{}

void TPitchNameController::HandleButtonPress(QWidget*)
{
    StopMotivePlayer(editor);
    TBaseService* service = editor->service;
    const bool manualVisible = service->IsManualVisible();
    // The manual is closed before the modal chooser opens, and the chooser is told whether it had
    // been visible.
    if (manualVisible)
        service->CloseManual();
    TInstrumentConf* set = editor->instrumentConf;
    {
        // The inner block destroys the chooser before ApplyToPlayer runs below, so nothing the
        // chooser does while closing can come after the set's values are sent.
        TPitchList chooser(editor, drums ? &editor->drumCatalogue : &editor->instrumentCatalogue, editor->actions,
                           manualVisible);
        // Preselects the row's stored number. The listener is attached afterwards, so this call
        // cannot start an audition through this controller.
        chooser.SelectNumber(set->*value);
        chooser.SetListener(this);
        chooser.setWindowTitle(QString::fromStdString(service->GetMessageBundle()->GetText(captionKey)));
        if (chooser.exec() == QDialog::Accepted)
            (set->*setter)(chooser.GetSelectedNumber());
    }
    // Runs after Cancel as well as OK: an audition sends its own program or volume 100 to a
    // channel, and these would otherwise remain in force.
    set->ApplyToPlayer(Port());
}

TPlayer* TPitchNameController::Port() const
{
    return editor->service->GetPlayer();
}

// The keys are taken by value and moved in, so each controller owns its list and the shared
// constants stay whole.
TProgramNameController::TProgramNameController(TInstrForm* editor, int TInstrumentConf::*value,
                                               void (TInstrumentConf::*setter)(int), const char* captionKey,
                                               int channel, std::vector<int> keys)
    : TPitchNameController(editor, false, value, setter, captionKey),
      channel(channel),
      keys(std::move(keys))
{}

// Releases the previous entry's notes first, since both entries use the same keys. The program
// change must precede the note-ons, because a MIDI program applies to notes started after it. A
// chord row thus sends one program change, one volume and four note-ons.
void TProgramNameController::StartPitch(int number)
{
    StopAudition();
    TPlayer* port = Port();
    port->SendProgramChange(channel, number);
    port->SendVolume(channel, AUDITION_LEVEL);
    for (int key : keys)
        port->SendNoteOn(channel, key, AUDITION_LEVEL);
    sounding = true;
}

void TProgramNameController::StopPitch()
{
    StopAudition();
}

// Sends a note-off for each key that StartPitch turned on, on the same channel. The flag makes a
// second call send nothing, so StopPitch may come without an audition running.
void TProgramNameController::StopAudition()
{
    if (!sounding)
        return;
    TPlayer* port = Port();
    for (int key : keys)
        port->SendNoteOff(channel, key, AUDITION_LEVEL);
    sounding = false;
}

TDrumKeyNameController::TDrumKeyNameController(TInstrForm* editor, int TInstrumentConf::*value,
                                               void (TInstrumentConf::*setter)(int), const char* captionKey)
    : TPitchNameController(editor, true, value, setter, captionKey)
{}

// The number is itself the note key, so no program change is needed: entry 38 sends key 38 at
// velocity 100.
void TDrumKeyNameController::StartPitch(int number)
{
    soundingKey = number;
    TPlayer* port = Port();
    port->SendVolume(CHANNEL_METRONOME, AUDITION_LEVEL);
    port->SendNoteOn(CHANNEL_METRONOME, number, AUDITION_LEVEL);
    sounding = true;
}

void TDrumKeyNameController::StopPitch()
{
    StopAudition();
}

// Does nothing unless an audition is marked as sounding; afterwards the key returns to -1, meaning
// none.
void TDrumKeyNameController::StopAudition()
{
    if (!sounding)
        return;
    Port()->SendNoteOff(CHANNEL_METRONOME, soundingKey, AUDITION_LEVEL);
    sounding = false;
    soundingKey = -1;
}

// The member read, the setter and the channel must belong to the same row; a mixed set would show
// one part's program and store another's.
TMelodyPitchNameController::TMelodyPitchNameController(TInstrForm* editor)
    : TProgramNameController(editor, &TInstrumentConf::melodyProgram, &TInstrumentConf::SetMelodyProgram,
                             "instruments play mode melody", CHANNEL_MELODY, MELODY_KEYS)
{}

TChordPitchNameController::TChordPitchNameController(TInstrForm* editor)
    : TProgramNameController(editor, &TInstrumentConf::chordProgram, &TInstrumentConf::SetChordProgram,
                             "instruments play mode chord", CHANNEL_CHORD, CHORD_KEYS)
{}

TBassPitchNameController::TBassPitchNameController(TInstrForm* editor)
    : TProgramNameController(editor, &TInstrumentConf::bassProgram, &TInstrumentConf::SetBassProgram,
                             "instruments play mode bass", CHANNEL_BASS, BASS_KEYS)
{}

// The edit rows use the same audition keys as the play rows but have their own program members and
// channels.
TSGIMelodyPitchNameController::TSGIMelodyPitchNameController(TInstrForm* editor)
    : TProgramNameController(editor, &TInstrumentConf::editMelodyProgram, &TInstrumentConf::SetEditMelodyProgram,
                             "instruments rez mode melody", CHANNEL_EDIT_MELODY, MELODY_KEYS)
{}

TSGIChordPitchNameController::TSGIChordPitchNameController(TInstrForm* editor)
    : TProgramNameController(editor, &TInstrumentConf::editChordProgram, &TInstrumentConf::SetEditChordProgram,
                             "instruments rez mode chord", CHANNEL_EDIT_CHORD, CHORD_KEYS)
{}

// Upbeat and beat differ in the stored drum key and the caption; both audition on the metronome
// channel.
TMetronomeUpBeatPitchNameController::TMetronomeUpBeatPitchNameController(TInstrForm* editor)
    : TDrumKeyNameController(editor, &TInstrumentConf::upBeatDrumKey, &TInstrumentConf::SetUpBeatDrumKey,
                             "instruments metronome upbeat")
{}

TMetronomeBeatPitchNameController::TMetronomeBeatPitchNameController(TInstrForm* editor)
    : TDrumKeyNameController(editor, &TInstrumentConf::drumKey, &TInstrumentConf::SetDrumKey,
                             "instruments metronome beat")
{}

TVolumeController::TVolumeController(TInstrForm* editor, int TInstrumentConf::*value,
                                     void (TInstrumentConf::*setter)(int), const char* captionKey)
    : editor(editor),
      value(value),
      setter(setter),
      captionKey(captionKey)
{}

// Presets the form with the stored volume and calls the setter on OK alone, so Cancel leaves the
// set untouched. Unlike the pitch rows, it makes no ApplyToPlayer call of its own.
void TVolumeController::HandleButtonPress(QWidget*)
{
    StopMotivePlayer(editor);
    TInstrumentConf* set = editor->instrumentConf;
    TVolumeForm form(editor, editor->service);
    form.SetVolume(set->*value);
    form.setWindowTitle(QString::fromStdString(editor->service->GetMessageBundle()->GetText(captionKey)));
    if (form.exec() == QDialog::Accepted)
        (set->*setter)(form.GetVolume());
}

TMelodyVolumeNameController::TMelodyVolumeNameController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::melodyVolume, &TInstrumentConf::SetMelodyVolume,
                        "volume play mode melody")
{}

TChordVolumeController::TChordVolumeController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::chordVolume, &TInstrumentConf::SetChordVolume,
                        "volume play mode chord")
{}

TBassVolumeController::TBassVolumeController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::bassVolume, &TInstrumentConf::SetBassVolume, "volume play mode bass")
{}

TSGIMelodyVolumeController::TSGIMelodyVolumeController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::editMelodyVolume, &TInstrumentConf::SetEditMelodyVolume,
                        "volume rez mode melody")
{}

TSGIChordVolumeController::TSGIChordVolumeController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::editChordVolume, &TInstrumentConf::SetEditChordVolume,
                        "volume rez mode chord")
{}

TMetronomeVolumeController::TMetronomeVolumeController(TInstrForm* editor)
    : TVolumeController(editor, &TInstrumentConf::drumVolume, &TInstrumentConf::SetDrumVolume, "volume metronome")
{}

// The box is an index into the editor's muteBoxes and must match the setter, or a click would
// store one row's state under another.
TMuteController::TMuteController(TInstrForm* editor, int box, void (TInstrumentConf::*setter)(bool))
    : editor(editor),
      box(box),
      setter(setter)
{}

// The box has already flipped when this runs, so its state is the new one. It is stored at once,
// with no dialog to cancel it.
void TMuteController::HandleButtonPress(QWidget*)
{
    StopMotivePlayer(editor);
    const bool muted = editor->muteBoxes[box]->IsChecked();
    TInstrumentConf* set = editor->instrumentConf;
    (set->*setter)(muted);
}

TMelodyMuteController::TMelodyMuteController(TInstrForm* editor)
    : TMuteController(editor, TInstrForm::MUTE_MELODY, &TInstrumentConf::SetMuteMelody)
{}

TChordMuteController::TChordMuteController(TInstrForm* editor)
    : TMuteController(editor, TInstrForm::MUTE_CHORD, &TInstrumentConf::SetMuteChord)
{}

TBassMuteController::TBassMuteController(TInstrForm* editor)
    : TMuteController(editor, TInstrForm::MUTE_BASS, &TInstrumentConf::SetMuteBass)
{}

TMetronomeMuteController::TMetronomeMuteController(TInstrForm* editor)
    : TMuteController(editor, TInstrForm::MUTE_METRONOME, &TInstrumentConf::SetMuteDrum)
{}

// Triggers the editor's action instead of doing the work here, so the button follows the same path
// as anything else bound to that action.
void TNewActionListener::HandleButtonPress(QWidget*)
{
    editor->NewAction->trigger();
}

void TOpenActionListener::HandleButtonPress(QWidget*)
{
    editor->OpenAction->trigger();
}

void TSaveActionListener::HandleButtonPress(QWidget*)
{
    editor->SaveAction->trigger();
}

// Does not stop the motive player first, unlike the row controllers, because a press adds to what
// is playing.
void TPlayButtonListener::HandleButtonPress(QWidget*)
{
    editor->service->GetMotivePlayer()->PlayMotive(editor->testCanvas->motive, editor->testCanvas);
}
