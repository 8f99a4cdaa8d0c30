/*
 * Lays out the main window's client area at fixed pixel positions and ties its controls to the
 * window's commands. BuildForm has to come first, because it makes screen.client, on which the
 * other stages place their controls; likewise the tab bar has to exist before CreateNavigationTree
 * fills it. BuildPeriod puts new sentences and a header into periodData and announces the change.
 * RebuildPeriodPanel shows periodData in the strip and connects the tree, the three button rows
 * and the canvases to that strip; RemovePeriodPanel cuts those connections before it deletes the
 * strip.
 */
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include "forms/formlook.h"
#include "forms/setcombobox.h"
#include "model/commonconsts.h"
#include "platform/gui/canvas.h"
#include "shell/mainwindow.h"
#include "shell/rawperioddata.h"

// The building of the main screen: the form, its menus and controls in their
// places, the strip that shows the period, and the building of periods.

namespace {

// The tab bar and the bottom panel.
constexpr int AREA_LEFT = 3;
// The tab bar and the bottom panel end at x = 3 + 1011 = 1014, the same right edge as the strip
// (158 + 856). Change one width and the other has to follow.
constexpr int AREA_WIDTH = 1011;
constexpr int TAB_BAR_TOP = 258;
constexpr int BOTTOM_PANEL_TOP = 581;
// The heights stack without overlap: the tab bar ends at 258 + 57 = 315, six pixels above the
// strip and tree at 321, and the tree ends at 321 + 255 = 576, five above the bottom panel.
constexpr int BAR_HEIGHT = 57;
// The structure tree and the strip beside it.
constexpr int STRIP_TOP = 321;
constexpr int TREE_WIDTH = 150;
constexpr int TREE_HEIGHT = 255;
// Five pixels right of the tree, which ends at 3 + 150 = 153.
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
// These values serve both as button indexes in their row and as the mode numbers given to the
// strip's listeners, so the two numberings have to stay the same.
constexpr int FIRST_RHYTHM_MODE = 0;
constexpr int FIRST_CHORD_MODE = 0;

// Red is in the lowest byte, then green, then blue, the reverse of the usual 0xRRGGBB: 0x0000FF
// gives pure red and 0xFF0000 pure blue. Bits above the third byte are dropped and the result is
// opaque.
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
    // The controls are placed on this widget by coordinates, with no layout to move them, so its
    // size is fixed. The menu bar lies outside it and does not shift those coordinates.
    screen.client = new QWidget(this);
    screen.client->setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    setCentralWidget(screen.client);
    BuildMenu();

    const QString hint = "The level of the Cursor Delay for Motive/Chord Editor";
    screen.Label1 = new QLabel("Cursor delay:", screen.client);
    screen.Label1->setObjectName("Label1");
    // The width is the left edge of the next control minus that of the label, so the label fills
    // the 60 pixels up to the slider at 501. If the slider moves, both numbers change.
    PlaceLabel(screen.Label1, 441, 9, 501 - 441);
    screen.Label1->setToolTip(hint);
    screen.cursorDelayTrackBar = new QSlider(Qt::Horizontal, screen.client);
    screen.cursorDelayTrackBar->setObjectName("cursorDelayTrackBar");
    screen.cursorDelayTrackBar->setGeometry(501, 5, 100, 25);
    screen.cursorDelayTrackBar->setRange(1, 7);
    screen.cursorDelayTrackBar->setValue(4);
    screen.cursorDelayTrackBar->setTickInterval(1);
    screen.cursorDelayTrackBar->setTickPosition(QSlider::TicksBelow);
    screen.cursorDelayTrackBar->setToolTip(hint);
    screen.Label2 = new QLabel("Instruments:", screen.client);
    screen.Label2->setObjectName("Label2");
    PlaceLabel(screen.Label2, 646, 9, 708 - 646);
    screen.instrList = new TSetComboBox(screen.client);
    screen.instrList->setObjectName("instrList");
    screen.instrList->setGeometry(708, 5, 126, 21);
    screen.instrList->setEditable(false);
    // The list is filled before the signal is connected. The activated signal also comes only from
    // a choice by the user, so filling or selecting by code does not run instrListChange.
    midiSetup.SetSetList(screen.instrList);
    connect(screen.instrList, &QComboBox::activated, this, [this] { RunCommand([this] { instrListChange(); }); });
    // Ties the window to its size hint, so the user cannot resize it; with the client fixed, the
    // window is just large enough for the client and the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainWindow::BuildMenu()
{
    // The action is taken by reference to the pointer in screen, so that pointer is set as soon as
    // the call returns; the shortcut for Save relies on this. The command is a member pointer,
    // captured by value because the connection outlives this function, and it runs inside
    // RunCommand like the other menu commands.
    auto addItem = [this](QMenu* menu, QAction*& action, const char* name, const char* caption,
                          void (TMainWindow::*command)()) {
        action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, command] { RunCommand([this, command] { (this->*command)(); }); });
    };
    screen.File1 = menuBar()->addMenu("File");
    screen.File1->setObjectName("File1");
    addItem(screen.File1, screen.NewAction, "NewAction", "New", &TMainWindow::NewPiece);
    addItem(screen.File1, screen.OpenAction, "OpenAction", "Open", &TMainWindow::Open);
    addItem(screen.File1, screen.SaveAction, "SaveAction", "Save", &TMainWindow::Save);
    screen.SaveAction->setShortcut(QKeySequence("Ctrl+S"));
    addItem(screen.File1, screen.SaveAsAction, "SaveAsAction", "Save As...", &TMainWindow::SaveAs);
    addItem(screen.File1, screen.ExportToMid, "ExportToMid", "Export to (*.mid)", &TMainWindow::ExportMidiFile);
    screen.Edit1 = menuBar()->addMenu("Tools");
    screen.Edit1->setObjectName("Edit1");
    addItem(screen.Edit1, screen.NewMidiDevice, "NewMidiDevice", "Midi Devices...", &TMainWindow::SelectMidiDevice);
    screen.ModifyInstr = screen.Edit1->addAction("Instruments...");
    screen.ModifyInstr->setObjectName("ModifyInstr");
    connect(screen.ModifyInstr, &QAction::triggered, this, [this] { RunCommand([this] { ModifyInstrExecute(); }); });
    screen.Demo = menuBar()->addMenu("Demo");
    screen.Demo->setObjectName("Demo");
    addItem(screen.Demo, screen.Demo1, "Demo1", "How to select the notes for the motive",
            &TMainWindow::StartSelectNotesDemo);
    addItem(screen.Demo, screen.Demo2, "Demo2", "How to select a chord and its arrangement",
            &TMainWindow::StartSelectChordDemo);
    addItem(screen.Demo, screen.Demo3, "Demo3", "How to use simple (without Rel. prefix) methods of motive development",
            &TMainWindow::StartSimpleEffectDemo);
    addItem(screen.Demo, screen.Demo4, "Demo4", "How to use relative (with Rel. prefix) methods of motive development",
            &TMainWindow::StartRelEffectDemo);
    screen.Help1 = menuBar()->addMenu("Help");
    screen.Help1->setObjectName("Help1");
    auto addTopic = [this](QAction*& action, const char* name, const char* caption, const char* key) {
        action = screen.Help1->addAction(caption);
        action->setObjectName(name);
        // The topic is copied into a string that the connected lambda keeps, so it stays valid for
        // as long as the action does, whatever happens to the key passed in.
        const std::string topic = key;
        connect(action, &QAction::triggered, this,
                [this, topic] { RunCommand([this, topic] { ShowManualTopic(topic); }); });
    };
    addTopic(screen.tableOfContents, "tableOfContents", "Table of Contents", "table_of_contents");
    addTopic(screen.introduction, "introduction", "Introduction", "introduction_manual");
    addTopic(screen.chapter1, "chapter1", "Chapter 1 - Theory", "chapter_1");
    addTopic(screen.chapter2, "chapter2", "Chapter 2 - User Interface", "chapter_2");
    addTopic(screen.chapter3, "chapter3", "Chapter 3 - Examples", "chapter_3");
    addItem(screen.Help1, screen.aboutDialogAction, "aboutDialogAction", "About", &TMainWindow::ShowAbout);

    // Actions that no menu shows: the tool and instrument-set buttons run
    // them.
    auto addAction = [this](QAction*& action, const char* name, const char* caption, auto command) {
        // With no menu to own the action, the window is its parent and deletes it. The command
        // receives the window as an argument, so the lambdas passed in need no capture.
        action = new QAction(caption, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { command(this); }); });
    };
    addAction(screen.PlayAllAction, "PlayAllAction", "Play", [](TMainWindow* window) { window->PlayAll(); });
    addAction(screen.StopPlayAction, "StopPlayAction", "Stop", [](TMainWindow* window) { window->StopPlaying(); });
    addAction(screen.NewInstr, "NewInstr", "New Set of Instruments",
              [](TMainWindow* window) { window->NewInstrExecute(); });
    addAction(screen.DeleteInstr, "DeleteInstr", "Delete Set of Instruments",
              [](TMainWindow* window) { window->DeleteInstrExecute(); });
    BuildTestMenu();
}

void TMainWindow::BuildTestMenu()
{
    // Never shown in the menu bar.
    screen.Test1 = new QMenu("Test", this);
    screen.Test1->setObjectName("Test1");
    auto addItem = [this](const char* name, const char* caption, TSelfTestKind kind) {
        // No pointer to these items is kept in screen; the object name is what identifies them
        // among the window's children. The kind is captured by value, one for each item.
        QAction* item = screen.Test1->addAction(caption);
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

// The window is passed twice: as the parent widget and as the receiver of the messages. The
// unique_ptr owns the panel and deletes it before the window's QWidget base goes, which takes it
// off the parent's list of children, so it is not deleted twice.
void TMainWindow::CreatePostMessagePanel()
{
    messagePanel = std::make_unique<TPostMessagePanel>(this, this);
}

void TMainWindow::ApplyFormLook()
{
    QPalette look = palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    setPalette(look);
    setAutoFillBackground(true);
    // The search goes through all nested children, but only those that exist now and already have
    // a hint are changed. A control built after this call keeps Qt's own hint duration.
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->toolTip().isEmpty())
            control->setToolTipDuration(HINT_HIDE_PAUSE);
}

// Gives a button what the flat buttons share: the client as parent, a height of 28, the one
// flatGroup, and the window as listener. A caller that wants another listener has to set it after
// this call. The hint key is looked up in messageBundle.
void TMainWindow::CreateFlatButton(TFlatButton* button, int left, int width, const std::string& hintKey, int top)
{
    button->setParent(screen.client);
    button->setGeometry(left, top, width, 28);
    button->SetGroup(&flatGroup);
    button->downListener = this;
    button->setToolTip(QString::fromStdString(messageBundle.GetText(hintKey)));
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    button->show();
}

// Each button's ID equals the index of its glyph in GLYPH_TOOLBAR, not its place on screen: open
// is ID 2 but stands second, save is ID 1 but stands third. All five keep the window as their
// listener, so a change of ID has to be matched where the window handles them.
void TMainWindow::CreateToolButtons()
{
    screen.newButton = new TFlatButtonWithID(screen.client, 0, GLYPH_TOOLBAR[0]);
    CreateFlatButton(screen.newButton, 5, 28, "new", 0);
    screen.openButton = new TFlatButtonWithID(screen.client, 2, GLYPH_TOOLBAR[2]);
    CreateFlatButton(screen.openButton, 33, 28, "open", 0);
    screen.saveButton =
        new TFlatButtonWithID(screen.client, 1, GLYPH_TOOLBAR[1], GLYPH_TOOLBAR[5], TSecondGlyph::DISABLED);
    CreateFlatButton(screen.saveButton, 61, 28, "save", 0);
    screen.playButton = new TFlatButtonWithID(screen.client, 3, GLYPH_TOOLBAR[3]);
    CreateFlatButton(screen.playButton, 110, 27, "play", 0);
    screen.stopButton = new TFlatButtonWithID(screen.client, 4, GLYPH_TOOLBAR[4]);
    CreateFlatButton(screen.stopButton, 138, 27, "stop", 0);
}

void TMainWindow::CreateInstrumentSetButtons()
{
    screen.modifyInstrButton = new TFlatButton(screen.client, GLYPH_INSTRUMENT_SET[1]);
    CreateFlatButton(screen.modifyInstrButton, 843, 22, "modify instr set", 1);
    // Replaces the window, which CreateFlatButton has just set as listener, so this line has to
    // follow that call. The same holds for the two buttons below.
    screen.modifyInstrButton->downListener = &modifyInstrSetListener;
    screen.deleteInstrButton = new TFlatButton(screen.client, GLYPH_INSTRUMENT_SET[2]);
    CreateFlatButton(screen.deleteInstrButton, 865, 24, "delete instr set", 1);
    screen.deleteInstrButton->downListener = &deleteInstrSetListener;
    screen.newInstrButton = new TFlatButton(screen.client, GLYPH_INSTRUMENT_SET[0]);
    CreateFlatButton(screen.newInstrButton, 889, 22, "new instr set", 1);
    screen.newInstrButton->downListener = &newInstrSetListener;
}

// The tab bar, the bottom panel and the strip

QWidget* TMainWindow::CreateFacePanel(int left, int top, int width, int height)
{
    auto* panel = new QFrame(screen.client);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(left, top, width, height);
    QPalette look = panel->palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    panel->setPalette(look);
    // Without this the palette colour would have no effect, since a child widget otherwise lets
    // its parent's background show through.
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

// This button is 25 high and the how-to button 21, so callers place it two pixels higher to line
// up the centres: 17 + 12.5 and 19 + 10.5 both give 29.5.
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
    screen.tempoLabel = new QLabel(QString::fromStdString(messageBundle.GetText("temp")), screen.client);
    // The label's 35 pixels end at 193 + 35 = 228, where the tempo panel starts. Its top is four
    // pixels lower than the panel's, to bring the text level with the panel's content.
    screen.tempoLabel->setGeometry(193, 9, 35, TTempPanel::GetPanelHeight());
    screen.tempoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    screen.tempoLabel->show();
    screen.tempoPanel = new TTempPanel(screen.client, this);
    screen.tempoPanel->setGeometry(228, 5, TTempPanel::GetPanelWidth(), TTempPanel::GetPanelHeight());
    QPalette look = screen.tempoPanel->palette();
    look.setColor(QPalette::Window, ToQColor(FORM_COLOR));
    screen.tempoPanel->setPalette(look);
    screen.tempoPanel->setAutoFillBackground(true);
    screen.tempoPanel->FillTempoNames();
    screen.tempoPanel->show();
}

void TMainWindow::BuildBottomToolPanel()
{
    // The left and top values below count from the corner of this panel, not of the client.
    screen.bottomPanel = CreateFacePanel(AREA_LEFT, BOTTOM_PANEL_TOP, AREA_WIDTH, BAR_HEIGHT);
    auto place = [](TButtonGroupPanel* row, int left) {
        row->setGeometry(left, 10, row->GetPanelWidth(), TButtonGroupPanel::GetPanelHeight());
        row->show();
    };
    screen.notesButtonRow = new TInsertNotesButtonGrpPanel(screen.bottomPanel, &messageBundle);
    place(screen.notesButtonRow, 7);
    // The how-to button follows the real right edge of the row, while the rhythm row has a fixed
    // left of 299. The pair takes 70 + 5 + 25 = 100 pixels, so the notes row may be at most 299 -
    // 7 - 5 - 100 = 187 wide before they overlap.
    const int notesRight = screen.notesButtonRow->x() + screen.notesButtonRow->GetPanelWidth() + BUTTON_GAP;
    screen.howToNotesButton = PlaceHowToButton(screen.bottomPanel, notesRight, 19, "how to notes", &howToPitchListener);
    screen.notesHelpButton =
        PlaceHelpButton(screen.bottomPanel, notesRight + HOW_TO_WIDTH + BUTTON_GAP, 17, &motiveEditorHelpListener);
    screen.rhythmButtonRow = new TRythmButtonGrpPanel(screen.bottomPanel, &messageBundle);
    place(screen.rhythmButtonRow, 299);
    screen.chordButtonRow = new TChordButtonGrpPanel(screen.bottomPanel, &messageBundle);
    place(screen.chordButtonRow, 443);
    // The same sum for the chord row: with the mode buttons starting at 800, it may be at most 800
    // - 443 - 5 - 100 = 252 wide.
    const int chordsRight = screen.chordButtonRow->x() + screen.chordButtonRow->GetPanelWidth() + BUTTON_GAP;
    screen.howToChordsButton =
        PlaceHowToButton(screen.bottomPanel, chordsRight, 19, "how to chords", &howToChordListener);
    screen.chordsHelpButton =
        PlaceHelpButton(screen.bottomPanel, chordsRight + HOW_TO_WIDTH + BUTTON_GAP, 17, &chordEditorHelpListener);

    auto makeModeButton = [this](const TGlyphRect& glyph, int left, const char* hintKey) {
        auto* button = new TRealButton(screen.bottomPanel, glyph, 0, true);
        button->setGeometry(left, 18, 100, 21);
        button->setToolTip(QString::fromStdString(messageBundle.GetText(hintKey)));
        button->listener = &switchModeListener;
        button->show();
        return button;
    };
    screen.simpleModeButton = makeModeButton(GLYPH_TOOL_PANEL[2], 800, "simple mode");
    screen.advancedModeButton = makeModeButton(GLYPH_TOOL_PANEL[3], 903, "advanced mode");
    // Only the button of the configured mode is set down, so the pair shows the stored choice from
    // the start.
    if (config.IsAdvancedMode())
        screen.advancedModeButton->SetDown(true);
    else
        screen.simpleModeButton->SetDown(true);
}

void TMainWindow::CreateEffectPanels()
{
    screen.tabBarPanel = CreateFacePanel(AREA_LEFT, TAB_BAR_TOP, AREA_WIDTH, BAR_HEIGHT);
    // The panels go onto the client and their tabs onto the tab bar, which is why the tab bar is
    // made first. The result holders that come back are handed to canvases.
    canvases.SetResultHolders(parts.CreateEffectPanels(screen.client, screen.tabBarPanel, this, &scheme));
}

void TMainWindow::BuildChooserTabBar()
{
    // Tabs 0 to 6 are seven, so the last one has no partner in its pair. The x that comes back is
    // where the how-to button goes.
    int x = parts.LayOutTabPairs(0, 6, 6);
    screen.howToSimpleWayButton =
        PlaceHowToButton(screen.tabBarPanel, x, 18, "how to simple way", &howToSimpleWayListener);
    screen.simpleWaysHelpButton =
        PlaceHelpButton(screen.tabBarPanel, x + HOW_TO_WIDTH + BUTTON_GAP, 16, &simpleWaysHelpListener);
    // The second group starts 70 + 5 + 25 + 60 = 160 pixels after the first one ends. Without tabs
    // the first call gives back 6, so the how-to button stands at 6, its help button at 81 and
    // this group at 166.
    x = parts.LayOutTabPairs(7, 12, x + HOW_TO_WIDTH + BUTTON_GAP + HELP_SIZE + 60);
    screen.howToRelWayButton = PlaceHowToButton(screen.tabBarPanel, x, 18, "how to rel way", &howToRelWayListener);
    screen.relWaysHelpButton =
        PlaceHelpButton(screen.tabBarPanel, x + HOW_TO_WIDTH + BUTTON_GAP, 16, &relWaysHelpListener);
}

void TMainWindow::CreateNavigationTree()
{
    BuildChooserTabBar();
    screen.navigationTree = new TNavigationTree(screen.client, &messageBundle);
    screen.navigationTree->setGeometry(AREA_LEFT, STRIP_TOP, TREE_WIDTH, TREE_HEIGHT);
    screen.navigationTree->show();
    // The tree is made before the period, because RebuildPeriodPanel uses the tree and the button
    // rows without checking for null.
    BuildDefaultPeriod();
}

void TMainWindow::BuildPeriod(const std::vector<int>& phrasesPerSentence, const std::vector<int>& motivesPerPhrase,
                              const std::vector<std::int8_t>& phraseLetters, const TDocumentHeader& header)
{
    // Nothing may play into the sentences about to go; the strip shows them
    // until the period change shows the new ones.
    if (periodPanel)
        motivePlayer.DetachListenersAndStop();
    decltype(periodData.sentences) shown;
    // The swap leaves periodData empty for the new sentences, while the old ones live on in this
    // local until the function returns, which is after NotifyChanged. Clearing the list instead
    // would leave the strip pointing at deleted motives.
    shown.swap(periodData.sentences);
    // The structure reads the three lists as the New dialog lays them out.
    const TRawPeriodData structure(phrasesPerSentence, motivesPerPhrase,
                                   std::vector<std::uint8_t>(phraseLetters.begin(), phraseLetters.end()),
                                   &messageBundle);
    for (const std::vector<TRawPhrase>& phrases : structure.sentences) {
        TSentenceData sentence;
        // Every phrase gets the same key, measure and upbeat from the header; only the motive
        // count and the letter differ.
        for (const TRawPhrase& phrase : phrases)
            sentence.phrases.emplace_back(phrase.motiveCount, static_cast<std::int8_t>(phrase.letter), header.key,
                                          header.measure, header.upbeat);
        periodData.sentences.push_back(sentence);
    }
    periodData.Header() = header;
    periodData.NotifyTempoChanged();
    periodData.SetTitle(DEFAULT_TITLE);
    // Comes last so that whoever hears it finds sentences, header and title complete, and while
    // the old sentences still exist.
    periodData.NotifyChanged();
}

void TMainWindow::BuildDefaultPeriod()
{
    // Two sentences of two phrases make four phrases, so the second and third lists have four
    // entries each. With two motives in each phrase the period has 4 * 2 = 8 motives.
    BuildPeriod({2, 2}, {2, 2, 2, 2}, {5, 6, 10, 11}, {TKey(-2, true), TMeasure(2, 120), 60, 100});
}

void TMainWindow::RemovePeriodPanel()
{
    // The controls beside the strip forget it before it goes.
    if (screen.navigationTree != nullptr)
        screen.navigationTree->SetListener(nullptr);
    // One check covers all three rows, since BuildBottomToolPanel makes them together. The null
    // checks let this run even when the controls were not built.
    if (screen.notesButtonRow != nullptr) {
        screen.notesButtonRow->SetListener(nullptr);
        screen.rhythmButtonRow->SetListener(nullptr);
        screen.chordButtonRow->SetListener(nullptr);
    }
    // SetStrip was given a plain pointer to the strip, so it is cleared before the reset deletes
    // the object.
    canvases.SetStrip(nullptr);
    periodPanel.reset();
}

void TMainWindow::RebuildPeriodPanel()
{
    if (periodPanel) {
        // The player's listeners may be cells about to go or to show other
        // motives.
        motivePlayer.DetachListenersAndStop();
        periodPanel->ShowPeriod(&periodData);
    } else {
        // The strip gets a pointer to the window's own periodData, so later rebuilds can reuse the
        // strip and only call ShowPeriod.
        periodPanel = parts.CreatePeriodStrip(screen.client, this, &periodData);
        if (!periodPanel) {
            // Without a strip the tree is rebuilt with no outline and nothing is connected; the
            // window goes on without that part.
            screen.navigationTree->Rebuild(nullptr);
            return;
        }
        if (QWidget* control = periodPanel->GetControl(); control != nullptr) {
            // Position and width are imposed, but the height is the one the control chose itself.
            control->setGeometry(STRIP_LEFT, STRIP_TOP, STRIP_WIDTH, control->height());
            control->show();
        }
    }
    // From here on both paths join: a strip that was kept is connected again just like a new one.
    // The modes come last because pressing a button has to reach the listeners set here.
    canvases.SetStrip(periodPanel.get());
    periodPanel->SetScrollerListener(this);
    screen.navigationTree->Rebuild(periodPanel->GetOutline());
    screen.navigationTree->SetListener(periodPanel->GetTreeListener());
    screen.notesButtonRow->SetListener(periodPanel->GetNotesListener());
    screen.rhythmButtonRow->SetListener(periodPanel->GetRhythmListener());
    screen.chordButtonRow->SetListener(periodPanel->GetChordListener());
    RestoreEditingModes();
}

void TMainWindow::RestoreEditingModes()
{
    // A row whose button is down already reports nothing when pressed, yet
    // the new strip's canvases must hear the mode the row shows.
    const auto wasDown = [](TButtonGroupPanel* row, int index) { return row->GetButtons()[index]->IsDown(); };
    // The states are read before any button is pressed, because afterwards all three would be
    // down. If note button 3 was down, SelectButton(3) reports nothing and the listener is called
    // by hand below; if button 1 was down, SelectButton(3) reports the change itself and the extra
    // call is skipped.
    const bool noteDown = wasDown(screen.notesButtonRow, FIRST_NOTE_MODE);
    const bool rhythmDown = wasDown(screen.rhythmButtonRow, FIRST_RHYTHM_MODE);
    const bool chordDown = wasDown(screen.chordButtonRow, FIRST_CHORD_MODE);
    screen.notesButtonRow->SelectButton(FIRST_NOTE_MODE);
    screen.rhythmButtonRow->SelectButton(FIRST_RHYTHM_MODE);
    screen.chordButtonRow->SelectButton(FIRST_CHORD_MODE);
    // The strip may give no listener for a row, so each is checked before the direct call.
    if (noteDown && periodPanel->GetNotesListener() != nullptr)
        periodPanel->GetNotesListener()->HandleNoteModeChosen(FIRST_NOTE_MODE);
    if (rhythmDown && periodPanel->GetRhythmListener() != nullptr)
        periodPanel->GetRhythmListener()->HandleRhythmModeChosen(FIRST_RHYTHM_MODE);
    if (chordDown && periodPanel->GetChordListener() != nullptr)
        periodPanel->GetChordListener()->HandleChordModeChosen(FIRST_CHORD_MODE);
}
