#pragma once

#include <cstdint>
#include <vector>

#include <QWidget>

#include "model/commonconsts.h"
#include "services/services.h"
#include "views/striplisteners.h"

class TMessageBundle;
class TRealButton;

// A row of sticky glyph buttons that act as radio buttons: one is down at a
// time, and a press tells the row's listener the button's mode, which is its
// index in the row. The buttons are children of the row.
class TButtonGroupPanel : public QWidget, public TButtonListener
{
public:
    static constexpr int BUTTON_HEIGHT = 37;
    static constexpr int BUTTON_GAP = 4;

    // The bundle gives the hints; not owned.
    TButtonGroupPanel(QWidget* owner, TMessageBundle* bundle);

    // The buttons and the gaps between them.
    int GetPanelWidth() const { return rowWidth; }
    static int GetPanelHeight() { return BUTTON_HEIGHT; }

    // A button of the row was pressed; other senders are ignored.
    void HandleButtonPress(QWidget* sender) override;
    // Every button but the given one goes up.
    void ReleaseOthers(TRealButton* button);
    // Presses the index-th button as the user would, unless it is already
    // down; an index outside the row does nothing.
    void SelectButton(int index);

    const std::vector<TRealButton*>& GetButtons() const { return buttons; }

protected:
    // Each row says what a press of one of its buttons means.
    virtual void HandleModeButton(QWidget* button) = 0;
    // The buttons from left to right, with the hints of the keys.
    void CreateButtons(const TGlyphRect glyphs[], const char* const hintKeys[], int count);
    // Releases the other buttons and answers the button's index; -1, with
    // nothing changed, for a control that is not a button of the row.
    int TakeModeButton(QWidget* button);

private:
    TMessageBundle* bundle;
    int rowWidth = 0;
    std::vector<TRealButton*> buttons;
};

// How notes are inserted, or deleted (modes 0 to 5).
class TInsertNotesButtonGrpPanel : public TButtonGroupPanel
{
public:
    TInsertNotesButtonGrpPanel(QWidget* owner, TMessageBundle* bundle);
    void SetListener(TNotesBtnGroupListener* value) { listener = value; }

protected:
    void HandleModeButton(QWidget* button) override;

private:
    void ReportMode(std::uint8_t mode);

    TNotesBtnGroupListener* listener = nullptr;
};

// Which durations are offered (modes 0 to 3).
class TRythmButtonGrpPanel : public TButtonGroupPanel
{
public:
    TRythmButtonGrpPanel(QWidget* owner, TMessageBundle* bundle);
    void SetListener(TRythmBtnGroupListener* value) { listener = value; }

protected:
    void HandleModeButton(QWidget* button) override;

private:
    void ReportMode(std::uint8_t mode);

    TRythmBtnGroupListener* listener = nullptr;
};

// How chords are chosen (modes 0 and 1).
class TChordButtonGrpPanel : public TButtonGroupPanel
{
public:
    TChordButtonGrpPanel(QWidget* owner, TMessageBundle* bundle);
    void SetListener(TChordBtnGroupListener* value) { listener = value; }

protected:
    void HandleModeButton(QWidget* button) override;

private:
    void ReportMode(std::uint8_t mode);

    TChordBtnGroupListener* listener = nullptr;
};
