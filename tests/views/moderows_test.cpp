/*
 * Tests the three rows of mode buttons: their layout, their pictures, and the rule that a press
 * reports the button's index and leaves that button alone down. A table describes the expected
 * rows, and MakeRow builds the matching widget inside a shared owner. Clicks are sent as Qt mouse
 * events, the fixture's listener collects what the rows report, and the state of the buttons is
 * read back from their pixels. Reports pile up in one list, so it has to be cleared before an
 * action that is judged on its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/messagebundle.h"
#include "support/glyphsheet.h"
#include "views/buttons.h"
#include "views/glyphdrawing.h"
#include "views/moderows.h"
#include "views/resources.h"

namespace {

// Keeps every mode any of the three rows reported, with the row's kind.
class TRecordingModeListener : public TNotesBtnGroupListener,
                               public TRythmBtnGroupListener,
                               public TChordBtnGroupListener
{
public:
    // The letter tells the rows apart, and the mode is stored as int so that it compares with a
    // button index and prints as a number in a failure.
    void HandleNoteModeChosen(std::uint8_t mode) override { reports.emplace_back('n', mode); }
    void HandleRhythmModeChosen(std::uint8_t mode) override { reports.emplace_back('r', mode); }
    void HandleChordModeChosen(std::uint8_t mode) override { reports.emplace_back('c', mode); }

    std::vector<std::pair<char, int>> reports;
};

enum class TRowKind { NOTES, RHYTHM, CHORDS };

// What a row must look like. The glyphs, widths and hints run in parallel, one element per button,
// and rowWidth is the sum of the widths plus 4 between neighbours: 27 + 27 + 22 + 21 + 3 * 4 = 109
// for the rhythm row.
struct TButtonRow
{
    TRowKind kind;
    // The letter the recording listener stores for this kind, which also names the row in failure
    // traces.
    char reportKind;
    std::vector<TGlyphRect> glyphs;
    // A button is 7 pixels wider than right minus left of its glyph: 207 - 187 + 7 = 27, and 583 -
    // 569 + 7 = 21.
    std::vector<int> widths;
    int rowWidth;
    std::vector<std::string> hints;
};

// The glyphs and hints of each row's buttons, left to right.
const std::vector<TGlyphRect> NOTE_GLYPHS{{583, 2, 598, 33},   {583, 35, 598, 66},  {558, 70, 573, 101},
                                          {575, 70, 590, 101}, {592, 70, 607, 101}, {93, 195, 108, 226}};
const std::vector<std::string> NOTE_HINTS{"Select notes - 'In the line'", "Select notes - 'Arpedgio'",
                                          "Select notes - 'Classic way'", "Select notes - 'New way'",
                                          "Select notes - 'All'",         "Delete notes"};
// The glyph and hint lists must stand before ROWS, which copies them while the globals are
// initialised in their order of definition.
const std::vector<TGlyphRect> RHYTHM_GLYPHS{
    {187, 1, 207, 33}, {165, 1, 185, 33}, {148, 1, 163, 33}, {569, 138, 583, 169}};
const std::vector<std::string> RHYTHM_HINTS{"Durations with step - Sixteenth", "Durations with step - Eighth",
                                            "Durations with step - Quarter", "With the same rhythm"};
const std::vector<TGlyphRect> CHORD_GLYPHS{{47, 195, 62, 226}, {70, 195, 85, 226}};
const std::vector<std::string> CHORD_HINTS{"Select chords", "Choose chords for the current notes"};

// The three rows as the user sees them, left to right.
const std::vector<TButtonRow> ROWS{
    {TRowKind::NOTES, 'n', NOTE_GLYPHS, {22, 22, 22, 22, 22, 22}, 152, NOTE_HINTS},
    {TRowKind::RHYTHM, 'r', RHYTHM_GLYPHS, {27, 27, 22, 21}, 109, RHYTHM_HINTS},
    {TRowKind::CHORDS, 'c', CHORD_GLYPHS, {22, 22}, 48, CHORD_HINTS},
};

// Sends a left press and release to the widget's centre. sendEvent delivers them before it
// returns, so the result can be checked on the next line without an event loop.
void Click(QWidget* widget)
{
    const QPointF position(widget->width() / 2, widget->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, position, widget->mapToGlobal(position), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On release the left button is the one that changed, and the set of buttons still held is
    // empty.
    QMouseEvent release(QEvent::MouseButtonRelease, position, widget->mapToGlobal(position), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A button's top-left pixel: grey while it is down, white while it is up.
bool LooksDown(TRealButton* button)
{
    return button->Canvas().GetPixel(0, 0) == clGray;
}

std::vector<bool> DownLooks(TButtonGroupPanel& row)
{
    std::vector<bool> looks;
    for (TRealButton* button : row.GetButtons()) {
        // The drawn look and the button's own state must agree. EXPECT is needed here, as ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(LooksDown(button), button->IsDown());
        looks.push_back(LooksDown(button));
    }
    return looks;
}

// The expected looks with a single button down; index must be below count, as it is not checked.
// OnlyDown(4, 2) gives false, false, true, false.
std::vector<bool> OnlyDown(std::size_t count, std::size_t index)
{
    std::vector<bool> looks(count, false);
    looks[index] = true;
    return looks;
}

// Holds the owner, the message bundle and the listener that the rows are given. The rows are
// locals of a test, so they are destroyed before these members and leave the owner's children
// first; an owner destroyed earlier would delete them itself, and they would be deleted twice.
class ModeRows : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        // Large enough for the rows of the last test, which end at x 443 + 48 = 491 and, placed at
        // y 10 with a height of 37, at y 47.
        owner.resize(1011, 57);
        owner.show();
    }
    void TearDown() override { TResourceFactory::ClearCache(); }

    // A row of the kind, shown, with the listener set when asked.
    std::unique_ptr<TButtonGroupPanel> MakeRow(TRowKind kind, bool withListener = true)
    {
        std::unique_ptr<TButtonGroupPanel> row;
        // The rows share a base class but take different listener types, so the listener is set
        // while the concrete type is still known.
        switch (kind) {
        case TRowKind::NOTES: {
            auto notes = std::make_unique<TInsertNotesButtonGrpPanel>(&owner, &bundle);
            if (withListener)
                notes->SetListener(&listener);
            row = std::move(notes);
            break;
        }
        case TRowKind::RHYTHM: {
            auto rhythm = std::make_unique<TRythmButtonGrpPanel>(&owner, &bundle);
            if (withListener)
                rhythm->SetListener(&listener);
            row = std::move(rhythm);
            break;
        }
        case TRowKind::CHORDS: {
            auto chords = std::make_unique<TChordButtonGrpPanel>(&owner, &bundle);
            if (withListener)
                chords->SetListener(&listener);
            row = std::move(chords);
            break;
        }
        }
        row->setGeometry(0, 0, row->GetPanelWidth(), TButtonGroupPanel::GetPanelHeight());
        row->show();
        return row;
    }

    QWidget owner;
    TEngMessageBundle bundle;
    TRecordingModeListener listener;
};

} // namespace

TEST_F(ModeRows, EachRowLaysOutItsGlyphButtonsWithTheirHints)
{
    for (const TButtonRow& expected : ROWS) {
        SCOPED_TRACE(expected.reportKind);
        auto row = MakeRow(expected.kind);
        EXPECT_EQ(row->GetPanelWidth(), expected.rowWidth);
        EXPECT_EQ(TButtonGroupPanel::GetPanelHeight(), 37);
        const std::vector<TRealButton*>& buttons = row->GetButtons();
        // Ends the test on a wrong count, because the loop uses the button's index in the expected
        // lists.
        ASSERT_EQ(buttons.size(), expected.glyphs.size());
        int x = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(i);
            TRealButton* button = buttons[i];
            EXPECT_EQ(button->parentWidget(), row.get());
            EXPECT_EQ(button->geometry(), QRect(x, 0, expected.widths[i], 37));
            EXPECT_EQ(button->toolTip().toStdString(), expected.hints[i]);
            // The next button follows after a gap of 4: the rhythm buttons start at x 0, 31, 62
            // and 88.
            x += expected.widths[i] + 4;

            // The glyph stands 3 pixels in from the left and is centred
            // vertically, copied opaquely from its rectangle of the sheet.
            const TGlyphRect& glyph = expected.glyphs[i];
            const int top = (37 - (GetRectHeight(glyph) - 1)) / 2;
            const TCanvas& sheet = GetGlyphsBitmap()->Canvas();
            // Differences are counted and checked once, so a misplaced glyph gives one failure
            // instead of one per pixel.
            int differing = 0;
            for (int dy = 0; dy < GetRectHeight(glyph) - 1; ++dy)
                for (int dx = 0; dx < GetRectWidth(glyph) - 1; ++dx)
                    if (button->Canvas().GetPixel(3 + dx, top + dy) != sheet.GetPixel(glyph.left + dx, glyph.top + dy))
                        ++differing;
            EXPECT_EQ(differing, 0);
        }
        // The gaps show the row's face.
        const QImage picture = row->grab().toImage();
        // The second pixel of the first gap, at half height: x 23 in the notes row, whose gap
        // covers 22 to 25. The mask drops the alpha byte.
        EXPECT_EQ(picture.pixel(expected.widths[0] + 1, 18) & 0xFFFFFF, 0xD4D0C8u);
    }
}

TEST_F(ModeRows, APressReportsTheButtonsModeAndReleasesTheOthers)
{
    for (const TButtonRow& expected : ROWS) {
        SCOPED_TRACE(expected.reportKind);
        auto row = MakeRow(expected.kind);
        const std::size_t count = expected.glyphs.size();
        EXPECT_EQ(DownLooks(*row), std::vector<bool>(count, false));
        // Right to left, so that each press finds another button down.
        for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
            listener.reports.clear();
            Click(row->GetButtons()[i]);
            // Exactly one report is expected, so a button released by another one's press must
            // stay silent.
            EXPECT_EQ(listener.reports, (std::vector<std::pair<char, int>>{{expected.reportKind, i}}));
            EXPECT_EQ(DownLooks(*row), OnlyDown(count, i));
        }
        // The button that is down reports its mode again.
        listener.reports.clear();
        Click(row->GetButtons()[0]);
        EXPECT_EQ(listener.reports, (std::vector<std::pair<char, int>>{{expected.reportKind, 0}}));
        EXPECT_EQ(DownLooks(*row), OnlyDown(count, 0));
    }
}

TEST_F(ModeRows, SelectingAButtonPressesItUnlessItIsAlreadyDown)
{
    auto row = MakeRow(TRowKind::NOTES);
    // Puts another button down first, so that the selection also has to release it.
    Click(row->GetButtons()[1]);
    listener.reports.clear();

    row->SelectButton(3);
    EXPECT_EQ(listener.reports, (std::vector<std::pair<char, int>>{{'n', 3}}));
    EXPECT_EQ(DownLooks(*row), OnlyDown(6, 3));

    listener.reports.clear();
    row->SelectButton(3);
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_EQ(DownLooks(*row), OnlyDown(6, 3));

    // Indices outside the row, as a list without a choice reports them, do
    // nothing.
    for (int index : {-1, 6, 100}) {
        row->SelectButton(index);
        EXPECT_TRUE(listener.reports.empty());
        EXPECT_EQ(DownLooks(*row), OnlyDown(6, 3));
    }
}

TEST_F(ModeRows, ARowWithoutAListenerStillMovesItsButtons)
{
    // With false the row has nobody to report to, and both ways of choosing a button, the click
    // and SelectButton, are tried in that state.
    auto row = MakeRow(TRowKind::RHYTHM, false);
    Click(row->GetButtons()[2]);
    EXPECT_EQ(DownLooks(*row), OnlyDown(4, 2));
    row->SelectButton(0);
    EXPECT_EQ(DownLooks(*row), OnlyDown(4, 0));
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(ModeRows, APressFromAControlOutsideTheRowChangesNothing)
{
    auto notes = MakeRow(TRowKind::NOTES);
    auto chords = MakeRow(TRowKind::CHORDS);
    notes->SelectButton(2);
    listener.reports.clear();

    // Index 1 exists in the notes row too, so the sender has to be recognised by identity and not
    // by its place in its own row. Null and a widget that is no button must likewise leave button
    // 2 down.
    notes->HandleButtonPress(chords->GetButtons()[1]);
    notes->HandleButtonPress(nullptr);
    notes->HandleButtonPress(&owner);
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_EQ(DownLooks(*notes), OnlyDown(6, 2));
}

TEST_F(ModeRows, TheThreeRowsInTheirStartModesMakeAPicture)
{
    // The bottom panel of the main screen with the rows at their places.
    TInsertNotesButtonGrpPanel notes(&owner, &bundle);
    TRythmButtonGrpPanel rhythm(&owner, &bundle);
    TChordButtonGrpPanel chords(&owner, &bundle);
    const std::vector<std::pair<TButtonGroupPanel*, int>> places{{&notes, 7}, {&rhythm, 299}, {&chords, 443}};
    for (auto [row, left] : places) {
        row->setGeometry(left, 10, row->GetPanelWidth(), TButtonGroupPanel::GetPanelHeight());
        row->show();
    }
    // The listeners must be set before the selections below, since a selection reports at the
    // moment it is made.
    notes.SetListener(&listener);
    rhythm.SetListener(&listener);
    chords.SetListener(&listener);
    notes.SelectButton(3);
    rhythm.SelectButton(0);
    chords.SelectButton(0);
    EXPECT_EQ(listener.reports, (std::vector<std::pair<char, int>>{{'n', 3}, {'r', 0}, {'c', 0}}));

    // Gives the owner the face colour the rows show in their gaps: 212, 208, 200 is 0xD4D0C8.
    QPalette face = owner.palette();
    face.setColor(QPalette::Window, QColor(212, 208, 200));
    owner.setPalette(face);
    owner.setAutoFillBackground(true);
    const QImage picture = owner.grab(QRect(0, 0, 500, 57)).toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString(std::string(MORVANE_BUILD_DIR) + "/mode-rows.png"), "PNG"));
    // The down buttons' top-left corners are grey, the others' white.
    EXPECT_EQ(picture.pixel(7 + 3 * 26, 10) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(picture.pixel(7 + 2 * 26, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(299, 10) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(picture.pixel(299 + 31, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(443, 10) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(picture.pixel(443 + 26, 10) & 0xFFFFFF, 0xFFFFFFu);
}
