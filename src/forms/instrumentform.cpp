/*
 * Builds the instrument set editor and keeps its rows in step with the one set object that the
 * service hands out. Row controllers receive the button presses; a change reported by the set
 * comes back through InstrumentConfChanged, which redraws the rows and sends the set to the
 * player. Row tables, cell arrays and the enums of the header share one index order, so they have
 * to be changed together. The constructor registers the form and its test canvas with the service
 * and the set, and the destructor takes these registrations back before the fields go.
 */
#include "forms/instrumentform.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>

#include "forms/formlook.h"
#include "forms/newinstrumentform.h"
#include "forms/openinstrform.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "views/umotivecanvas.h"

namespace {

constexpr int CLIENT_WIDTH = 578;
constexpr int CLIENT_HEIGHT = 674;
constexpr char HELP_TOPIC[] = "set_instruments";
constexpr char INSTRUMENT_CATALOGUE[] = "instruments.xml";
constexpr char DRUM_CATALOGUE[] = "drums.xml";

// Columns of the rows inside their group box: a text cell and the edit
// button beside it, for the program names and for the volumes.
struct TCellColumns
{
    int left;
    int width;
    int buttonLeft;
};

// Each button starts 3 pixels after its cell: 175 + 189 = 364 puts the name button at 367, and 399
// + 73 = 472 puts the volume button at 475.
constexpr TCellColumns NAME_COLUMNS{175, 189, 367};
constexpr TCellColumns VOLUME_COLUMNS{399, 73, 475};
constexpr int MUTE_LEFT = 520;
// Tops of the rows inside their group box.
constexpr int FIRST_ROW_TOP = 49;
// Rows follow each other every 29 pixels, which leaves 5 between panels 24 high.
constexpr int SECOND_ROW_TOP = 78;
constexpr int THIRD_ROW_TOP = 107;
// Halfway between the first two rows, (49 + 78) / 2 = 63 rounded down, because this control serves
// both metronome rows.
constexpr int METRONOME_SHARED_TOP = 63;

constexpr int FILE_BUTTON_TOP = 5;
constexpr int FILE_BUTTON_SIZE = 28;

// The test canvas's place in the test group, and the number its note
// messages carry so that the main window hands them back to it.
constexpr int TEST_CANVAS_LEFT = 20;
constexpr int TEST_CANVAS_TOP = 22;
constexpr int TEST_CANVAS_NUMBER = 255;

// The group belongs to its parent widget, which deletes it. Its coordinates are the parent's,
// while the controls put into it later use coordinates of the group.
QGroupBox* MakeGroup(QWidget* parent, const char* title, int left, int top, int width, int height)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(left, top, width, height);
    SetFaceColor(group);
    return group;
}

QLabel* MakePanel(QWidget* parent, const char* text, int left, int top, int width, int height, QFrame::Shadow shadow,
                  Qt::Alignment alignment)
{
    auto* panel = new QLabel(text, parent);
    panel->setGeometry(left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    SetFaceColor(panel);
    return panel;
}

// The caption panels of a group, with or without the "Mute" column.
void MakeCaptions(QGroupBox* group, bool withMute)
{
    // Caption columns stand 5 pixels apart: 9 + 161 = 170, then 175, and so on. They span the
    // cells below them, so a change to NAME_COLUMNS, VOLUME_COLUMNS or MUTE_LEFT needs a matching
    // change here.
    MakePanel(group, "Name", 9, 20, 161, 24, QFrame::Raised, Qt::AlignHCenter);
    MakePanel(group, "Instrument", 175, 20, 219, 24, QFrame::Raised, Qt::AlignHCenter);
    MakePanel(group, "Volume", 399, 20, 103, 24, QFrame::Raised, Qt::AlignHCenter);
    if (withMute)
        MakePanel(group, "Mute", 507, 20, 52, 24, QFrame::Raised, Qt::AlignHCenter);
}

void MakeRowLabel(QGroupBox* group, const char* text, int top)
{
    MakePanel(group, text, 9, top, 161, 24, QFrame::Sunken, Qt::AlignLeft);
}

// Where one control of a row goes, and who hears its presses.
struct TRowPlace
{
    QGroupBox* group;
    int top;
    TButtonListener* controller;
};

// Fills the caller's two array slots through the references. The row's group owns both widgets, so
// the arrays only borrow the pointers.
void MakeEditCell(const TRowPlace& row, const TCellColumns& columns, TNameControl*& cell, TEditButton*& button)
{
    cell = new TNameControl(row.group);
    cell->setGeometry(columns.left, row.top, columns.width, TNameControl::HEIGHT);
    button = new TEditButton(row.group);
    button->move(columns.buttonLeft, row.top);
    // The button keeps a plain pointer to a controller that is a field of the form, so the
    // controller has to outlive any press.
    button->listener = row.controller;
}

} // namespace

// The initialisers run in the order the header declares the fields, not the order written here.
// The client widget must therefore stay declared before the group boxes and buttons that take it
// as their parent. The body then lays out the window, builds the rows and loads the catalogues,
// and only after that fills the rows with values.
TInstrForm::TInstrForm(QWidget* owner, TBaseService* service, std::string name, TBaseActionInterface* actions,
                       bool reshowManual)
    : QDialog(owner),
      instrumentConf(service->GetInstrumentConf()),
      service(service),
      actions(actions),
      reshowManual(reshowManual),
      setName(std::move(name)),
      MainMenu1(new QMenuBar(this)),
      client(new QWidget(this)),
      NewAction(new QAction("New", this)),
      OpenAction(new QAction("Open...", this)),
      SaveAction(new QAction("Save", this)),
      SaveAsAction(new QAction("Save As...", this)),
      playModePanel(MakeGroup(client, "Play Mode:", 5, 39, 568, 140)),
      rezModePanel(MakeGroup(client, "Edit Mode:", 5, 185, 568, 111)),
      metronomePanel(MakeGroup(client, "Metronome:", 5, 302, 568, 111)),
      testPanel(MakeGroup(client, "Test:", 5, 419, 568, 210)),
      okButton(new QPushButton("OK", client)),
      cancelButton(new QPushButton("Cancel", client)),
      helpBtn(new QPushButton("Help", client))
{
    QMenu* fileMenu = MainMenu1->addMenu("File");
    fileMenu->addAction(NewAction);
    fileMenu->addAction(OpenAction);
    fileMenu->addAction(SaveAction);
    fileMenu->addAction(SaveAsAction);
    connect(NewAction, &QAction::triggered, this, [this] { NewActionExecute(); });
    connect(OpenAction, &QAction::triggered, this, [this] { OpenActionExecute(); });
    connect(SaveAction, &QAction::triggered, this, [this] { SaveActionExecute(); });
    connect(SaveAsAction, &QAction::triggered, this, [this] { SaveAsActionExecute(); });

    // The menu's height is added to the dialog so that the client area keeps its full 674 pixels:
    // a menu of 22 makes the dialog 696 high. The client widget is then moved down by the same
    // amount.
    const int menuHeight = MainMenu1->sizeHint().height();
    // The caption starts empty because RefreshRows sets it from the message bundle and the set's
    // name.
    SetUpFixedDialog(this, owner, CLIENT_WIDTH, CLIENT_HEIGHT + menuHeight, "");
    MainMenu1->setGeometry(0, 0, CLIENT_WIDTH, menuHeight);
    client->setGeometry(0, menuHeight, CLIENT_WIDTH, CLIENT_HEIGHT);

    okButton->setGeometry(210, 640, 75, 25);
    okButton->setDefault(true);
    cancelButton->setGeometry(292, 640, 75, 25);
    // Without auto-default, a focused Cancel or Help button does not take over from OK as the
    // button that Enter presses.
    cancelButton->setAutoDefault(false);
    helpBtn->setGeometry(498, 640, 75, 25);
    helpBtn->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });

    CreateRows();
    CreateFileButtons();
    CreateTestArea();
    // Both catalogues have to be loaded before RefreshRows, which looks up the program and drum
    // names in them. One document object is used for both here, and again later for opening sets.
    LoadCatalogue(instrumentCatalogue, XMLDocument1, INSTRUMENT_CATALOGUE);
    LoadCatalogue(drumCatalogue, XMLDocument1, DRUM_CATALOGUE);
    // Listening starts once the cells exist, since a notification leads straight to RefreshRows,
    // which uses every cell pointer without a null check.
    instrumentConf->listener = this;
    RefreshRows();
    service->SetEditorForm(this);
}

// Playback stops first, then the service lets go of the canvas before it is deleted. The set and
// the service outlive the form, so their pointers to it are cleared as well; otherwise the next
// change would call a destroyed object.
TInstrForm::~TInstrForm()
{
    StopPlaying();
    service->SetEditorCanvas(nullptr);
    DeleteTestCanvas();
    instrumentConf->listener = nullptr;
    service->SetEditorForm(nullptr);
}

// Reacts to every change the set reports, whichever row caused it, so no redraw per row is needed.
void TInstrForm::InstrumentConfChanged()
{
    RefreshRows();
    instrumentConf->ApplyToPlayer(service->GetPlayer());
}

void TInstrForm::RefreshRows()
{
    const TInstrumentConf& set = *instrumentConf;
    // Values stand in the order of TProgramRow; a swapped entry would show one part's program in
    // another part's cell.
    const int programs[PROGRAM_ROWS] = {set.melodyProgram,    set.chordProgram,  set.bassProgram, set.editMelodyProgram,
                                        set.editChordProgram, set.upBeatDrumKey, set.drumKey};
    for (int row = 0; row < PROGRAM_ROWS; ++row) {
        // UP_BEAT is 5, so rows 0 to 4 name instruments, while rows 5 and 6 hold drum keys and are
        // looked up in the drum catalogue.
        const TInstrumentSet& catalogue = row < UP_BEAT ? instrumentCatalogue : drumCatalogue;
        pitchNameCells[row]->SetText(NameOfNumber(catalogue, programs[row]));
    }
    // The order is that of TVolumeRow. The single drum volume fills the metronome's only volume
    // cell.
    const int volumes[VOLUME_ROWS] = {set.melodyVolume,     set.chordVolume,     set.bassVolume,
                                      set.editMelodyVolume, set.editChordVolume, set.drumVolume};
    for (int row = 0; row < VOLUME_ROWS; ++row)
        volumeCells[row]->SetText(IntToText(volumes[row]));
    const bool mutes[MUTE_ROWS] = {set.muteMelody, set.muteChord, set.muteBass, set.muteDrum};
    for (int row = 0; row < MUTE_ROWS; ++row)
        muteBoxes[row]->SetChecked(mutes[row]);
    // Rebuilt on each refresh, so callers change setName first and then call RefreshRows.
    setWindowTitle(QString::fromStdString(service->GetMessageBundle()->GetText("instr set") + setName));
}

void TInstrForm::CreateRows()
{
    MakeCaptions(playModePanel, true);
    MakeRowLabel(playModePanel, " Melody", FIRST_ROW_TOP);
    MakeRowLabel(playModePanel, " Chord", SECOND_ROW_TOP);
    MakeRowLabel(playModePanel, " Bass", THIRD_ROW_TOP);
    MakeCaptions(rezModePanel, false);
    MakeRowLabel(rezModePanel, " Melody", FIRST_ROW_TOP);
    MakeRowLabel(rezModePanel, " Chord", SECOND_ROW_TOP);
    MakeCaptions(metronomePanel, true);
    MakeRowLabel(metronomePanel, " Up Beat", FIRST_ROW_TOP);
    MakeRowLabel(metronomePanel, " Beat", SECOND_ROW_TOP);

    // The position in this table decides both the cell's index and the controller that edits it,
    // so it must match TProgramRow and the value list in RefreshRows.
    const TRowPlace programRows[PROGRAM_ROWS] = {
        {playModePanel, FIRST_ROW_TOP, &melodyPitchNameController},
        {playModePanel, SECOND_ROW_TOP, &chordPitchNameController},
        {playModePanel, THIRD_ROW_TOP, &bassPitchNameController},
        {rezModePanel, FIRST_ROW_TOP, &sgiMelodyPitchNameController},
        {rezModePanel, SECOND_ROW_TOP, &sgiChordPitchNameController},
        {metronomePanel, FIRST_ROW_TOP, &metronomeUpBeatPitchNameController},
        {metronomePanel, SECOND_ROW_TOP, &metronomeBeatPitchNameController},
    };
    for (int row = 0; row < PROGRAM_ROWS; ++row)
        MakeEditCell(programRows[row], NAME_COLUMNS, pitchNameCells[row], pitchButtons[row]);

    // The metronome's keys share one volume and one mute box.
    const TRowPlace volumeRows[VOLUME_ROWS] = {
        {playModePanel, FIRST_ROW_TOP, &melodyVolumeNameController},
        {playModePanel, SECOND_ROW_TOP, &chordVolumeController},
        {playModePanel, THIRD_ROW_TOP, &bassVolumeController},
        {rezModePanel, FIRST_ROW_TOP, &sgiMelodyVolumeController},
        {rezModePanel, SECOND_ROW_TOP, &sgiChordVolumeController},
        {metronomePanel, METRONOME_SHARED_TOP, &metronomeVolumeController},
    };
    for (int row = 0; row < VOLUME_ROWS; ++row)
        MakeEditCell(volumeRows[row], VOLUME_COLUMNS, volumeCells[row], volumeButtons[row]);

    const TRowPlace muteRows[MUTE_ROWS] = {
        {playModePanel, FIRST_ROW_TOP, &melodyMuteController},
        {playModePanel, SECOND_ROW_TOP, &chordMuteController},
        {playModePanel, THIRD_ROW_TOP, &bassMuteController},
        {metronomePanel, METRONOME_SHARED_TOP, &metronomeMuteController},
    };
    // The edit mode rows have no mute box, which is why there are four boxes for six volume rows.
    for (int row = 0; row < MUTE_ROWS; ++row) {
        muteBoxes[row] = new TMuteCheckBox(muteRows[row].group);
        muteBoxes[row]->move(MUTE_LEFT, muteRows[row].top);
        muteBoxes[row]->SetListener(muteRows[row].controller);
    }
}

void TInstrForm::CreateFileButtons()
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    // The three buttons touch: each is 28 wide, so they start at 5, 33 and 61.
    newButton = CreateFlatButton(client, GLYPH_INSTRUMENT_EDITOR[0], 5, FILE_BUTTON_TOP, FILE_BUTTON_SIZE,
                                 FILE_BUTTON_SIZE, &newActionListener);
    newButton->setToolTip(QString::fromStdString(bundle->GetText("new")));
    openButton = CreateFlatButton(client, GLYPH_INSTRUMENT_EDITOR[1], 33, FILE_BUTTON_TOP, FILE_BUTTON_SIZE,
                                  FILE_BUTTON_SIZE, &openActionListener);
    openButton->setToolTip(QString::fromStdString(bundle->GetText("open")));
    saveButton = CreateFlatButton(client, GLYPH_INSTRUMENT_EDITOR[2], 61, FILE_BUTTON_TOP, FILE_BUTTON_SIZE,
                                  FILE_BUTTON_SIZE, &saveActionListener);
    saveButton->setToolTip(QString::fromStdString(bundle->GetText("save")));
}

TFlatButton* TInstrForm::CreateFlatButton(QWidget* parent, const TGlyphRect& glyph, int left, int top, int width,
                                          int height, TButtonListener* listener)
{
    auto* button = new TFlatButton(parent, glyph);
    button->setGeometry(left, top, width, height);
    // All flat buttons made here join the form's one group, a field that is shared with the play
    // button in the test area.
    button->SetGroup(&flatGroup);
    button->downListener = listener;
    return button;
}

// The canvas works on testMotive, a field of the form, and takes its width from the canvas itself.
// It is announced to the service here, and the destructor withdraws it before the deletion.
void TInstrForm::CreateTestArea()
{
    testCanvas = new TUMotiveCanvas(testPanel, service, &testMotive);
    testCanvas->canvasNumber = TEST_CANVAS_NUMBER;
    testCanvas->setGeometry(TEST_CANVAS_LEFT, TEST_CANVAS_TOP, testCanvas->GetCanvasWidth(),
                            TMotiveCanvas::GetCanvasHeight());
    service->SetEditorCanvas(testCanvas);
    testCanvas->SetShowHistoryButtons(false);
    testCanvas->SetDropEnabled(false);
    testCanvas->ChooseChordsForNotes();
    playButton = CreateFlatButton(testPanel, GLYPH_INSTRUMENT_EDITOR[3], 251, 152, 27, 26, &playButtonListener);
}

void TInstrForm::DeleteTestCanvas()
{
    // The canvas listens to the test motive, a field that goes before the
    // form's child widgets would.
    delete testCanvas;
    testCanvas = nullptr;
}

// Called before each command that saves, loads, resets or closes, so no playback runs on while a
// dialog is open or the set is being replaced.
void TInstrForm::StopPlaying()
{
    service->GetMotivePlayer()->Stop();
}

void TInstrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; only a show made by the program runs FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TInstrForm::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape by itself. Going through cancelButtonClick makes the key stop
    // playback just as the button does.
    if (event->key() == Qt::Key_Escape)
        cancelButtonClick();
    else
        QDialog::keyPressEvent(event);
}

bool TInstrForm::SaveSet(const std::string& name)
{
    const TMessageBundle* bundle = service->GetMessageBundle();
    if (instrumentConf->SaveToFile(name, bundle))
        return true;
    ShowSetSaveError(bundle, name);
    return false;
}

void TInstrForm::SaveActionExecute()
{
    StopPlaying();
    SaveSet(setName);
}

void TInstrForm::SaveAsActionExecute()
{
    StopPlaying();
    TNewInstrForm dialog(this, service);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new name is adopted only after the file was written. When saving fails, the form keeps
    // its old name, and the next Save still goes to the old file.
    if (SaveSet(dialog.name)) {
        setName = dialog.name;
        RefreshRows();
    }
}

// Starts a set with default values under the chosen name. Nothing is written yet; the file is
// first saved by Save, Save As or OK. Leaving the name dialog changes nothing.
void TInstrForm::NewActionExecute()
{
    StopPlaying();
    TNewInstrForm dialog(this, service);
    if (dialog.exec() != QDialog::Accepted)
        return;
    instrumentConf->ResetToDefaults();
    // Set again after the reset, so that later edits reach this form whatever the reset did to the
    // field.
    instrumentConf->listener = this;
    setName = dialog.name;
    RefreshRows();
    instrumentConf->ApplyToPlayer(service->GetPlayer());
}

void TInstrForm::OpenActionExecute()
{
    StopPlaying();
    TOpenInstrumentForm dialog(this, service->GetMessageBundle());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TMessageBundle* bundle = service->GetMessageBundle();
    // The name changes only after a successful load. On failure the error is shown and the method
    // returns before the rows are redrawn or the player is updated.
    if (!instrumentConf->LoadFromFile(&XMLDocument1, dialog.name, bundle)) {
        ShowSetOpenError(bundle, dialog.name);
        return;
    }
    setName = dialog.name;
    RefreshRows();
    instrumentConf->ApplyToPlayer(service->GetPlayer());
}

// The dialog closes only when the set was saved. After a failed save it stays open, so the user
// can try again or choose another name with Save As.
void TInstrForm::okButtonClick()
{
    StopPlaying();
    if (SaveSet(setName))
        accept();
}

// Closes with the Rejected result and writes no file.
void TInstrForm::cancelButtonClick()
{
    StopPlaying();
    reject();
}

void TInstrForm::helpBtnClick()
{
    actions->ShowManualTopic(HELP_TOPIC);
}

// Runs after the base class has handled the show event, and brings the manual back only if it was
// visible before the editor was requested.
void TInstrForm::FormShow()
{
    if (reshowManual)
        actions->ReshowManual();
}
