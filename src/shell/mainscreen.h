/*
 * Gathers the pointers to the main screen's controls in one plain struct, through which the window
 * and its listeners reach them. The struct deletes nothing and does not notice when a control
 * goes. The main window's destructor deletes the client area together with the controls on it and
 * sets only the client pointer back to null, so the other pointers must not be used after that.
 */
#pragma once

// Names alone are enough here because the struct holds only pointers; code that calls a control's
// methods includes that control's header itself.
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QWidget;
class TChordButtonGrpPanel;
class TFlatButton;
class TFlatButtonWithID;
class TInsertNotesButtonGrpPanel;
class TNavigationTree;
class TRealButton;
class TRythmButtonGrpPanel;
class TTempPanel;

// The controls of the main screen as the main window's layout makes them:
// the client area, the menus and their actions, the top row, the tab bar
// and the bottom panel. Their parents own them; null until made.
struct TMainScreen
{
    // The form's components.
    QWidget* client = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Demo = nullptr;
    QMenu* Help1 = nullptr;
    QAction* NewAction = nullptr;
    QAction* OpenAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* ExportToMid = nullptr;
    QAction* NewMidiDevice = nullptr;
    QAction* ModifyInstr = nullptr;
    QAction* PlayAllAction = nullptr;
    QAction* StopPlayAction = nullptr;
    QAction* NewInstr = nullptr;
    QAction* DeleteInstr = nullptr;
    QMenu* Test1 = nullptr;
    QAction* Demo1 = nullptr;
    QAction* Demo2 = nullptr;
    QAction* Demo3 = nullptr;
    QAction* Demo4 = nullptr;
    QAction* tableOfContents = nullptr;
    QAction* introduction = nullptr;
    QAction* chapter1 = nullptr;
    QAction* chapter2 = nullptr;
    QAction* chapter3 = nullptr;
    QAction* aboutDialogAction = nullptr;
    QLabel* Label1 = nullptr;
    // Holds the cursor delay level. The main window sets it from the settings before it listens
    // for changes, and later reads the current level from here.
    QSlider* cursorDelayTrackBar = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* instrList = nullptr;

    // The controls placed on them.
    TFlatButtonWithID* newButton = nullptr;
    TFlatButtonWithID* openButton = nullptr;
    TFlatButtonWithID* saveButton = nullptr;
    TFlatButtonWithID* playButton = nullptr;
    TFlatButtonWithID* stopButton = nullptr;
    TFlatButton* modifyInstrButton = nullptr;
    TFlatButton* deleteInstrButton = nullptr;
    TFlatButton* newInstrButton = nullptr;
    // TSwitchModeButtonListener compares the sender with this pointer and the next to learn which
    // mode was pressed, then puts the other button up.
    TRealButton* simpleModeButton = nullptr;
    TRealButton* advancedModeButton = nullptr;
    QLabel* tempoLabel = nullptr;
    // Has its own tempo range: the main window reads the tempo back after setting it.
    TTempPanel* tempoPanel = nullptr;
    QWidget* tabBarPanel = nullptr;
    TRealButton* howToSimpleWayButton = nullptr;
    TRealButton* simpleWaysHelpButton = nullptr;
    TRealButton* howToRelWayButton = nullptr;
    TRealButton* relWaysHelpButton = nullptr;
    TNavigationTree* navigationTree = nullptr;
    QWidget* bottomPanel = nullptr;
    TInsertNotesButtonGrpPanel* notesButtonRow = nullptr;
    TRythmButtonGrpPanel* rhythmButtonRow = nullptr;
    TChordButtonGrpPanel* chordButtonRow = nullptr;
    TRealButton* howToNotesButton = nullptr;
    TRealButton* notesHelpButton = nullptr;
    TRealButton* howToChordsButton = nullptr;
    TRealButton* chordsHelpButton = nullptr;
};
