/*
 * Builds the form on which key, upbeat, tempo, meter and the structure of a period are chosen, and
 * gives the choices out through getters. The period lives in structure, not in the widgets: a
 * handler passes the user's action to structure, and the change methods, for which the dialog
 * registers as listener, redraw lists, buttons and text from it. The tables of templates, letter
 * schemes, meters and letters run parallel to the rows of their boxes, so a row number serves as
 * the table index. Randomize fills the same state without the user.
 */
#include "shell/newdialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "forms/formlook.h"
#include "forms/listbox.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "platform/random.h"
#include "services/services.h"
#include "views/keypanel.h"
#include "views/temppanel.h"
#include "views/zataktpanel.h"

namespace {

// The layout is in fixed pixels: the groups end at 5 + 680 = 685, five short of the width, and the
// bottom buttons at 574 + 25 = 599, nine short of the height.
constexpr int CLIENT_WIDTH = 690;
constexpr int CLIENT_HEIGHT = 608;
constexpr int BUTTON_WIDTH = 75;
constexpr int BUTTON_HEIGHT = 25;
constexpr int COMBO_HEIGHT = 21;
// Where a panel sits inside its group: below the caption, clear of the frame.
constexpr int PANEL_LEFT = 9;
constexpr int PANEL_TOP = 18;
// Bounds the rows of the motive count list as well as the counts that Randomize draws.
constexpr int MAX_MOTIVES_PER_PHRASE = 4;
// The codes from 5 to 15 give the letter list 11 rows.
constexpr std::uint8_t FIRST_LETTER = 5; // "A"
constexpr std::uint8_t LAST_LETTER = 15; // "A2"
// A row number counted from 0, so the fourth scheme made in MakeLetterSchemes; it must stay below
// the number of schemes.
constexpr int DEFAULT_LETTER_SCHEME = 3;

// A group box whose caption sits in the frame's top line, so that controls
// laid out 18 pixels below the group's top are inside the frame.
class TCaptionedGroup : public QGroupBox
{
public:
    TCaptionedGroup(const char* caption, QWidget* parent) : QGroupBox(caption, parent) {}

protected:
    // Replaces the style's own drawing: a dark and a light rectangle, one pixel apart, make an
    // etched frame, and the caption is painted over its top line.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // Half the text height puts the line behind the middle of the caption: a height of 15
        // gives 7.
        const int lineY = metrics.height() / 2;
        painter.setPen(palette().color(QPalette::Mid));
        // drawRect covers one pixel more than the size it is given, so this outline ends at width
        // - 2 and height - 2, and the light one, shifted by one, on the last pixel of the widget.
        painter.drawRect(0, lineY, width() - 2, height() - lineY - 2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(1, lineY + 1, width() - 2, height() - lineY - 2);
        // Four pixels wider than the text, which is centred in it, so two stay free on each side.
        const QRect captionArea(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        // Has to follow the rectangles, since it wipes out the piece of line behind the caption.
        painter.fillRect(captionArea, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(captionArea, Qt::AlignCenter, title());
    }
};

// As with the other makers here, the Qt parent owns the result and deletes it.
QGroupBox* MakeGroup(QWidget* parent, const char* caption, int left, int top, int width, int height)
{
    auto* group = new TCaptionedGroup(caption, parent);
    group->setGeometry(left, top, width, height);
    return group;
}

QPushButton* MakeButton(QWidget* parent, const char* caption, int left, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, BUTTON_WIDTH, BUTTON_HEIGHT);
    // A push button in a QDialog is otherwise auto-default, and Enter would press whichever has
    // the focus. This way Enter stays with OK, which CreateControls makes the default.
    button->setAutoDefault(false);
    return button;
}

// A drop-down list: typed keys choose an item, none is typed in.
QComboBox* MakeCombo(QWidget* parent, int left, int top, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setGeometry(left, top, width, COMBO_HEIGHT);
    combo->setEditable(false);
    return combo;
}

QLabel* MakeLabel(QWidget* parent, const char* caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    // No layout sizes the label, so it takes its size from its text here.
    label->adjustSize();
    return label;
}

TListBox* MakeList(QWidget* parent, int left, int top, int width, int height)
{
    auto* list = new TListBox(parent);
    list->setGeometry(left, top, width, height);
    return list;
}

} // namespace

// Members are built in the order of their declaration, so bundle has to be declared ahead of
// structure, which is built from it.
TNewDialog::TNewDialog(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, bool manualWasVisible)
    : QDialog(owner),
      service(service),
      actions(actions),
      bundle(service->GetMessageBundle()),
      structure(bundle),
      manualWasVisible(manualWasVisible)
{
    setObjectName("NewDialog");
    SetUpFixedDialog(this, nullptr, CLIENT_WIDTH, CLIENT_HEIGHT, "New Dialog");
    // The order matters from here on: the panels need the groups as parents, and the boxes are
    // filled from tables that must exist by then.
    CreateControls();
    CreatePanels();
    FillMotiveCounts();
    FillPhraseLetters();
    MakeTemplates();
    MakeLetterSchemes();
    MakeMeters();
    FillTemplatesBox();
    FillMeasureBox();
    FillLetterSchemesBox();
    // Registered once all widgets and tables are ready, because the change methods use them.
    structure.listener = this;
    // Called by hand to show the structure as it was built, before any change has been reported.
    PeriodChanged();
}

TNewDialog::~TNewDialog() = default;

// Positions are relative to the parent, so controls inside a group count from its corner and not
// from the dialog's.
void TNewDialog::CreateControls()
{
    keyPanelBase = MakeGroup(this, "Key Signature:", 5, 5, 134, 118);
    motiveTypeBase = MakeGroup(this, "Motive Type:", 144, 5, 185, 118);
    tempBase = MakeGroup(this, "Temp:", 334, 5, 183, 118);
    GroupBox4 = MakeGroup(this, "Meter:", 522, 5, 163, 118);
    // Only four meters exist: a plain list, like the others.
    measureBox = MakeCombo(GroupBox4, 9, 18, 145);
    GroupBox7 = MakeGroup(this, "Letter Schemes:", 5, 129, 294, 48);
    letterSchemesBox = MakeCombo(GroupBox7, 9, 18, 272);
    // Belongs to the dialog, beside the group: 152 + 25 = 177 is also the lower edge of the group,
    // 129 + 48.
    applyLetterSchemeButton = MakeButton(this, "Apply", 306, 152);
    GroupBox6 = MakeGroup(this, "Period Structure Templates:", 5, 183, 680, 48);
    templatesBox = MakeCombo(GroupBox6, 9, 18, 662);
    GroupBox5 = MakeGroup(this, "Period Structure:", 5, 237, 680, 326);
    Label1 = MakeLabel(GroupBox5, "Sentences:", 9, 16);
    sentenceList = MakeList(GroupBox5, 9, 34, 240, 255);
    addSentenceButton = MakeButton(GroupBox5, "Add", 257, 34);
    deleteSentenceButton = MakeButton(GroupBox5, "Delete", 257, 64);
    moveSentenceUpButton = MakeButton(GroupBox5, "Move Up", 257, 94);
    moveSentenceDownButton = MakeButton(GroupBox5, "Move Down", 257, 124);
    Label2 = MakeLabel(GroupBox5, "Phrases:", 343, 16);
    phraseList = MakeList(GroupBox5, 343, 34, 241, 255);
    addPhraseButton = MakeButton(GroupBox5, "Add", 591, 34);
    deletePhraseButton = MakeButton(GroupBox5, "Delete", 591, 64);
    movePhraseUpButton = MakeButton(GroupBox5, "Move Up", 591, 94);
    movePhraseDownButton = MakeButton(GroupBox5, "Move Down", 591, 124);
    motiveCountLabel = MakeLabel(GroupBox5, "Motive Count:", 591, 152);
    motiveCountList = MakeCombo(GroupBox5, 591, 168, 75);
    phraseLetterLabel = MakeLabel(GroupBox5, "Phrase Letter:", 591, 192);
    phraseLetterList = MakeCombo(GroupBox5, 591, 208, 75);
    Label5 = new QLabel("Period Structure:", GroupBox5);
    // The width reaches from the label's left edge at 8 to two pixels before the field at 96,
    // which makes 86.
    PlaceLabel(Label5, 8, 299, 96 - 8 - 2);
    periodStructureEdit = new QLineEdit(GroupBox5);
    periodStructureEdit->setGeometry(96, 296, 570, 21);
    // The text is derived from structure, so it can be selected and copied but not edited.
    periodStructureEdit->setReadOnly(true);
    okButton = MakeButton(this, "OK", 266, 574);
    okButton->setDefault(true);
    cancelButton = MakeButton(this, "Cancel", 348, 574);
    helpBtn = MakeButton(this, "Help", 610, 574);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    // activated is sent for a choice by the user, even of the same row, and not for
    // setCurrentIndex. The dialog can therefore set its boxes from structure without running these
    // handlers again.
    connect(measureBox, &QComboBox::activated, this, [this] { measureBoxChange(); });
    connect(templatesBox, &QComboBox::activated, this, [this] { templatesBoxChange(); });
    connect(letterSchemesBox, &QComboBox::activated, this, [this] { letterSchemesBoxChange(); });
    connect(applyLetterSchemeButton, &QPushButton::clicked, this, [this] { applyLetterSchemeButtonClick(); });
    sentenceList->onClick = [this] { sentenceListClick(); };
    phraseList->onClick = [this] { phraseListClick(); };
    connect(motiveCountList, &QComboBox::activated, this, [this] { motiveCountListChange(); });
    connect(phraseLetterList, &QComboBox::activated, this, [this] { phraseLetterListChange(); });
    connect(addSentenceButton, &QPushButton::clicked, this, [this] { addSentenceButtonClick(); });
    connect(deleteSentenceButton, &QPushButton::clicked, this, [this] { deleteSentenceButtonClick(); });
    connect(moveSentenceUpButton, &QPushButton::clicked, this, [this] { moveSentenceUpButtonClick(); });
    connect(moveSentenceDownButton, &QPushButton::clicked, this, [this] { moveSentenceDownButtonClick(); });
    connect(addPhraseButton, &QPushButton::clicked, this, [this] { addPhraseButtonClick(); });
    connect(deletePhraseButton, &QPushButton::clicked, this, [this] { deletePhraseButtonClick(); });
    connect(movePhraseUpButton, &QPushButton::clicked, this, [this] { movePhraseUpButtonClick(); });
    connect(movePhraseDownButton, &QPushButton::clicked, this, [this] { movePhraseDownButtonClick(); });
}

void TNewDialog::CreatePanels()
{
    keyPanel = new TKeyPanel(keyPanelBase, service);
    keyPanel->setGeometry(PANEL_LEFT, PANEL_TOP, TKeyPanel::GetPanelWidth(), TKeyPanel::GetPanelHeight());
    keyPanel->FillModeNames();
    // The same meter as the first one in MakeMeters, which FillMeasureBox selects, so panel and
    // box agree from the start. Change the two together.
    zataktPanel = new TZataktPanel(motiveTypeBase, TMeasure(2, QUARTER), service);
    zataktPanel->setGeometry(PANEL_LEFT, PANEL_TOP, TZataktPanel::GetPanelWidth(), TZataktPanel::GetPanelHeight());
    zataktPanel->FillMotiveTypes();
    tempPanel = new TTempPanel(tempBase, service);
    tempPanel->setGeometry(PANEL_LEFT, PANEL_TOP, TTempPanel::GetPanelWidth(), TTempPanel::GetPanelHeight());
    tempPanel->FillTempoNames();
}

void TNewDialog::FillMotiveCounts()
{
    // Row 0 stands for one motive; UpdatePhraseControls and motiveCountListChange convert by that
    // difference of one.
    for (int count = 1; count <= MAX_MOTIVES_PER_PHRASE; ++count)
        motiveCountList->addItem(QString::fromStdString(IntToText(count)));
}

void TNewDialog::FillPhraseLetters()
{
    for (std::uint8_t code = FIRST_LETTER; code <= LAST_LETTER; ++code) {
        phraseLetterList->addItem(QString::fromStdString(SuffixToLabel(static_cast<std::int8_t>(code))));
        // Keeps the code of each row: row 0 holds 5 and row 10 holds 15.
        letterCodes.push_back(code);
    }
}

// The first list gives the phrases of each sentence, the second the motives of each phrase,
// running on across the sentences, so its length is the sum of the first. {2, 2} with {3, 2, 2, 3}
// is a sentence with phrases of 3 and 2 motives, then one with 2 and 3.
void TNewDialog::MakeTemplates()
{
    templates.emplace_back(std::vector<int>{2, 2}, std::vector<int>{2, 2, 2, 2}, bundle);
    templates.emplace_back(std::vector<int>{2, 2}, std::vector<int>{4, 4, 4, 4}, bundle);
    templates.emplace_back(std::vector<int>{2, 2}, std::vector<int>{3, 2, 2, 3}, bundle);
    templates.emplace_back(std::vector<int>{3, 3}, std::vector<int>{3, 2, 3, 3, 2, 3}, bundle);
    templates.emplace_back(std::vector<int>{2}, std::vector<int>{2, 2}, bundle);
    templates.emplace_back(std::vector<int>{2}, std::vector<int>{4, 4}, bundle);
    templates.emplace_back(std::vector<int>{3}, std::vector<int>{3, 2, 3}, bundle);
}

// The codes lie between FIRST_LETTER and LAST_LETTER, so that FindLetterIndex has a row for each.
void TNewDialog::MakeLetterSchemes()
{
    letterSchemes.emplace_back(std::vector<std::uint8_t>{5, 10, 15, 6});
    letterSchemes.emplace_back(std::vector<std::uint8_t>{5, 6, 5, 6});
    letterSchemes.emplace_back(std::vector<std::uint8_t>{5, 6, 7, 11});
    letterSchemes.emplace_back(std::vector<std::uint8_t>{5, 6, 11, 10});
    letterSchemes.emplace_back(std::vector<std::uint8_t>{5, 6, 11, 7});
}

void TNewDialog::MakeMeters()
{
    // The order is that of the rows in measureBox, and the first entry is also the fallback of
    // GetMeasure.
    meters = {TMeasure(2, QUARTER), TMeasure(3, QUARTER), TMeasure(2, EIGHTH), TMeasure(3, EIGHTH)};
}

void TNewDialog::FillTemplatesBox()
{
    for (const TRawPeriodData& item : templates)
        templatesBox->addItem(QString::fromStdString(item.StructureText()));
    // Only selects the row; the template is not applied until the user picks one.
    templatesBox->setCurrentIndex(0);
}

void TNewDialog::FillMeasureBox()
{
    for (const TMeasure& meter : meters) {
        // The table holds quarters and eighths alone, giving 2/4, 3/4, 2/8 and 3/8. A meter with
        // another beat value would need its own text here.
        const char* noteValue = meter.beatValue == EIGHTH ? "8" : "4";
        measureBox->addItem(QString::fromStdString(IntToText(meter.beats) + "/" + noteValue));
    }
    measureBox->setCurrentIndex(0);
}

void TNewDialog::FillLetterSchemesBox()
{
    for (const TRawLetterScheme& scheme : letterSchemes)
        letterSchemesBox->addItem(QString::fromStdString(scheme.Text()));
    letterSchemesBox->setCurrentIndex(DEFAULT_LETTER_SCHEME);
}

TKey TNewDialog::GetKey() const
{
    return keyPanel->GetKey();
}

TMeasure TNewDialog::GetMeasure() const
{
    const int item = measureBox->currentIndex();
    // Without a selected row, at -1, the first meter is given, so the caller gets a usable one in
    // any case.
    return meters[item >= 0 && item < static_cast<int>(meters.size()) ? item : 0];
}

int TNewDialog::GetTempo() const
{
    return tempPanel->GetTempo();
}

DURATION TNewDialog::GetUpbeatDuration() const
{
    return zataktPanel->GetUpbeatDuration();
}

// This and the next two getters read structure directly, as the lists on the form show just one
// sentence's phrases at a time.
std::vector<int> TNewDialog::GetPhraseCounts() const
{
    return structure.GetPhraseCounts();
}

std::vector<int> TNewDialog::GetMotiveCounts() const
{
    return structure.GetMotiveCounts();
}

std::vector<char> TNewDialog::GetPhraseLetters() const
{
    return structure.GetPhraseLetters();
}

void TNewDialog::Randomize()
{
    keyPanel->SetRandomKey();
    tempPanel->SetRandomTempo();
    const int meter = Random() % static_cast<int>(meters.size());
    // This does not run measureBoxChange, so the panel is told the meter separately on the next
    // line.
    measureBox->setCurrentIndex(meter);
    zataktPanel->SetMeasure(meters[meter]);
    // Drawn after SetMeasure, so that the panel already has the new meter.
    zataktPanel->SetRandomUpbeat();

    std::vector<int> phraseCounts;
    std::vector<int> motiveCounts;
    std::vector<std::uint8_t> letters;
    // One or two sentences, each with one to three phrases of one to four motives, so at most 2 *
    // 3 * 4 = 24 motives. The table lookups rely on Random giving no negative number.
    const int sentenceCount = Random() % 2 + 1;
    for (int i = 0; i < sentenceCount; ++i) {
        const int phraseCount = Random() % 3 + 1;
        phraseCounts.push_back(phraseCount);
        for (int j = 0; j < phraseCount; ++j) {
            motiveCounts.push_back(Random() % MAX_MOTIVES_PER_PHRASE + 1);
            // One letter and one motive count are added for each phrase, which keeps the two lists
            // equally long.
            letters.push_back(letterCodes[Random() % static_cast<int>(letterCodes.size())]);
        }
    }
    structure.Assign(TRawPeriodData(phraseCounts, motiveCounts, letters, bundle));
    // The sentence comes first, since a phrase is selected within it. Both rows exist, because
    // each count drawn is at least 1.
    structure.SelectSentence(0);
    structure.SelectPhrase(0);
}

// The full redraw, for a change in the sentences themselves; PhrasesChanged and PhraseSelected
// redraw less.
void TNewDialog::PeriodChanged()
{
    FillSentenceList();
    FillPhraseList();
    UpdatePhraseControls();
    UpdateSentenceButtons();
    ShowStructureText();
}

// Leaves the sentence list as it is and redraws what depends on the selected sentence.
void TNewDialog::PhrasesChanged()
{
    FillPhraseList();
    UpdatePhraseControls();
    UpdateSentenceButtons();
    ShowStructureText();
}

void TNewDialog::SentenceSelected()
{
    // The row is set from structure, so a selection made in code, as in Randomize, shows as well.
    sentenceList->SelectRow(structure.selectedSentence);
    PhrasesChanged();
}

void TNewDialog::PhraseSelected()
{
    // The phrase texts stay as they are, so moving the row is enough and the list is not filled
    // again.
    phraseList->SelectRow(structure.selectedPhrase);
    UpdatePhraseControls();
    ShowStructureText();
}

void TNewDialog::FillSentenceList()
{
    sentenceList->clear();
    const std::string sentenceText = bundle->GetText("sentence");
    // The captions count from 1 while the selection counts from 0: row 0 ends in "-1".
    for (std::size_t n = 1; n <= structure.sentences.size(); ++n)
        sentenceList->addItem(QString::fromStdString(sentenceText + "-" + IntToText(static_cast<int>(n))));
    // Clearing the list has dropped its selection, which is restored from structure.
    sentenceList->SelectRow(structure.selectedSentence);
}

void TNewDialog::FillPhraseList()
{
    phraseList->clear();
    const int sentence = structure.selectedSentence;
    // Without a valid sentence the list stays empty, as it was cleared just before.
    if (sentence < 0 || sentence >= static_cast<int>(structure.sentences.size()))
        return;
    for (const TRawPhrase& phrase : structure.sentences[sentence])
        phraseList->addItem(QString::fromStdString(phrase.Text()));
    phraseList->SelectRow(structure.selectedPhrase);
}

void TNewDialog::UpdateSentenceButtons()
{
    const int selected = structure.selectedSentence;
    const int count = static_cast<int>(structure.sentences.size());
    // The last remaining sentence cannot be deleted. With three sentences and the first selected,
    // Delete and Move Down are on and Move Up is off.
    deleteSentenceButton->setEnabled(selected != -1 && count > 1);
    moveSentenceUpButton->setEnabled(selected > 0);
    moveSentenceDownButton->setEnabled(selected >= 0 && selected < count - 1);
    // Adding depends on the number of sentences alone, not on a selection.
    addSentenceButton->setEnabled(count < MaxSentences);
}

void TNewDialog::UpdatePhraseControls()
{
    const int sentence = structure.selectedSentence;
    const int selected = structure.selectedPhrase;
    const bool hasSentence = sentence >= 0 && sentence < static_cast<int>(structure.sentences.size());
    // With no phrase to act on, the buttons go off and the count and letter boxes are hidden;
    // returning here also keeps -1 from being used as an index below.
    if (!hasSentence || selected == -1) {
        deletePhraseButton->setEnabled(false);
        movePhraseUpButton->setEnabled(false);
        movePhraseDownButton->setEnabled(false);
        ShowPhraseControls(false);
        return;
    }
    const std::vector<TRawPhrase>& phrases = structure.sentences[sentence];
    const int count = static_cast<int>(phrases.size());
    // Relies on the selected phrase being a row of the selected sentence, which is not checked
    // again here.
    const TRawPhrase& phrase = phrases[selected];
    ShowPhraseControls(true);
    movePhraseUpButton->setEnabled(selected != 0);
    deletePhraseButton->setEnabled(count > 1);
    movePhraseDownButton->setEnabled(selected != count - 1);
    const bool listedCount = phrase.motiveCount >= 1 && phrase.motiveCount <= MAX_MOTIVES_PER_PHRASE;
    // Three motives select row 2. A count outside 1 to 4 has no row, and -1 leaves the box blank
    // instead of showing a wrong number.
    motiveCountList->setCurrentIndex(listedCount ? phrase.motiveCount - 1 : -1);
    phraseLetterList->setCurrentIndex(FindLetterIndex(phrase.letter));
    addPhraseButton->setEnabled(count < MaxPhrasesPerSentence);
}

void TNewDialog::ShowPhraseControls(bool visible)
{
    motiveCountLabel->setVisible(visible);
    motiveCountList->setVisible(visible);
    phraseLetterLabel->setVisible(visible);
    phraseLetterList->setVisible(visible);
}

void TNewDialog::ShowStructureText()
{
    periodStructureEdit->setText(QString::fromStdString(structure.StructureText()));
    // setText leaves the cursor at the end; moving it back shows the beginning of a text longer
    // than the field.
    periodStructureEdit->setCursorPosition(0);
}

// Gives the row of a letter code, such as 5 for code 10, or -1 for a code not listed, which blanks
// the box.
int TNewDialog::FindLetterIndex(std::uint8_t code) const
{
    for (std::size_t i = 0; i < letterCodes.size(); ++i)
        if (letterCodes[i] == code)
            return static_cast<int>(i);
    return -1;
}

void TNewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TNewDialog::FormShow()
{
    // The flag is what the caller passed to the constructor, so it tells of the time before the
    // dialog existed.
    if (manualWasVisible)
        actions->ReshowManual();
}

void TNewDialog::helpBtnClick()
{
    actions->ShowManualTopic("new_dialog");
}

void TNewDialog::measureBoxChange()
{
    const int item = measureBox->currentIndex();
    if (item >= 0 && item < static_cast<int>(meters.size()))
        zataktPanel->SetMeasure(meters[item]);
}

void TNewDialog::templatesBoxChange()
{
    const int item = templatesBox->currentIndex();
    if (item < 0 || item >= static_cast<int>(templates.size()))
        return;
    // The templates are made without letters, so after the first phrase is selected the scheme now
    // chosen in the box is applied to the new phrases.
    structure.Assign(templates[item]);
    structure.SelectSentence(0);
    structure.SelectPhrase(0);
    applyLetterSchemeButtonClick();
}

void TNewDialog::letterSchemesBoxChange()
{
    const int item = letterSchemesBox->currentIndex();
    if (item >= 0 && item < static_cast<int>(letterSchemes.size()))
        structure.ApplyLetterScheme(letterSchemes[item]);
}

void TNewDialog::applyLetterSchemeButtonClick()
{
    // Applies the chosen scheme again, for instance over letters changed by hand;
    // templatesBoxChange uses it too.
    letterSchemesBoxChange();
}

void TNewDialog::sentenceListClick()
{
    const int row = sentenceList->SelectedRow();
    // A click that leaves no row selected changes nothing in structure; the list goes back to the
    // row structure has.
    if (row < 0) {
        sentenceList->SelectRow(structure.selectedSentence);
        return;
    }
    structure.SelectSentence(row);
}

void TNewDialog::phraseListClick()
{
    const int row = phraseList->SelectedRow();
    // As in sentenceListClick, the selection in structure wins over an empty one in the list.
    if (row < 0) {
        phraseList->SelectRow(structure.selectedPhrase);
        return;
    }
    structure.SelectPhrase(row);
}

void TNewDialog::motiveCountListChange()
{
    const int item = motiveCountList->currentIndex();
    // Row 2 gives three motives, the reverse of the step in UpdatePhraseControls.
    if (item >= 0)
        structure.SetMotiveCount(item + 1);
}

void TNewDialog::phraseLetterListChange()
{
    const int item = phraseLetterList->currentIndex();
    // The row is turned into its code through the table that FillPhraseLetters filled along with
    // the box.
    if (item >= 0 && item < static_cast<int>(letterCodes.size()))
        structure.SetPhraseLetter(letterCodes[item]);
}

void TNewDialog::addSentenceButtonClick()
{
    // No row is passed here or in the handlers below: structure works on its own selection.
    // UpdateSentenceButtons turns this button off at MaxSentences.
    structure.AddSentence();
}

void TNewDialog::deleteSentenceButtonClick()
{
    structure.DeleteSentence();
}

void TNewDialog::moveSentenceUpButtonClick()
{
    // Reached only with a sentence above the selected one, as the button is off for the first row.
    structure.MoveSentenceUp();
}

void TNewDialog::moveSentenceDownButtonClick()
{
    structure.MoveSentenceDown();
}

void TNewDialog::addPhraseButtonClick()
{
    structure.AddPhrase();
}

void TNewDialog::deletePhraseButtonClick()
{
    // The button is off while the sentence has a single phrase, so this does not empty a sentence
    // from the form.
    structure.DeletePhrase();
}

void TNewDialog::movePhraseUpButtonClick()
{
    structure.MovePhraseUp();
}

void TNewDialog::movePhraseDownButtonClick()
{
    // The button is off on the last phrase, so there is one below to change places with.
    structure.MovePhraseDown();
}
