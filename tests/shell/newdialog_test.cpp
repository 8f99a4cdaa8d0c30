/*
 * Drives the dialog for a new period through synthesized keys and clicks and checks what its
 * lists, buttons and getters report afterwards. The fixture builds a new dialog over service
 * doubles for each test, and small helpers turn "choose item 3" or "click row 1" into the events a
 * user would cause. Changes go in through the controls or through the random filling, and come out
 * twice: as widget texts and as the counts and letters of the getters. Phrase counts have one
 * entry per sentence, while motive counts and letters run flat over the phrases of the whole
 * period. Several tests start from the default structure of two sentences with two phrases each.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "forms/listbox.h"
#include "model/messagebundle.h"
#include "platform/random.h"
#include "shell/newdialog.h"
#include "support/deliveredinput.h"
#include "support/glyphsheet.h"
#include "support/screenshot.h"
#include "support/service_doubles.h"
#include "views/keypanel.h"
#include "views/resources.h"
#include "views/temppanel.h"
#include "views/zataktpanel.h"

namespace {

// Sends both events straight to the widget, so the handlers have run when the call returns, and
// neither focus nor a shown window is needed. The events live on the stack because sendEvent takes
// no ownership.
void PressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The position is in the widget's own coordinates. The button that caused the event is the left
// one both times, but the set of buttons still held is empty on release, as Qt reports it for a
// real mouse.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint position)
{
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget)
{
    SendMouse(widget, QEvent::MouseButtonPress, widget->rect().center());
    SendMouse(widget, QEvent::MouseButtonRelease, widget->rect().center());
}

// An item view gets its mouse events on the viewport, and visualItemRect answers in the viewport's
// coordinates, so both must use it rather than the list itself. The row must exist.
void ClickRow(TListBox* list, int row)
{
    const QPoint middle = list->visualItemRect(list->item(row)).center();
    SendMouse(list->viewport(), QEvent::MouseButtonPress, middle);
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, middle);
}

// Chooses the item with the arrow keys, as a user would, from the first
// item down; a list that acts on every item passed ends on the chosen one.
void ChooseItem(QComboBox* combo, int item)
{
    // As many steps up as there are items reach the first one from any selected item, since the
    // box does not wrap around. For item 3 of 4 that makes four steps up, then three down.
    for (int i = 0; i < combo->count(); ++i)
        PressKey(combo, Qt::Key_Up);
    for (int i = 0; i < item; ++i)
        PressKey(combo, Qt::Key_Down);
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // the wrong item chosen.
    ASSERT_EQ(combo->currentIndex(), item);
}

// Gives the texts in the order shown, so that one comparison covers the number of items, their
// order and their wording. An empty box gives an empty vector.
std::vector<std::string> Items(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

std::vector<std::string> Items(const TListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

// Whether the four buttons beside a list are enabled. The tests fill it by position, so the order
// add, delete, up, down must stay as it is.
struct TButtonStates
{
    bool add;
    bool remove;
    bool up;
    bool down;
    bool operator==(const TButtonStates&) const = default;
};

// Lets a failed comparison print the four states by name. It stands in the same namespace as the
// type, where the test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, const TButtonStates& s)
{
    return out << "add " << s.add << " delete " << s.remove << " up " << s.up << " down " << s.down;
}

class NewDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        service.bundle = &bundle;
        dialog = std::make_unique<TNewDialog>(nullptr, &service, &actions, false);
    }
    // The dialog goes first, so that no control of it is alive when the cached resources are
    // dropped.
    void TearDown() override
    {
        dialog.reset();
        TResourceFactory::ClearCache();
    }

    TButtonStates SentenceButtons() const
    {
        return {dialog->addSentenceButton->isEnabled(), dialog->deleteSentenceButton->isEnabled(),
                dialog->moveSentenceUpButton->isEnabled(), dialog->moveSentenceDownButton->isEnabled()};
    }
    TButtonStates PhraseButtons() const
    {
        return {dialog->addPhraseButton->isEnabled(), dialog->deletePhraseButton->isEnabled(),
                dialog->movePhraseUpButton->isEnabled(), dialog->movePhraseDownButton->isEnabled()};
    }
    std::string StructureText() const { return dialog->periodStructureEdit->text().toStdString(); }

    // The doubles are declared before the dialog, which was given their addresses, and so outlive
    // it even when members are destroyed without TearDown.
    TEngMessageBundle bundle;
    TFakeBaseService service;
    TFakeBaseActionInterface actions;
    std::unique_ptr<TNewDialog> dialog;
};

// The number in brackets is a phrase's motive count. The letters A, B, B1, A1 are those of the
// scheme preselected in the dialog.
const char* const DEFAULT_TEXT =
    "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (PHRASE-B1 (2) + PHRASE-A1 (2)))";

} // namespace

// The first row of two is selected in both lists, hence "up" is off and "down" is on. The dialog
// is shown first because isVisible is false for a control in a hidden window.
TEST_F(NewDialog, AFreshDialogShowsTheDefaultStructure)
{
    dialog->show();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "New Dialog");
    EXPECT_EQ(dialog->size(), QSize(690, 608));
    EXPECT_EQ(Items(dialog->sentenceList), (std::vector<std::string>{"Sentence-1", "Sentence-2"}));
    EXPECT_EQ(dialog->sentenceList->SelectedRow(), 0);
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-A (2)", "Phrase-B (2)"}));
    EXPECT_EQ(dialog->phraseList->SelectedRow(), 0);
    EXPECT_EQ(StructureText(), DEFAULT_TEXT);
    EXPECT_EQ(SentenceButtons(), (TButtonStates{true, true, false, true}));
    EXPECT_EQ(PhraseButtons(), (TButtonStates{true, true, false, true}));
    EXPECT_TRUE(dialog->motiveCountList->isVisible());
    EXPECT_EQ(dialog->motiveCountList->currentText().toStdString(), "2");
    EXPECT_EQ(dialog->phraseLetterList->currentText().toStdString(), "A");
    EXPECT_TRUE(dialog->periodStructureEdit->isReadOnly());
}

// The order of the items matters to the other tests, which choose by index. A letter's code is its
// index in the letter list plus 5: A is 5, E is 9, A1 is 10, B1 is 11 and A2, the last, is 15.
TEST_F(NewDialog, ListsOfChoices)
{
    EXPECT_EQ(Items(dialog->measureBox), (std::vector<std::string>{"2/4", "3/4", "2/8", "3/8"}));
    EXPECT_EQ(dialog->measureBox->currentIndex(), 0);
    EXPECT_EQ(Items(dialog->letterSchemesBox),
              (std::vector<std::string>{"A + A1 + A2 + B", "A + B + A + B", "A + B + C + B1", "A + B + B1 + A1",
                                        "A + B + B1 + C"}));
    EXPECT_EQ(dialog->letterSchemesBox->currentIndex(), 3);
    EXPECT_EQ(dialog->templatesBox->count(), 7);
    EXPECT_EQ(dialog->templatesBox->currentIndex(), 0);
    EXPECT_EQ(dialog->templatesBox->itemText(0).toStdString(),
              "(Sentence-1 (PHRASE-1 (2) + PHRASE-2 (2))) + (Sentence-2 (PHRASE-1 (2) + PHRASE-2 (2)))");
    EXPECT_EQ(dialog->templatesBox->itemText(6).toStdString(),
              "(Sentence-1 (PHRASE-1 (3) + PHRASE-2 (2) + PHRASE-3 (3)))");
    EXPECT_EQ(Items(dialog->motiveCountList), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Items(dialog->phraseLetterList),
              (std::vector<std::string>{"A", "B", "C", "D", "E", "A1", "B1", "C1", "D1", "E1", "A2"}));
}

// Geometry is relative to the parent, so the parent is checked along with each rectangle. The top
// row shows how the numbers hang together: the boxes stand 5 apart, and the last ends at 522 + 163
// = 685, which is also the right edge of GroupBox5 (5 + 680) and leaves 5 of the width of 690.
TEST_F(NewDialog, PlacesOfTheControls)
{
    struct TCase
    {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
    };
    TNewDialog& d = *dialog;
    const TCase cases[] = {
        {d.keyPanelBase, &d, {5, 5, 134, 118}},
        {d.motiveTypeBase, &d, {144, 5, 185, 118}},
        {d.tempBase, &d, {334, 5, 183, 118}},
        {d.GroupBox4, &d, {522, 5, 163, 118}},
        {d.measureBox, d.GroupBox4, {9, 18, 145, 21}},
        {d.letterSchemesBox, d.GroupBox7, {9, 18, 272, 21}},
        {d.applyLetterSchemeButton, &d, {306, 152, 75, 25}},
        {d.templatesBox, d.GroupBox6, {9, 18, 662, 21}},
        {d.GroupBox5, &d, {5, 237, 680, 326}},
        {d.sentenceList, d.GroupBox5, {9, 34, 240, 255}},
        {d.moveSentenceDownButton, d.GroupBox5, {257, 124, 75, 25}},
        {d.phraseList, d.GroupBox5, {343, 34, 241, 255}},
        {d.phraseLetterList, d.GroupBox5, {591, 208, 75, 21}},
        {d.periodStructureEdit, d.GroupBox5, {96, 296, 570, 21}},
        {d.okButton, &d, {266, 574, 75, 25}},
        {d.cancelButton, &d, {348, 574, 75, 25}},
        {d.helpBtn, &d, {610, 574, 75, 25}},
        {d.keyPanel, d.keyPanelBase, {9, 18, 116, 48}},
        {d.zataktPanel, d.motiveTypeBase, {9, 18, 167, 91}},
        {d.tempPanel, d.tempBase, {9, 18, 165, 21}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.control->parentWidget(), c.parent) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->geometry(), c.geometry);
    }
}

TEST_F(NewDialog, OkWithoutChangesGivesTheDefaultPeriod)
{
    // The click is queued before exec, which blocks in an event loop of its own; the timer fires
    // inside that loop and ends it.
    QTimer::singleShot(0, [this] { Click(dialog->okButton); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2, 2}));
    EXPECT_EQ(dialog->GetMotiveCounts(), (std::vector<int>{2, 2, 2, 2}));
    // Codes 5, 6, 11, 10 are A, B, B1, A1, going through the first sentence and then the second.
    EXPECT_EQ(dialog->GetPhraseLetters(), (std::vector<char>{5, 6, 11, 10}));
    EXPECT_EQ(dialog->GetKey(), TKey(1, true));
    const TMeasure meter = dialog->GetMeasure();
    EXPECT_EQ(meter.beats, 2);
    // Durations count a quarter as 120, so the upbeat of 60 below is an eighth.
    EXPECT_EQ(meter.beatValue, 120);
    EXPECT_EQ(dialog->GetTempo(), 100);
    EXPECT_EQ(dialog->GetUpbeatDuration(), 60);
    EXPECT_TRUE(actions.commands.empty());
}

// One dialog is run three times in a row: exec can be called again after either outcome, and each
// run gives its own result. The keys are sent to the dialog itself, not to a control in it.
TEST_F(NewDialog, EnterAcceptsAndEscapeCancels)
{
    QTimer::singleShot(0, [this] { PressKey(dialog.get(), Qt::Key_Escape); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    QTimer::singleShot(0, [this] { Click(dialog->cancelButton); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    QTimer::singleShot(0, [this] { PressKey(dialog.get(), Qt::Key_Return); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
}

// The template has six phrases and the scheme four letters, so the scheme starts over: A, B, B1,
// A1, A, B. It runs on across the sentence border, which is why the second sentence begins with
// A1. The template's own phrase numbers do not appear in the result.
TEST_F(NewDialog, ATemplateIsLetteredByTheChosenScheme)
{
    dialog->show();
    ChooseItem(dialog->templatesBox, 3);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{3, 3}));
    EXPECT_EQ(dialog->GetMotiveCounts(), (std::vector<int>{3, 2, 3, 3, 2, 3}));
    EXPECT_EQ(dialog->GetPhraseLetters(), (std::vector<char>{5, 6, 11, 10, 5, 6}));
    EXPECT_EQ(dialog->sentenceList->SelectedRow(), 0);
    EXPECT_EQ(dialog->phraseList->SelectedRow(), 0);
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-A (3)", "Phrase-B (2)", "Phrase-B1 (3)"}));
    EXPECT_EQ(StructureText(), "(Sentence-1 (PHRASE-A (3) + PHRASE-B (2) + PHRASE-B1 (3))) + "
                               "(Sentence-2 (PHRASE-A1 (3) + PHRASE-A (2) + PHRASE-B (3)))");
}

TEST_F(NewDialog, ASchemeLettersAtOnceAndApplyLettersAgain)
{
    dialog->show();
    // Scheme 1 is A + B + A + B. The letters are expected to follow without a click on the apply
    // button.
    ChooseItem(dialog->letterSchemesBox, 1);
    EXPECT_EQ(dialog->GetPhraseLetters(), (std::vector<char>{5, 6, 5, 6}));

    // Item 4 is E, code 9. It changes the selected phrase alone, here the first of the first
    // sentence.
    ChooseItem(dialog->phraseLetterList, 4);
    EXPECT_EQ(dialog->GetPhraseLetters(), (std::vector<char>{9, 6, 5, 6}));
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-E (2)", "Phrase-B (2)"}));
    // The scheme box has not changed since, so the button is what puts the scheme's A back over
    // the E chosen by hand.
    Click(dialog->applyLetterSchemeButton);
    EXPECT_EQ(dialog->GetPhraseLetters(), (std::vector<char>{5, 6, 5, 6}));
    EXPECT_EQ(StructureText(),
              "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2))) + (Sentence-2 (PHRASE-A (2) + PHRASE-B (2)))");
}

TEST_F(NewDialog, ClicksInTheListsDriveTheFollowingControls)
{
    dialog->show();
    ClickRow(dialog->sentenceList, 1);
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-B1 (2)", "Phrase-A1 (2)"}));
    EXPECT_EQ(SentenceButtons(), (TButtonStates{true, true, true, false}));
    ClickRow(dialog->phraseList, 1);
    EXPECT_EQ(dialog->phraseLetterList->currentText().toStdString(), "A1");
    EXPECT_EQ(PhraseButtons(), (TButtonStates{true, true, true, false}));

    // Item 3 stands for four motives. The phrase list is rewritten with the new count, and the
    // selection must stay on the phrase being edited.
    ChooseItem(dialog->motiveCountList, 3);
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-B1 (2)", "Phrase-A1 (4)"}));
    EXPECT_EQ(dialog->phraseList->SelectedRow(), 1);
    EXPECT_EQ(dialog->GetMotiveCounts(), (std::vector<int>{2, 2, 2, 4}));

    // The phrase takes its letter and its count along, then the sentence takes its phrases along.
    // Sentence names go by place, so the moved sentence is now Sentence-1, and the selection has
    // moved with it.
    Click(dialog->movePhraseUpButton);
    Click(dialog->moveSentenceUpButton);
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-A1 (4)", "Phrase-B1 (2)"}));
    EXPECT_EQ(dialog->sentenceList->SelectedRow(), 0);
    EXPECT_EQ(dialog->phraseList->SelectedRow(), 0);
    EXPECT_EQ(StructureText(),
              "(Sentence-1 (PHRASE-A1 (4) + PHRASE-B1 (2))) + (Sentence-2 (PHRASE-A (2) + PHRASE-B (2)))");
    EXPECT_EQ(SentenceButtons(), (TButtonStates{true, true, false, true}));
}

// An added sentence goes to the end, is selected, and has one phrase, A with two motives. From two
// sentences two clicks reach the limit of four; from one phrase it takes three.
TEST_F(NewDialog, AddButtonsStopAtFourAndDeleteButtonsAtOne)
{
    dialog->show();
    Click(dialog->addSentenceButton);
    EXPECT_TRUE(dialog->addSentenceButton->isEnabled());
    Click(dialog->addSentenceButton);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(SentenceButtons(), (TButtonStates{false, true, true, false}));
    EXPECT_EQ(Items(dialog->phraseList), (std::vector<std::string>{"Phrase-A (2)"}));
    EXPECT_EQ(PhraseButtons(), (TButtonStates{true, false, false, false}));

    Click(dialog->addPhraseButton);
    Click(dialog->addPhraseButton);
    EXPECT_TRUE(dialog->addPhraseButton->isEnabled());
    Click(dialog->addPhraseButton);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2, 2, 1, 4}));
    EXPECT_EQ(PhraseButtons(), (TButtonStates{false, true, true, false}));
    // A disabled button does nothing when clicked.
    Click(dialog->addPhraseButton);
    Click(dialog->addSentenceButton);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2, 2, 1, 4}));

    // Three deletions bring four phrases down to one, where deleting and moving are both off. The
    // sentences then go the same way, and the one left is the original first with its two phrases.
    for (int i = 0; i < 3; ++i)
        Click(dialog->deletePhraseButton);
    EXPECT_EQ(PhraseButtons(), (TButtonStates{true, false, false, false}));
    for (int i = 0; i < 3; ++i)
        Click(dialog->deleteSentenceButton);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2}));
    EXPECT_EQ(SentenceButtons(), (TButtonStates{true, false, false, false}));
    Click(dialog->deleteSentenceButton);
    EXPECT_EQ(dialog->GetPhraseCounts(), (std::vector<int>{2}));
    EXPECT_EQ(Items(dialog->sentenceList), (std::vector<std::string>{"Sentence-1"}));
    EXPECT_EQ(StructureText(), "(Sentence-1 (PHRASE-A (2) + PHRASE-B (2)))");
}

TEST_F(NewDialog, ThreeEighthsOfferTheUpbeatsOfAShortMeasure)
{
    dialog->show();
    ChooseItem(dialog->measureBox, 3);
    const TMeasure meter = dialog->GetMeasure();
    EXPECT_EQ(meter.beats, 3);
    EXPECT_EQ(meter.beatValue, 60);
    // The measure lasts three eighths, 3 * 60 = 180. The longest upbeat offered, a quarter and a
    // sixteenth, is 120 + 30 = 150 and so still shorter than the measure.
    EXPECT_EQ(Items(dialog->zataktPanel->durationCombo),
              (std::vector<std::string>{"Sixteenth", "Eighth", "Pointed Eighth", "Quarter", "Quarter and Sixteenth"}));
    EXPECT_EQ(dialog->GetUpbeatDuration(), 60);

    // Typing that names no meter leaves the meter the upbeats were offered
    // for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->measureBox->setFocus();
    delivered::Keys(dialog->measureBox, "5/4");
    EXPECT_EQ(dialog->measureBox->currentText().toStdString(), "3/8");
    EXPECT_EQ(dialog->GetMeasure().beats, 3);
    EXPECT_EQ(dialog->GetMeasure().beatValue, 60);
}

// Only four meters exist: the meter box is a plain list. Keys typed into it
// choose a meter by its first characters and leave no text of their own, so
// Return accepts the dialog with the meter the box shows.
TEST_F(NewDialog, TypingInTheMeterBoxChoosesAMeterThatReturnAccepts)
{
    // "3/8" and "2/8" share their first two characters with an earlier item, so the whole typed
    // text has to count, not just its first key. "5/4" and "7" match no item and leave the 2/4
    // that a new dialog starts with.
    const struct
    {
        const char* typed;
        const char* shown;
        int beats;
        int beatValue;
    } cases[] = {
        {"3/8", "3/8", 3, 60},
        {"2/8", "2/8", 2, 60},
        {"5/4", "2/4", 2, 120},
        {"7", "2/4", 2, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case needs a dialog that still has the first meter and has not been accepted. The
        // new one is built before the assignment destroys the old one.
        dialog = std::make_unique<TNewDialog>(nullptr, &service, &actions, false);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_FALSE(dialog->measureBox->isEditable());
        dialog->measureBox->setFocus();
        delivered::Keys(dialog->measureBox, c.typed);
        EXPECT_EQ(dialog->measureBox->currentText().toStdString(), c.shown);
        delivered::Key(dialog->measureBox, Qt::Key_Return);
        // The dialog was shown without exec, so the outcome is read from result(). The getters
        // must still answer after it has closed.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->GetMeasure().beats, c.beats);
        EXPECT_EQ(dialog->GetMeasure().beatValue, c.beatValue);
    }
}

// Opened with false as its last argument, the dialog sends no command on being shown, so the count
// stays at one; opened with true, it asks for the manual again.
TEST_F(NewDialog, HelpAndTheManual)
{
    Click(dialog->helpBtn);
    EXPECT_EQ(actions.commands, (std::vector<std::string>{"ShowManualTopic new_dialog"}));
    dialog->show();
    EXPECT_EQ(actions.commands.size(), 1u);

    TNewDialog reopening(nullptr, &service, &actions, true);
    reopening.show();
    EXPECT_EQ(actions.commands.back(), "ReshowManual");
}

TEST_F(NewDialog, RandomFillingStaysWithinTheLimits)
{
    dialog->show();
    // A fixed seed makes the 200 fillings the same in each run.
    SeedRandom(5);
    // These two prove that the upper limits are reached; bounds alone would also hold for a
    // filling that gave one sentence of one phrase each time.
    bool sawTwoSentences = false;
    bool sawThreePhrases = false;
    for (int i = 0; i < 200; ++i) {
        dialog->Randomize();
        const std::vector<int> phrases = dialog->GetPhraseCounts();
        ASSERT_GE(phrases.size(), 1u);
        ASSERT_LE(phrases.size(), 2u);
        sawTwoSentences |= phrases.size() == 2;
        int total = 0;
        for (int count : phrases) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 3);
            sawThreePhrases |= count == 3;
            total += count;
        }
        const std::vector<int> motives = dialog->GetMotiveCounts();
        const std::vector<char> letters = dialog->GetPhraseLetters();
        // Both vectors are flat, so their length must be the sum of the phrase counts: sentences
        // of 3 and 2 phrases need 5 entries.
        ASSERT_EQ(motives.size(), static_cast<std::size_t>(total));
        ASSERT_EQ(letters.size(), static_cast<std::size_t>(total));
        for (int count : motives) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 4);
        }
        for (char letter : letters) {
            // 5 to 15 are the codes from A to A2, the whole letter list.
            EXPECT_GE(letter, 5);
            EXPECT_LE(letter, 15);
        }
        EXPECT_EQ(dialog->sentenceList->SelectedRow(), 0);
        EXPECT_EQ(dialog->phraseList->SelectedRow(), 0);
        // The line shown must be in step with the structure behind it after each filling.
        EXPECT_EQ(StructureText(), dialog->structure.StructureText());
        const TKey key = dialog->GetKey();
        // The sign may be positive or negative, but is never zero.
        EXPECT_GE(std::abs(key.GetSign()), 1);
        EXPECT_LE(std::abs(key.GetSign()), 7);
        EXPECT_GE(dialog->GetTempo(), 50);
        EXPECT_LE(dialog->GetTempo(), 149);
        const int upbeat = dialog->GetUpbeatDuration();
        // Zero is allowed, but an upbeat as long as the measure is not.
        EXPECT_GE(upbeat, 0);
        EXPECT_LT(upbeat, dialog->GetMeasure().GetLength());
    }
    EXPECT_TRUE(sawTwoSentences);
    EXPECT_TRUE(sawThreePhrases);
    // The filling leaves both boxes at their defaults, although the structure no longer comes from
    // them.
    EXPECT_EQ(dialog->templatesBox->currentIndex(), 0);
    EXPECT_EQ(dialog->letterSchemesBox->currentIndex(), 3);
}

TEST_F(NewDialog, Screenshot)
{
    dialog->show();
    const QImage first = WriteScreenshot(*dialog, MORVANE_BUILD_DIR "/new_dialog.png");
    ASSERT_EQ(first.size(), dialog->size());
    EXPECT_GT(DarkPixels(first, dialog->phraseList->geometry()), 50) << "the phrases are listed";
    ChooseItem(dialog->templatesBox, 3);
    ChooseItem(dialog->measureBox, 3);
    // Row 2 exists because template 3 has three phrases in a sentence; the default has two.
    ClickRow(dialog->phraseList, 2);
    const QImage chosen = WriteScreenshot(*dialog, MORVANE_BUILD_DIR "/new_dialog_template.png");
    ASSERT_EQ(chosen.size(), dialog->size());
    // The template rewrites the phrase list and the structure line.
    const QRect phrases(dialog->phraseList->mapTo(dialog.get(), QPoint(0, 0)), dialog->phraseList->size());
    // The edit lies inside a group box, so its corner is mapped to the dialog's coordinates, in
    // which the picture was taken.
    const QRect line(dialog->periodStructureEdit->mapTo(dialog.get(), QPoint(0, 0)),
                     dialog->periodStructureEdit->size());
    EXPECT_TRUE(DiffersIn(first, chosen, phrases));
    EXPECT_TRUE(DiffersIn(first, chosen, line));
}
