/*
 * Builds rows of glyph buttons in which a press leaves one button down and reports one number. The
 * press reaches HandleButtonPress and then the row's own HandleModeButton, which lets
 * TakeModeButton lift the other buttons and find the index, and passes that index to the row's
 * listener. SelectButton enters the same path from code. The order of the glyph tables therefore
 * defines the mode numbers, and reordering one changes what listeners receive.
 */
#include "views/moderows.h"

#include <algorithm>
#include <iterator>

#include "model/messagebundle.h"
#include "platform/gui/canvas.h"
#include "views/buttons.h"

namespace {

// The note row: in the line, arpeggio, classic way, new way, all, delete.
constexpr TGlyphRect NOTE_GLYPHS[] = {
    GLYPH_NOTE_MODES[1], GLYPH_NOTE_MODES[2], GLYPH_NOTE_MODES[3],
    GLYPH_NOTE_MODES[4], GLYPH_NOTE_MODES[5], GLYPH_NOTE_MODES[0],
};
// Paired with NOTE_GLYPHS by position. CreateButtons gets only the glyph count, so a shorter hint
// table would be read past its end.
constexpr const char* NOTE_HINTS[] = {
    "insert line", "insert arpedgio", "insert classic", "insert new gen", "insert all", "delete all notes",
};

// The rhythm row: steps of a sixteenth, an eighth and a quarter, then the
// motive's own rhythm.
constexpr TGlyphRect RHYTHM_GLYPHS[] = {
    GLYPH_RHYTHM_MODES[2],
    GLYPH_RHYTHM_MODES[1],
    GLYPH_RHYTHM_MODES[0],
    GLYPH_RHYTHM_MODES[3],
};
constexpr const char* RHYTHM_HINTS[] = {"step sixteenth", "step eighth", "step quarter", "the same rhythm"};

constexpr TGlyphRect CHORD_GLYPHS[] = {GLYPH_CHORD_MODES[0], GLYPH_CHORD_MODES[1]};
constexpr const char* CHORD_HINTS[] = {"select chords", "select chords under notes"};

} // namespace

TButtonGroupPanel::TButtonGroupPanel(QWidget* owner, TMessageBundle* bundle) : QWidget(owner), bundle(bundle)
{
    // The changed palette copy has to be set back, and the Window colour is painted behind the
    // buttons only with autoFillBackground on.
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor::fromRgb(ToRgb(FACE_COLOR)));
    setPalette(face);
    setAutoFillBackground(true);
}

void TButtonGroupPanel::CreateButtons(const TGlyphRect glyphs[], const char* const hintKeys[], int count)
{
    int x = 0;
    // With buttons 40 pixels wide, the second starts at x 44 and the third at 88.
    for (int i = 0; i < count; ++i) {
        auto* button = new TRealButton(this, glyphs[i], 0, true);
        buttons.push_back(button);
        button->listener = this;
        button->setGeometry(x, 0, button->GetButtonWidth(), BUTTON_HEIGHT);
        button->setToolTip(QString::fromStdString(bundle->GetText(hintKeys[i])));
        x += button->width() + BUTTON_GAP;
    }
    // The loop adds a gap after the last button too, so one is taken off: two buttons of 40 give
    // 88 - 4 = 84.
    rowWidth = x - BUTTON_GAP;
}

void TButtonGroupPanel::HandleButtonPress(QWidget* sender)
{
    HandleModeButton(sender);
}

void TButtonGroupPanel::ReleaseOthers(TRealButton* button)
{
    for (TRealButton* other : buttons)
        if (other != button)
            other->SetDown(false);
}

void TButtonGroupPanel::SelectButton(int index)
{
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return;
    TRealButton* button = buttons[index];
    // A button already down is not reported to the listener again.
    if (button->IsDown())
        return;
    // The button is put down here because TakeModeButton only raises the others and leaves the
    // pressed one as it is.
    button->SetDown(true);
    HandleButtonPress(button);
}

int TButtonGroupPanel::TakeModeButton(QWidget* button)
{
    // The search compares addresses, so any widget can be passed without a cast to TRealButton.
    const auto found = std::find(buttons.begin(), buttons.end(), button);
    if (found == buttons.end())
        return -1;
    ReleaseOthers(*found);
    return static_cast<int>(found - buttons.begin());
}

TInsertNotesButtonGrpPanel::TInsertNotesButtonGrpPanel(QWidget* owner, TMessageBundle* bundle)
    : TButtonGroupPanel(owner, bundle)
{
    CreateButtons(NOTE_GLYPHS, NOTE_HINTS, static_cast<int>(std::size(NOTE_GLYPHS)));
}

void TInsertNotesButtonGrpPanel::HandleModeButton(QWidget* button)
{
    // The buttons are settled even when no listener is set; ReportMode then drops the number.
    const int mode = TakeModeButton(button);
    if (mode >= 0)
        ReportMode(static_cast<std::uint8_t>(mode));
}

void TInsertNotesButtonGrpPanel::ReportMode(std::uint8_t mode)
{
    if (listener != nullptr)
        listener->HandleNoteModeChosen(mode);
}

TRythmButtonGrpPanel::TRythmButtonGrpPanel(QWidget* owner, TMessageBundle* bundle) : TButtonGroupPanel(owner, bundle)
{
    CreateButtons(RHYTHM_GLYPHS, RHYTHM_HINTS, static_cast<int>(std::size(RHYTHM_GLYPHS)));
}

// The quarter step button is third in RHYTHM_GLYPHS and so reports 2, although its glyph is entry
// 0 of GLYPH_RHYTHM_MODES.
void TRythmButtonGrpPanel::HandleModeButton(QWidget* button)
{
    const int mode = TakeModeButton(button);
    if (mode >= 0)
        ReportMode(static_cast<std::uint8_t>(mode));
}

void TRythmButtonGrpPanel::ReportMode(std::uint8_t mode)
{
    if (listener != nullptr)
        listener->HandleRhythmModeChosen(mode);
}

TChordButtonGrpPanel::TChordButtonGrpPanel(QWidget* owner, TMessageBundle* bundle) : TButtonGroupPanel(owner, bundle)
{
    CreateButtons(CHORD_GLYPHS, CHORD_HINTS, static_cast<int>(std::size(CHORD_GLYPHS)));
}

void TChordButtonGrpPanel::HandleModeButton(QWidget* button)
{
    const int mode = TakeModeButton(button);
    // The -1 for a foreign control must be caught before the cast, which would turn it into mode
    // 255.
    if (mode >= 0)
        ReportMode(static_cast<std::uint8_t>(mode));
}

void TChordButtonGrpPanel::ReportMode(std::uint8_t mode)
{
    if (listener != nullptr)
        listener->HandleChordModeChosen(mode);
}
