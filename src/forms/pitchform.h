#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TBaseActionInterface;
class TListBox;
struct TInstrumentSet;
class TPitchSelectionListener;

// The chooser of a program or a drum key from a catalogue: a category list
// and an entry list. While the left mouse button is held on the entry list,
// the entry under the pointer sounds through the listener.
class TPitchList : public QDialog
{
public:
    // Lists the categories, selects the first with its first entry. The
    // catalogue and the command interface are not owned.
    TPitchList(QWidget* owner, const TInstrumentSet* catalogue, TBaseActionInterface* actions, bool reshowManual);

    // Selects the entry with this number, or nothing when no category
    // covers it.
    void SelectNumber(int number);
    void SetListener(TPitchSelectionListener* newListener);
    // The number of the selected entry; -1 without a selection or when it
    // matches no number of the catalogue.
    int GetSelectedNumber() const;
    void UpdateOkButton();
    void FillInstrumentList(int categoryPosition);
    void ClearSelection();
    void StartSelectedPitch();
    void StopPitch();

    // Stops a sounding audition when the chooser closes with the mouse
    // button still held.
    void done(int result) override;

    QLabel* Label1;
    QLabel* Label2;
    TListBox* categoryList;
    TListBox* instrumentList;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void categoryListClick();
    void instrumentListClick();
    void instrumentListMouseDown(Qt::MouseButtons buttons);
    void instrumentListMouseMove();
    void instrumentListMouseUp();
    void helpBtnClick();
    void FormShow();

    const TInstrumentSet* catalogue;
    TPitchSelectionListener* listener = nullptr;
    bool mouseHeld = false;
    int auditionNumber = -1;
    TBaseActionInterface* actions;
    bool reshowManual;
};
