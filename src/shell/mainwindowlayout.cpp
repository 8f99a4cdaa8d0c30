#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include "model/commonconsts.h"
#include "platform/gui/canvas.h"
#include "playback/forms/formlook.h"
#include "shell/mainwindow.h"

// The building of the main screen: the form, its menus and controls in their
// places, the strip that shows the period, and the building of periods.

namespace {

// The tab bar and the bottom panel.
constexpr int AREA_LEFT = 3;
constexpr int AREA_WIDTH = 1011;
constexpr int TAB_BAR_TOP = 258;
constexpr int BOTTOM_PANEL_TOP = 581;
constexpr int BAR_HEIGHT = 57;
// The structure tree and the strip beside it.
constexpr int STRIP_TOP = 321;
constexpr int TREE_WIDTH = 150;
constexpr int TREE_HEIGHT = 255;
constexpr int STRIP_LEFT = 158;
constexpr int STRIP_WIDTH = 856;
// The how-to buttons and their help buttons.
constexpr int HOW_TO_WIDTH = 70;
constexpr int HOW_TO_HEIGHT = 21;
constexpr int HELP_SIZE = 25;
constexpr int BUTTON_GAP = 5;
// The modes every new strip starts in: insert new notes, sixteenth steps,
// select chords.
constexpr int FIRST_NOTE_MODE = 3;
constexpr int FIRST_RHYTHM_MODE = 0;
constexpr int FIRST_CHORD_MODE = 0;

QColor ToQColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

// The form, its menus and the top row

void TMainWindow::BuildForm()
{
    setObjectName("MainWindow");
    setFont(MakeFixedFont(8, false));
    client = new QWidget(this);
    client->setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    setCentralWidget(client);
    BuildMenu();

    const QString hint = "The level of the Cursor Delay for Motive/Chord Editor";
    Label1 = new QLabel("Cursor delay:", client);
    Label1->setObjectName("Label1");
    PlaceLabel(Label1, 441, 9, 501 - 441);
    Label1->setToolTip(hint);
    cursorDelayTrackBar = new QSlider(Qt::Horizontal, client);
    cursorDelayTrackBar->setObjectName("cursorDelayTrackBar");
    cursorDelayTrackBar->setGeometry(501, 5, 100, 25);
    cursorDelayTrackBar->setRange(1, 7);
    cursorDelayTrackBar->setValue(4);
    cursorDelayTrackBar->setTickInterval(1);
    cursorDelayTrackBar->setTickPosition(QSlider::TicksBelow);
    cursorDelayTrackBar->setToolTip(hint);
    Label2 = new QLabel("Instruments:", client);
    Label2->setObjectName("Label2");
    PlaceLabel(Label2, 646, 9, 708 - 646);
    instrList = new QComboBox(client);
    instrList->setObjectName("instrList");
    instrList->setGeometry(708, 5, 126, 21);
    instrList->setEditable(false);
    midiSetup.SetSetList(instrList);
    connect(instrList, &QComboBox::activated, this, [this] { RunCommand([this] { instrListChange(); }); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainWindow::BuildMenu()
{
    auto addItem = [this](QMenu* menu, QAction*& action, const char* name, const char* caption,
                          void (TMainWindow::*command)()) {
        action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
    };
    File1 = menuBar()->addMenu("File");
    File1->setObjectName("File1");
    addItem(File1, NewAction, "NewAction", "New", &TMainWindow::NewPiece);
    addItem(File1, OpenAction, "OpenAction", "Open", &TMainWindow::Open);
    addItem(File1, SaveAction, "SaveAction", "Save", &TMainWindow::Save);
    SaveAction->setShortcut(QKeySequence("Ctrl+S"));
    addItem(File1, SaveAsAction, "SaveAsAction", "Save As...", &TMainWindow::SaveAs);
    addItem(File1, ExportToMid, "ExportToMid", "Export to (*.mid)", &TMainWindow::ExportMidiFile);
    Edit1 = menuBar()->addMenu("Tools");
    Edit1->setObjectName("Edit1");
    addItem(Edit1, NewMidiDevice, "NewMidiDevice", "Midi Devices...", &TMainWindow::SelectMidiDevice);
    ModifyInstr = Edit1->addAction("Instruments...");
    ModifyInstr->setObjectName("ModifyInstr");
    connect(ModifyInstr, &QAction::triggered, this, [this] { RunCommand([this] { ModifyInstrExecute(); }); });
    Demo = menuBar()->addMenu("Demo");
    Demo->setObjectName("Demo");
    addItem(Demo, Demo1, "Demo1", "How to select the notes for the motive", &TMainWindow::StartSelectNotesDemo);
    addItem(Demo, Demo2, "Demo2", "How to select a chord and its arrangement", &TMainWindow::StartSelectChordDemo);
    addItem(Demo, Demo3, "Demo3", "How to use simple (without Rel. prefix) methods of motive development",
            &TMainWindow::StartSimpleEffectDemo);
    addItem(Demo, Demo4, "Demo4", "How to use relative (with Rel. prefix) methods of motive development",
            &TMainWindow::StartRelEffectDemo);
    Help1 = menuBar()->addMenu("Help");
    Help1->setObjectName("Help1");
    auto addTopic = [this](QAction*& action, const char* name, const char* caption, const char* key) {
        action = Help1->addAction(caption);
        action->setObjectName(name);
        const std::string topic = key;
        connect(action, &QAction::triggered, this, [this, topic] { RunCommand([this, topic] { ShowManualTopic(topic); }); });
    };
    addTopic(tableOfContents, "tableOfContents", "Table of Contents", "table_of_contents");
    addTopic(introduction, "introduction", "Introduction", "introduction_manual");
    addTopic(chapter1, "chapter1", "Chapter 1 - Theory", "chapter_1");
    addTopic(chapter2, "chapter2", "Chapter 2 - User Interface", "chapter_2");
    addTopic(chapter3, "chapter3", "Chapter 3 - Examples", "chapter_3");
    addItem(Help1, aboutDialogAction, "aboutDialogAction", "About", &TMainWindow::ShowAbout);

    // Actions that no menu shows: the tool and instrument-set buttons run
    // them.
    auto addAction = [this](QAction*& action, const char* name, const char* caption, auto command) {
        action = new QAction(caption, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { command(this); }); });
    };
    addAction(PlayAllAction, "PlayAllAction", "Play", [](TMainWindow* window) { window->PlayAll(); });
    addAction(StopPlayAction, "StopPlayAction", "Stop", [](TMainWindow* window) { window->StopPlaying(); });
    addAction(NewInstr, "NewInstr", "New Set of Instruments", [](TMainWindow* window) { window->NewInstrExecute(); });
    addAction(DeleteInstr, "DeleteInstr", "Delete Set of Instruments",
              [](TMainWindow* window) { window->DeleteInstrExecute(); });
    BuildTestMenu();
}

void TMainWindow::BuildTestMenu()
{
    // Never shown in the menu bar.
    Test1 = new QMenu("Test", this);
    Test1->setObjectName("Test1");
    auto addItem = [this](const char* name, const char* caption, TSelfTestKind kind) {
        QAction* item = Test1->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this,
                [this, kind] { RunCommand([this, kind] { help.RunSelfTest(kind, this); }); });
    };
    addItem("universaltest1", "universal test", TSelfTestKind::UNIVERSAL);
    addItem("scrooltest1", "scrool test", TSelfTestKind::SCROLL);
    addItem("newdialog1", "new dialog", TSelfTestKind::NEW_DIALOG);
    addItem("saveopentest1", "save open test", TSelfTestKind::SAVE_OPEN);
    addItem("testeffect1", "test effect", TSelfTestKind::EFFECT);
    addItem("testInstruments1", "testInstruments", TSelfTestKind::INSTRUMENTS);
    addItem("generatefromnote1", "generate from note", TSelfTestKind::GENERATE_FROM_NOTE);
    addItem("generatefromchord1", "generate from chord", TSelfTestKind::GENERATE_FROM_CHORD);
    addItem("generatefromchordnochangemode1", "generate from chord, no change mode",
            TSelfTestKind::GENERATE_FROM_CHORD_NO_CHANGE_MODE);
}

void TMainWindow::CreatePostMessagePanel()
{
    messagePanel = new TPostMessagePanel(this, this);
}

void TMainWindow::ApplyFormLook()
{
    QPalette look = palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    setPalette(look);
    setAutoFillBackground(true);
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->toolTip().isEmpty())
            control->setToolTipDuration(HINT_HIDE_PAUSE);
}

void TMainWindow::CreateFlatButton(TFlatButton* button, int left, int width, const std::string& hintKey, int top)
{
    button->setParent(client);
    button->setGeometry(left, top, width, 28);
    button->SetGroup(&flatGroup);
    button->downListener = this;
    button->setToolTip(QString::fromStdString(messageBundle.GetText(hintKey)));
    button->show();
}

void TMainWindow::CreateToolButtons()
{
    newButton = new TFlatButtonWithID(client, 0, GLYPH_TOOLBAR[0]);
    CreateFlatButton(newButton, 5, 28, "new", 0);
    openButton = new TFlatButtonWithID(client, 2, GLYPH_TOOLBAR[2]);
    CreateFlatButton(openButton, 33, 28, "open", 0);
    saveButton = new TFlatButtonWithID(client, 1, GLYPH_TOOLBAR[1], GLYPH_TOOLBAR[5], TSecondGlyph::DISABLED);
    CreateFlatButton(saveButton, 61, 28, "save", 0);
    playButton = new TFlatButtonWithID(client, 3, GLYPH_TOOLBAR[3]);
    CreateFlatButton(playButton, 110, 27, "play", 0);
    stopButton = new TFlatButtonWithID(client, 4, GLYPH_TOOLBAR[4]);
    CreateFlatButton(stopButton, 138, 27, "stop", 0);
}

void TMainWindow::CreateInstrumentSetButtons()
{
    modifyInstrButton = new TFlatButton(client, GLYPH_INSTRUMENT_SET[1]);
    CreateFlatButton(modifyInstrButton, 843, 22, "modify instr set", 1);
    modifyInstrButton->downListener = &modifyInstrSetListener;
    deleteInstrButton = new TFlatButton(client, GLYPH_INSTRUMENT_SET[2]);
    CreateFlatButton(deleteInstrButton, 865, 24, "delete instr set", 1);
    deleteInstrButton->downListener = &deleteInstrSetListener;
    newInstrButton = new TFlatButton(client, GLYPH_INSTRUMENT_SET[0]);
    CreateFlatButton(newInstrButton, 889, 22, "new instr set", 1);
    newInstrButton->downListener = &newInstrSetListener;
}

// The tab bar, the bottom panel and the strip

QWidget* TMainWindow::CreateFacePanel(int left, int top, int width, int height)
{
    auto* panel = new QFrame(client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(left, top, width, height);
    QPalette look = panel->palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    panel->setPalette(look);
    panel->setAutoFillBackground(true);
    panel->show();
    return panel;
}

TRealButton* TMainWindow::PlaceHowToButton(QWidget* parent, int left, int top, const std::string& hintKey,
                                           TButtonListener* listener)
{
    auto* button = new TRealButton(parent, GLYPH_TOOL_PANEL[0], 0, false);
    button->setGeometry(left, top, HOW_TO_WIDTH, HOW_TO_HEIGHT);
    button->setToolTip(QString::fromStdString(messageBundle.GetText(hintKey)));
    button->listener = listener;
    button->show();
    return button;
}

TRealButton* TMainWindow::PlaceHelpButton(QWidget* parent, int left, int top, TButtonListener* listener)
{
    auto* button = new TRealButton(parent, GLYPH_TOOL_PANEL[1], 0, false);
    button->setGeometry(left, top, HELP_SIZE, HELP_SIZE);
    button->setToolTip(QString::fromStdString(messageBundle.GetText("help")));
    button->listener = listener;
    button->show();
    return button;
}

void TMainWindow::CreateTempoPanel()
{
    tempoLabel = new QLabel(QString::fromStdString(messageBundle.GetText("temp")), client);
    tempoLabel->setGeometry(193, 9, 35, TTempPanel::GetPanelHeight());
    tempoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tempoLabel->show();
    tempoPanel = new TTempPanel(client, this);
    tempoPanel->setGeometry(228, 5, TTempPanel::GetPanelWidth(), TTempPanel::GetPanelHeight());
    QPalette look = tempoPanel->palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    tempoPanel->setPalette(look);
    tempoPanel->setAutoFillBackground(true);
    tempoPanel->FillTempoNames();
    tempoPanel->show();
}

void TMainWindow::BuildBottomToolPanel()
{
    bottomPanel = CreateFacePanel(AREA_LEFT, BOTTOM_PANEL_TOP, AREA_WIDTH, BAR_HEIGHT);
    auto place = [](TButtonGroupPanel* row, int left) {
        row->setGeometry(left, 10, row->GetPanelWidth(), TButtonGroupPanel::GetPanelHeight());
        row->show();
    };
    notesButtonRow = new TInsertNotesButtonGrpPanel(bottomPanel, &messageBundle);
    place(notesButtonRow, 7);
    const int notesRight = notesButtonRow->x() + notesButtonRow->GetPanelWidth() + BUTTON_GAP;
    howToNotesButton = PlaceHowToButton(bottomPanel, notesRight, 19, "how to notes", &howToPitchListener);
    notesHelpButton = PlaceHelpButton(bottomPanel, notesRight + HOW_TO_WIDTH + BUTTON_GAP, 17, &motiveEditorHelpListener);
    rhythmButtonRow = new TRythmButtonGrpPanel(bottomPanel, &messageBundle);
    place(rhythmButtonRow, 299);
    chordButtonRow = new TChordButtonGrpPanel(bottomPanel, &messageBundle);
    place(chordButtonRow, 443);
    const int chordsRight = chordButtonRow->x() + chordButtonRow->GetPanelWidth() + BUTTON_GAP;
    howToChordsButton = PlaceHowToButton(bottomPanel, chordsRight, 19, "how to chords", &howToChordListener);
    chordsHelpButton =
        PlaceHelpButton(bottomPanel, chordsRight + HOW_TO_WIDTH + BUTTON_GAP, 17, &chordEditorHelpListener);

    auto makeModeButton = [this](const TGlyphRect& glyph, int left, const char* hintKey) {
        auto* button = new TRealButton(bottomPanel, glyph, 0, true);
        button->setGeometry(left, 18, 100, 21);
        button->setToolTip(QString::fromStdString(messageBundle.GetText(hintKey)));
        button->listener = &switchModeListener;
        button->show();
        return button;
    };
    simpleModeButton = makeModeButton(GLYPH_TOOL_PANEL[2], 800, "simple mode");
    advancedModeButton = makeModeButton(GLYPH_TOOL_PANEL[3], 903, "advanced mode");
    if (config.IsAdvancedMode())
        advancedModeButton->SetDown(true);
    else
        simpleModeButton->SetDown(true);
}

void TMainWindow::CreateEffectPanels()
{
    tabBarPanel = CreateFacePanel(AREA_LEFT, TAB_BAR_TOP, AREA_WIDTH, BAR_HEIGHT);
    if (parts != nullptr)
        canvases.SetResultHolders(parts->CreateEffectPanels(client, tabBarPanel, this, &scheme));
}

void TMainWindow::BuildChooserTabBar()
{
    const auto layOut = [this](int first, int last, int x) {
        return parts != nullptr ? parts->LayOutTabPairs(first, last, x) : x;
    };
    int x = layOut(0, 6, 6);
    howToSimpleWayButton = PlaceHowToButton(tabBarPanel, x, 18, "how to simple way", &howToSimpleWayListener);
    simpleWaysHelpButton = PlaceHelpButton(tabBarPanel, x + HOW_TO_WIDTH + BUTTON_GAP, 16, &simpleWaysHelpListener);
    x = layOut(7, 12, x + HOW_TO_WIDTH + BUTTON_GAP + HELP_SIZE + 60);
    howToRelWayButton = PlaceHowToButton(tabBarPanel, x, 18, "how to rel way", &howToRelWayListener);
    relWaysHelpButton = PlaceHelpButton(tabBarPanel, x + HOW_TO_WIDTH + BUTTON_GAP, 16, &relWaysHelpListener);
}

void TMainWindow::CreateNavigationTree()
{
    BuildChooserTabBar();
    navigationTree = new TNavigationTree(client, &messageBundle);
    navigationTree->setGeometry(AREA_LEFT, STRIP_TOP, TREE_WIDTH, TREE_HEIGHT);
    navigationTree->show();
    BuildDefaultPeriod();
}

void TMainWindow::BuildPeriod(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                              const std::vector<std::int8_t>& phraseLetters, const TKey& key,
                              const TMeasure& measure, std::int16_t upbeat, int tempo)
{
    // Nothing may play or point into the sentences about to go.
    if (periodPanel) {
        motivePlayer.DetachListenersAndStop();
        RemovePeriodPanel();
    }
    periodData.ClearSentences();
    std::size_t phrase = 0;
    for (int phraseCount : phrasesPerSentence) {
        TSentenceData sentence;
        for (int i = 0; i < phraseCount; ++i, ++phrase) {
            // Entries missing from the per-phrase lists count as 0.
            const int motives = phrase < motivesPerPhrase.size() ? motivesPerPhrase[phrase] : 0;
            const std::int8_t letter = phrase < phraseLetters.size() ? phraseLetters[phrase] : 0;
            sentence.phrases.emplace_back(motives, letter, key, measure, upbeat);
        }
        periodData.sentences.push_back(sentence);
    }
    periodData.key = key;
    periodData.measure = measure;
    periodData.upbeat = upbeat;
    periodData.SetTempo(tempo);
    periodData.SetTitle(DEFAULT_TITLE);
    periodData.NotifyChanged();
}

void TMainWindow::BuildDefaultPeriod()
{
    BuildPeriod({2, 2}, {2, 2, 2, 2}, {5, 6, 10, 11}, TKey(-2, true), TMeasure(2, 120), 60, 100);
}

void TMainWindow::RemovePeriodPanel()
{
    // The controls beside the strip forget it before it goes.
    if (navigationTree != nullptr) {
        navigationTree->SetListener(nullptr);
        navigationTree->Rebuild(nullptr);
    }
    if (notesButtonRow != nullptr) {
        notesButtonRow->SetListener(nullptr);
        rhythmButtonRow->SetListener(nullptr);
        chordButtonRow->SetListener(nullptr);
    }
    canvases.SetStrip(nullptr);
    periodPanel.reset();
}

void TMainWindow::RebuildPeriodPanel()
{
    // The player's listeners may be the cells about to go.
    if (periodPanel)
        motivePlayer.DetachListenersAndStop();
    RemovePeriodPanel();
    if (parts == nullptr)
        return;
    periodPanel = parts->CreatePeriodStrip(client, this, &periodData);
    if (!periodPanel)
        return;
    canvases.SetStrip(periodPanel.get());
    if (QWidget* control = periodPanel->GetControl(); control != nullptr) {
        control->setGeometry(STRIP_LEFT, STRIP_TOP, STRIP_WIDTH, control->height());
        control->show();
    }
    periodPanel->SetScrollerListener(this);
    navigationTree->Rebuild(periodPanel->GetOutline());
    navigationTree->SetListener(periodPanel->GetTreeListener());
    notesButtonRow->SetListener(periodPanel->GetNotesListener());
    rhythmButtonRow->SetListener(periodPanel->GetRhythmListener());
    chordButtonRow->SetListener(periodPanel->GetChordListener());
    RestoreEditingModes();
}

void TMainWindow::RestoreEditingModes()
{
    // A row whose button is down already reports nothing when pressed, yet
    // the new strip's canvases must hear the mode the row shows.
    const auto wasDown = [](TButtonGroupPanel* row, int index) { return row->GetButtons()[index]->IsDown(); };
    const bool noteDown = wasDown(notesButtonRow, FIRST_NOTE_MODE);
    const bool rhythmDown = wasDown(rhythmButtonRow, FIRST_RHYTHM_MODE);
    const bool chordDown = wasDown(chordButtonRow, FIRST_CHORD_MODE);
    notesButtonRow->SelectButton(FIRST_NOTE_MODE);
    rhythmButtonRow->SelectButton(FIRST_RHYTHM_MODE);
    chordButtonRow->SelectButton(FIRST_CHORD_MODE);
    if (noteDown && periodPanel->GetNotesListener() != nullptr)
        periodPanel->GetNotesListener()->HandleNoteModeChosen(FIRST_NOTE_MODE);
    if (rhythmDown && periodPanel->GetRhythmListener() != nullptr)
        periodPanel->GetRhythmListener()->HandleRhythmModeChosen(FIRST_RHYTHM_MODE);
    if (chordDown && periodPanel->GetChordListener() != nullptr)
        periodPanel->GetChordListener()->HandleChordModeChosen(FIRST_CHORD_MODE);
}
