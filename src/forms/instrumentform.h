#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "forms/instrumentrows.h"
#include "model/motives.h"
#include "platform/xmldocument.h"

class QAction;
class QGroupBox;
class QMenuBar;
class QPushButton;
class TUMotiveCanvas;

// The editor of instrument sets. It edits the main window's current set in
// place and listens to it, so every change is sent to the MIDI port at once;
// only Save, Save As and OK write the set to its file. New, Open and Save As
// switch to another set name.
class TInstrForm : public QDialog, public TInstrConfListener
{
public:
    // Rows in the order of the program cells.
    enum TProgramRow { PLAY_MELODY, PLAY_CHORD, PLAY_BASS, EDIT_MELODY, EDIT_CHORD, UP_BEAT, BEAT, PROGRAM_ROWS };
    // Rows in the order of the volume cells.
    enum TVolumeRow {
        MELODY_VOLUME,
        CHORD_VOLUME,
        BASS_VOLUME,
        EDIT_MELODY_VOLUME,
        EDIT_CHORD_VOLUME,
        METRONOME_VOLUME,
        VOLUME_ROWS
    };
    // The mute boxes.
    enum TMuteRow { MUTE_MELODY, MUTE_CHORD, MUTE_BASS, MUTE_METRONOME, MUTE_ROWS };

    // The service and the command interface are the main window's; the name
    // is the set's; reshowManual tells that the manual window was visible
    // before the editor was asked for.
    TInstrForm(QWidget* owner, TBaseService* service, std::string name, TBaseActionInterface* actions,
               bool reshowManual);
    ~TInstrForm() override;

    void InstrumentConfChanged() override;
    // Shows the set's values in every row and the set's name in the caption.
    void RefreshRows();

    std::array<TNameControl*, PROGRAM_ROWS> pitchNameCells{};
    std::array<TEditButton*, PROGRAM_ROWS> pitchButtons{};
    std::array<TNameControl*, VOLUME_ROWS> volumeCells{};
    std::array<TEditButton*, VOLUME_ROWS> volumeButtons{};
    std::array<TMuteCheckBox*, MUTE_ROWS> muteBoxes{};
    TInstrumentConf* instrumentConf;
    TInstrumentSet instrumentCatalogue;
    TInstrumentSet drumCatalogue;
    TBaseService* service;
    TBaseActionInterface* actions;
    bool reshowManual;
    TFlatGroup flatGroup;
    TFlatButton* newButton = nullptr;
    TFlatButton* saveButton = nullptr;
    TFlatButton* openButton = nullptr;
    TFlatButton* playButton = nullptr;
    // The canvas of the test motive; owned, deleted before the motive.
    TUMotiveCanvas* testCanvas = nullptr;
    TMotive testMotive;
    // The set's name: the file name without its extension.
    std::string setName;

    QMenuBar* MainMenu1;
    // The client area under the menu, 578 x 674, that holds every control.
    QWidget* client;
    QAction* NewAction;
    QAction* OpenAction;
    QAction* SaveAction;
    QAction* SaveAsAction;
    QGroupBox* playModePanel;
    QGroupBox* rezModePanel;
    QGroupBox* metronomePanel;
    QGroupBox* testPanel;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpBtn;

    // The controllers of the rows and the listeners of the flat buttons.
    TNewActionListener newActionListener{this};
    TOpenActionListener openActionListener{this};
    TSaveActionListener saveActionListener{this};
    TMelodyPitchNameController melodyPitchNameController{this};
    TMelodyVolumeNameController melodyVolumeNameController{this};
    TMelodyMuteController melodyMuteController{this};
    TChordPitchNameController chordPitchNameController{this};
    TChordVolumeController chordVolumeController{this};
    TChordMuteController chordMuteController{this};
    TBassPitchNameController bassPitchNameController{this};
    TBassVolumeController bassVolumeController{this};
    TBassMuteController bassMuteController{this};
    TSGIMelodyPitchNameController sgiMelodyPitchNameController{this};
    TSGIMelodyVolumeController sgiMelodyVolumeController{this};
    TSGIChordPitchNameController sgiChordPitchNameController{this};
    TSGIChordVolumeController sgiChordVolumeController{this};
    TMetronomeUpBeatPitchNameController metronomeUpBeatPitchNameController{this};
    TMetronomeBeatPitchNameController metronomeBeatPitchNameController{this};
    TMetronomeVolumeController metronomeVolumeController{this};
    TMetronomeMuteController metronomeMuteController{this};
    TPlayButtonListener playButtonListener{this};

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateRows();
    void CreateFileButtons();
    TFlatButton* CreateFlatButton(QWidget* parent, const TGlyphRect& glyph, int left, int top, int width, int height,
                                  TButtonListener* listener);
    void CreateTestArea();
    void DeleteTestCanvas();
    void StopPlaying();
    // Saves the set under the name; on failure shows the save error and
    // gives false.
    bool SaveSet(const std::string& name);

    void SaveActionExecute();
    void SaveAsActionExecute();
    void NewActionExecute();
    void OpenActionExecute();
    void okButtonClick();
    void cancelButtonClick();
    void helpBtnClick();
    void FormShow();

    TXmlDocument XMLDocument1;
};
