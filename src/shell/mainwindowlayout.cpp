#include <QFrame>
#include <QLabel>

#include "model/commonconsts.h"
#include "shell/mainwindow.h"

// The places of the main screen's controls, and the building of periods.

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
