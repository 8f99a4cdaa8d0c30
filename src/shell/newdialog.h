/*
 * Ties the controls of a period editor to the structure being edited. The class is a
 * TRawPeriodDataListener and also holds a TRawPeriodData by value, so once it is set as that
 * object's listener an edit makes a round trip: the structure checks the request, changes its data
 * and selection, then calls back one of the four listener methods. The callback runs before the
 * edit call returns, and by then the new state can already be read.
 */
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "model/key.h"
#include "model/measure.h"
#include "model/notes.h"
#include "shell/rawperioddata.h"

// These types appear here only behind pointers, so a declaration is enough; TRawPeriodData is held
// by value and needs its full header.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBaseActionInterface;
class TBaseService;
class TKeyPanel;
class TListBox;
class TMessageBundle;
class TTempPanel;
class TZataktPanel;

// The modal dialog in which the user sets up a new period: key, motive type,
// tempo, meter and the structure of sentences, phrases and motives, with
// built-in structure templates and letter schemes. It applies nothing: its
// creator reads the results after it closed with OK.
class TNewDialog : public QDialog, public TRawPeriodDataListener
{
public:
    // Together the two limits allow 4 * 4 = 16 phrases. TRawPeriodData appends without an upper
    // bound, so the limits have to be kept on the calling side.
    static constexpr int MaxSentences = 4;
    static constexpr int MaxPhrasesPerSentence = 4;

    TNewDialog(QWidget* owner, TBaseService* service, TBaseActionInterface* actions, bool manualWasVisible);
    ~TNewDialog() override;

    TKey GetKey() const;
    // The meter chosen from the list of the four meters.
    TMeasure GetMeasure() const;
    int GetTempo() const;
    DURATION GetUpbeatDuration() const;
    std::vector<int> GetPhraseCounts() const;
    std::vector<int> GetMotiveCounts() const;
    std::vector<char> GetPhraseLetters() const;

    // Fills every choice at random (self-tests).
    void Randomize();

    void PeriodChanged() override;
    // Usually concerns the selected sentence, but applying a letter scheme reports here too after
    // relettering the phrases of all sentences.
    void PhrasesChanged() override;
    // The selected phrase may have moved as well, without a separate PhraseSelected.
    // SelectSentence notifies even for the sentence already selected, so calling it from here
    // would recurse.
    void SentenceSelected() override;
    void PhraseSelected() override;

    void FormShow();
    void helpBtnClick();
    void measureBoxChange();
    void templatesBoxChange();
    void letterSchemesBoxChange();
    void applyLetterSchemeButtonClick();
    void sentenceListClick();
    void phraseListClick();
    void motiveCountListChange();
    void phraseLetterListChange();
    void addSentenceButtonClick();
    void deleteSentenceButtonClick();
    void moveSentenceUpButtonClick();
    void moveSentenceDownButtonClick();
    void addPhraseButtonClick();
    void deletePhraseButtonClick();
    void movePhraseUpButtonClick();
    void movePhraseDownButtonClick();

    // The control pointers have no initialiser and must not be read before they are assigned.
    QGroupBox* keyPanelBase;
    QGroupBox* motiveTypeBase;
    QGroupBox* tempBase;
    QGroupBox* GroupBox4;
    QComboBox* measureBox;
    QGroupBox* GroupBox7;
    QComboBox* letterSchemesBox;
    QPushButton* applyLetterSchemeButton;
    QGroupBox* GroupBox6;
    QComboBox* templatesBox;
    QGroupBox* GroupBox5;
    QLabel* Label1;
    TListBox* sentenceList;
    QPushButton* addSentenceButton;
    QPushButton* deleteSentenceButton;
    QPushButton* moveSentenceUpButton;
    QPushButton* moveSentenceDownButton;
    QLabel* Label2;
    TListBox* phraseList;
    QPushButton* addPhraseButton;
    QPushButton* deletePhraseButton;
    QPushButton* movePhraseUpButton;
    QPushButton* movePhraseDownButton;
    QLabel* motiveCountLabel;
    QComboBox* motiveCountList;
    QLabel* phraseLetterLabel;
    QComboBox* phraseLetterList;
    QLabel* Label5;
    QLineEdit* periodStructureEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpBtn;

    TBaseService* service;
    TBaseActionInterface* actions;
    const TMessageBundle* bundle;
    std::vector<TRawPeriodData> templates;
    std::vector<TRawLetterScheme> letterSchemes;
    std::vector<TMeasure> meters;
    // Cannot be replaced with =, which is deleted; Assign copies another structure in and keeps
    // the listener. Declared after bundle, so bundle is initialised first.
    TRawPeriodData structure;
    std::vector<std::uint8_t> letterCodes;
    TKeyPanel* keyPanel = nullptr;
    TZataktPanel* zataktPanel = nullptr;
    TTempPanel* tempPanel = nullptr;
    bool manualWasVisible;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreatePanels();
    void FillMotiveCounts();
    void FillPhraseLetters();
    void MakeTemplates();
    void MakeLetterSchemes();
    void MakeMeters();
    void FillTemplatesBox();
    void FillMeasureBox();
    void FillLetterSchemesBox();

    void FillSentenceList();
    void FillPhraseList();
    void UpdateSentenceButtons();
    void UpdatePhraseControls();
    void ShowPhraseControls(bool visible);
    void ShowStructureText();
    // The item of phraseLetterList for a letter code; -1 for none.
    int FindLetterIndex(std::uint8_t code) const;
};
