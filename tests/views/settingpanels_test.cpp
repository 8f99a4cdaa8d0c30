/*
 * Drives the tempo, key and upbeat panels with synthetic key and mouse events, then checks what
 * their widgets show, what their getters return and what a listener hears. The helpers deliver
 * events through QApplication::sendEvent, which handles them before returning, so an assertion may
 * follow at once. Tests share the SettingPanels fixture, create a panel as a local object and fill
 * its names before choosing anything. Random setters run under a fixed seed, so the same draws
 * come back on every run. The last test puts all three panels on one form and compares its picture
 * before and after a click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "model/messagebundle.h"
#include "platform/random.h"
#include "support/glyphsheet.h"
#include "support/screenshot.h"
#include "support/service_doubles.h"
#include "views/glyphdrawing.h"
#include "views/hintpanel.h"
#include "views/keypanel.h"
#include "views/resources.h"
#include "views/temppanel.h"
#include "views/zataktpanel.h"

namespace {

void PressKey(QWidget* widget, int key, const QString& text = {})
{
    // sendEvent does not take ownership of the event, so both events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Chooses the item with the keyboard, as a user would: Home, then Down.
void ChooseItem(QComboBox* combo, int item)
{
    // Home makes item 0 the starting point whatever was chosen before, so the count of Down
    // presses equals the item index. For item 0 no Down is sent at all.
    PressKey(combo, Qt::Key_Home);
    for (int i = 0; i < item; ++i)
        PressKey(combo, Qt::Key_Down);
}

// Steps the spin edit with the arrow keys until it shows the value.
void SpinTo(QSpinBox* spin, int value)
{
    // The guard ends the loop when the value cannot be reached, for instance outside the spin
    // edit's range. The helper does not report that, so a caller has to check the value itself.
    for (int guard = 0; guard < 200 && spin->value() != value; ++guard)
        PressKey(spin, spin->value() < value ? Qt::Key_Up : Qt::Key_Down);
}

void ClickRow(QListWidget* list, int row)
{
    // visualItemRect answers in viewport coordinates, so the events must go to the viewport and
    // not to the list. The row has to exist.
    const QPoint middle = list->visualItemRect(list->item(row)).center();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt wants two button arguments: the button that caused the event, left in both cases, and
        // the buttons held afterwards, which is left for the press and none for the release.
        QMouseEvent event(type, QPointF(middle), list->viewport()->mapToGlobal(QPointF(middle)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

std::vector<std::string> Items(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// Keeps every told tempo in order, repeats included. Calling back() on the vector is valid only
// after at least one call, since it is undefined on an empty one.
class TRecordingTempoListener : public TTempPanelListener
{
public:
    void TempoSelected(int tempo) override { tempos.push_back(tempo); }
    std::vector<int> tempos;
};

// The service points to the bundle, so the bundle is declared first and destroyed after it. Panels
// are locals of the test body and die before the owner; they leave its child list then, and the
// owner never deletes a stack object.
class SettingPanels : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallGlyphSheet();
        service.bundle = &bundle;
        owner.resize(400, 200);
        // A child counts as visible only while its parents are shown, and the isVisible checks on
        // the upbeat panel rely on this.
        owner.show();
    }
    void TearDown() override { TResourceFactory::ClearCache(); }

    TEngMessageBundle bundle;
    TFakeBaseService service;
    QWidget owner;
};

// In combo order: item i stands for tempo 55 + 15 * i, so item 3, "Moderately", is 100.
const std::vector<std::string> TEMPO_NAMES{"Wide",       "Slowly",     "Unhurriedly", "Moderately",
                                           "Reservedly", "Animatedly", "Fast"};

} // namespace

TEST_F(SettingPanels, ChoosingATempoNameSetsItsNumberAndTellsTheListener)
{
    TTempPanel panel(&owner, &service);
    panel.FillTempoNames();
    TRecordingTempoListener listener;
    panel.listener = &listener;
    panel.show();
    EXPECT_EQ(Items(panel.nameCombo), TEMPO_NAMES);
    EXPECT_EQ(panel.GetTempo(), 100);
    EXPECT_EQ(panel.nameCombo->currentText().toStdString(), "Moderately");

    const int tempos[] = {55, 70, 85, 100, 115, 130, 145};
    // Going downwards makes item 0 the last choice. It is reached from item 1 by Home alone, and
    // that one step must tell 55.
    for (int item = 6; item >= 0; --item) {
        ChooseItem(panel.nameCombo, item);
        EXPECT_EQ(panel.spinEdit->value(), tempos[item]);
    }
    // Home, then Down to each item: every item passed on the way is told.
    EXPECT_EQ(listener.tempos.back(), 55);
    // Emptied so that the 145 expected below can only come from the choice that follows.
    listener.tempos.clear();
    ChooseItem(panel.nameCombo, 6);
    EXPECT_EQ(listener.tempos.back(), 145);
    EXPECT_EQ(panel.nameCombo->currentText().toStdString(), "Fast");
}

TEST_F(SettingPanels, SpinningSelectsTheMatchingName)
{
    TTempPanel panel(&owner, &service);
    panel.FillTempoNames();
    TRecordingTempoListener listener;
    panel.listener = &listener;
    panel.show();
    struct TCase
    {
        int tempo;
        const char* name;
    };
    // The name is the one whose tempo lies nearest. 62 is 7 above 55 but 8 below 70, so it is
    // still "Wide"; 63 is 8 above 55 and 7 below 70, so it turns to "Slowly". 50 and 150 are the
    // ends of the range.
    for (const TCase& c : {TCase{56, "Wide"}, TCase{62, "Wide"}, TCase{63, "Slowly"}, TCase{70, "Slowly"},
                           TCase{100, "Moderately"}, TCase{149, "Fast"}, TCase{150, "Fast"}, TCase{50, "Wide"}}) {
        SpinTo(panel.spinEdit, c.tempo);
        EXPECT_EQ(panel.spinEdit->value(), c.tempo);
        EXPECT_EQ(panel.nameCombo->currentText().toStdString(), c.name) << c.tempo;
        // The first case must differ from the starting tempo of 100, otherwise no step is made and
        // back() would read an empty vector.
        EXPECT_EQ(listener.tempos.back(), c.tempo);
    }
    // The arrows stop at the limits.
    PressKey(panel.spinEdit, Qt::Key_Down);
    EXPECT_EQ(panel.GetTempo(), 50);
}

TEST_F(SettingPanels, TheTempoCannotBeTypedAndSetTempoKeepsWithinTheRangeQuietly)
{
    TTempPanel panel(&owner, &service);
    panel.FillTempoNames();
    TRecordingTempoListener listener;
    panel.listener = &listener;
    panel.show();
    // An editable field would lose a digit to Backspace and gain one from the 7. The second event
    // carries its text because a line edit inserts the text, not the key code.
    PressKey(panel.spinEdit, Qt::Key_Backspace);
    PressKey(panel.spinEdit, Qt::Key_7, "7");
    EXPECT_EQ(panel.GetTempo(), 100);

    panel.SetTempo(20);
    EXPECT_EQ(panel.GetTempo(), 50);
    EXPECT_EQ(panel.nameCombo->currentText().toStdString(), "Wide");
    panel.SetTempo(400);
    EXPECT_EQ(panel.GetTempo(), 150);
    EXPECT_EQ(panel.nameCombo->currentText().toStdString(), "Fast");
    // 84 is 1 below 85, the tempo of item 2. The empty listener checked afterwards covers all
    // three SetTempo calls and the two key presses.
    panel.SetTempo(84);
    EXPECT_EQ(panel.nameCombo->currentText().toStdString(), "Unhurriedly");
    EXPECT_TRUE(listener.tempos.empty());

    // The random tempo has a narrower range than SetTempo: it may reach 149, while SetTempo
    // accepts 150.
    SeedRandom(7);
    for (int i = 0; i < 200; ++i) {
        panel.SetRandomTempo();
        EXPECT_GE(panel.GetTempo(), 50);
        EXPECT_LE(panel.GetTempo(), 149);
    }
}

TEST_F(SettingPanels, KeyPanelKeepsTheSignsWhenTheModeChanges)
{
    TKeyPanel panel(&owner, &service);
    panel.FillModeNames();
    panel.show();
    EXPECT_EQ(Items(panel.modeCombo), (std::vector<std::string>{"Major", "Minor"}));
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "1 Sharp: e-moll");
    // One item for each signature from seven flats to seven sharps, so the item is the sign count
    // plus 7. Item 9 gives 9 - 7 = 2 sharps, and item 0 gives 7 flats.
    EXPECT_EQ(panel.signatureCombo->count(), 15);

    // A change of mode renames the signatures but keeps the chosen one: one sharp reads e-moll in
    // minor and G-dur in major.
    ChooseItem(panel.modeCombo, 0);
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "1 Sharp: G-dur");
    ChooseItem(panel.signatureCombo, 9);
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "2 Sharps: D-dur");
    ChooseItem(panel.modeCombo, 1);
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "2 Sharps: h-moll");
    EXPECT_EQ(panel.GetKey(), TKey(2, true));
    ChooseItem(panel.signatureCombo, 0);
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "7 Flats: as-moll");
    EXPECT_EQ(panel.GetKey(), TKey(-7, true));
}

TEST_F(SettingPanels, KeyPanelGivesBackTheKeyItWasSet)
{
    TKeyPanel panel(&owner, &service);
    panel.FillModeNames();
    struct TCase
    {
        int sign;
        bool minor;
        const char* text;
    };
    // The cases cover the wording too: no sign count for zero, the singular for one sign and the
    // plural above it. The panel is never shown here, so setting and reading a key must work while
    // it is hidden.
    for (const TCase& c : {TCase{-3, true, "3 Flats: c-moll"}, TCase{0, false, "C-dur"},
                           TCase{7, false, "7 Sharps: Cis-dur"}, TCase{-1, true, "1 Flat: d-moll"}}) {
        panel.SetKey(TKey(c.sign, c.minor));
        EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), c.text);
        EXPECT_EQ(panel.GetKey(), TKey(c.sign, c.minor));
    }
    // A signature beyond seven signs (a damaged document) shows the nearest.
    panel.SetKey(TKey(9, false));
    EXPECT_EQ(panel.signatureCombo->currentText().toStdString(), "7 Sharps: Cis-dur");

    SeedRandom(3);
    bool sawMajor = false;
    bool sawMinor = false;
    for (int i = 0; i < 100; ++i) {
        panel.SetRandomKey();
        const TKey key = panel.GetKey();
        // A random key always has at least one sign, so zero must not be drawn although the combo
        // offers it.
        EXPECT_GE(std::abs(key.GetSign()), 1);
        EXPECT_LE(std::abs(key.GetSign()), 7);
        (key.IsMinor() ? sawMinor : sawMajor) = true;
    }
    EXPECT_TRUE(sawMajor && sawMinor);
}

TEST_F(SettingPanels, UpbeatLengthsOfferedForEachMeter)
{
    TZataktPanel panel(&owner, TMeasure(2, 120), &service);
    panel.FillMotiveTypes();
    // Ordered by length in steps of a sixteenth: item i lasts (i + 1) * 30 ticks, from 30 up to
    // 240.
    const std::vector<std::string> all{"Sixteenth",
                                       "Eighth",
                                       "Pointed Eighth",
                                       "Quarter",
                                       "Quarter and Sixteenth",
                                       "Pointed Quarter",
                                       "Quarter and pointed Eighth",
                                       "Half"};
    struct TCase
    {
        int beats;
        int beatValue;
        std::size_t count;
    };
    // A length is offered only while it is shorter than the measure. 2 * 120 = 240 ticks leaves 30
    // to 210, seven items; 2 * 60 = 120 leaves 30, 60 and 90. In 3 * 120 = 360 the list simply
    // runs out at its eighth name.
    for (const TCase& c : {TCase{2, 120, 7}, TCase{3, 120, 8}, TCase{2, 60, 3}, TCase{3, 60, 5}}) {
        panel.SetMeasure(TMeasure(c.beats, c.beatValue));
        EXPECT_EQ(Items(panel.durationCombo), std::vector<std::string>(all.begin(), all.begin() + c.count))
            << c.beats << "/" << c.beatValue;
    }
}

TEST_F(SettingPanels, UpbeatTicksOfEachMotiveType)
{
    TZataktPanel panel(&owner, TMeasure(2, 120), &service);
    panel.FillMotiveTypes();
    panel.show();
    // A fresh panel: an amphibrach of an eighth.
    EXPECT_EQ(panel.typeList->currentRow(), 2);
    EXPECT_EQ(panel.durationCombo->currentText().toStdString(), "Eighth");
    EXPECT_EQ(panel.GetUpbeatDuration(), 60);

    struct TCase
    {
        int type;
        int item;
        int ticks;
    };
    // The type decides how the length is read. Type 2 takes it as the upbeat itself, so item 6
    // gives 210. Type 0 takes it as the part after the bar line, so item 3 gives 240 - 120 = 120
    // and item 0 gives 240 - 30 = 210. Type 1 has no upbeat, whatever the length.
    for (const TCase& c :
         {TCase{2, 1, 60}, TCase{0, 3, 120}, TCase{0, 0, 210}, TCase{2, 6, 210}, TCase{1, 3, 0}, TCase{1, 0, 0}}) {
        ClickRow(panel.typeList, c.type);
        // For type 1 the combo is hidden, yet sendEvent still reaches it, so its item can change
        // without moving the upbeat from 0.
        ChooseItem(panel.durationCombo, c.item);
        EXPECT_EQ(panel.typeList->currentRow(), c.type);
        EXPECT_EQ(panel.GetUpbeatDuration(), c.ticks) << c.type << " " << c.item;
    }
}

TEST_F(SettingPanels, MotiveTypeSetsLabelAndPicture)
{
    TZataktPanel panel(&owner, TMeasure(2, 120), &service);
    panel.FillMotiveTypes();
    panel.show();
    EXPECT_EQ(panel.durationLabel->text().toStdString(), "Duration before the measure bar:");

    const TGlyphRect pictures[] = {GLYPH_IAMB_SCHEME, GLYPH_CHOREE_SCHEME, GLYPH_AMPHIBRACH_SCHEME};
    // Indexed by motive type, like the pictures. The null entry marks the type for which label and
    // combo are hidden.
    const char* labels[] = {"Duration after the measure bar:", nullptr, "Duration before the measure bar:"};
    const QImage sheet = GetGlyphsBitmap()->Canvas().Image();
    for (int type : {0, 1, 2}) {
        ClickRow(panel.typeList, type);
        const TGlyphRect& glyph = pictures[type];
        EXPECT_EQ(panel.picture->size(), QSize(GetRectWidth(glyph) - 1, GetRectHeight(glyph) - 1));
        EXPECT_EQ(panel.picture->pos(), QPoint(80, 17));
        // QImage equality also compares the pixel format, so both sides are converted to the same
        // one first.
        EXPECT_EQ(panel.picture->FrontImage().convertToFormat(QImage::Format_RGB32),
                  sheet.copy(glyph.left, glyph.top, glyph.right - glyph.left, glyph.bottom - glyph.top)
                      .convertToFormat(QImage::Format_RGB32))
            << type;
        EXPECT_EQ(panel.durationCombo->isVisible(), labels[type] != nullptr);
        EXPECT_EQ(panel.durationLabel->isVisible(), labels[type] != nullptr);
        // Comparing a std::string with a null pointer is undefined, so the text is left unchecked
        // for the type without a label.
        if (labels[type] != nullptr) {
            EXPECT_EQ(panel.durationLabel->text().toStdString(), labels[type]);
        }
    }
}

TEST_F(SettingPanels, ChangingTheMeterKeepsTheLengthOnlyWhileItFits)
{
    TZataktPanel panel(&owner, TMeasure(3, 120), &service);
    panel.FillMotiveTypes();
    panel.show();
    ChooseItem(panel.durationCombo, 5);
    EXPECT_EQ(panel.durationCombo->currentText().toStdString(), "Pointed Quarter");
    // The pointed quarter is item 5, 180 ticks, and still fits below the 240 ticks of this
    // measure.
    panel.SetMeasure(TMeasure(2, 120));
    EXPECT_EQ(panel.durationCombo->currentText().toStdString(), "Pointed Quarter");
    // This measure has 120 ticks and offers nothing above 90, so the choice falls back to the
    // first item, 30 ticks.
    panel.SetMeasure(TMeasure(2, 60));
    EXPECT_EQ(panel.durationCombo->currentText().toStdString(), "Sixteenth");
    EXPECT_EQ(panel.GetUpbeatDuration(), 30);
}

TEST_F(SettingPanels, SetUpbeatBeyondTheListChoosesNoLength)
{
    TZataktPanel panel(&owner, TMeasure(2, 60), &service);
    panel.FillMotiveTypes();
    // A measure of 120 ticks offers three lengths, so 5 lies past the list. With type 0 the
    // shortest length then gives 120 - 30 = 90.
    panel.SetUpbeat(0, 5);
    EXPECT_EQ(panel.durationCombo->currentIndex(), -1);
    // Nothing chosen counts as the shortest length, never a whole measure.
    EXPECT_EQ(panel.GetUpbeatDuration(), 90);

    SeedRandom(11);
    for (int i = 0; i < 100; ++i) {
        panel.SetRandomUpbeat();
        const int upbeat = panel.GetUpbeatDuration();
        EXPECT_GE(upbeat, 0);
        EXPECT_LT(upbeat, 120);
        // The loop starts with nothing chosen, so the very first draw must already select an item.
        // An upbeat of 0 is allowed, but one as long as the measure is not.
        EXPECT_GE(panel.durationCombo->currentIndex(), 0);
    }
}

TEST_F(SettingPanels, Screenshot)
{
    // Declared before the panels, so they are destroyed first and the form never deletes them as
    // its children.
    QWidget form;
    form.setFont(MakeFixedFont(8, false));
    form.resize(3 * 180 + 10, 110);
    TKeyPanel key(&form, &service);
    key.move(5, 5);
    key.FillModeNames();
    TZataktPanel upbeat(&form, TMeasure(2, 120), &service);
    upbeat.move(140, 5);
    upbeat.FillMotiveTypes();
    TTempPanel tempo(&form, &service);
    tempo.move(320, 5);
    tempo.FillTempoNames();
    form.show();
    const QImage before = WriteScreenshot(form, MORVANE_BUILD_DIR "/setting_panels.png");
    // The checks below use panel geometry, which is relative to the form, as image coordinates.
    // That holds only while image and form have the same size, so a mismatch stops the test.
    ASSERT_EQ(before.size(), form.size());
    // The three panels show their texts.
    for (const QWidget* panel :
         {static_cast<QWidget*>(&key), static_cast<QWidget*>(&upbeat), static_cast<QWidget*>(&tempo)})
        EXPECT_GT(DarkPixels(before, panel->geometry()), 50) << panel->metaObject()->className();
    // A fresh panel stands on row 2, so clicking row 0 is a real change and the two pictures must
    // differ.
    ClickRow(upbeat.typeList, 0);
    const QImage iamb = WriteScreenshot(form, MORVANE_BUILD_DIR "/setting_panels_iamb.png");
    ASSERT_EQ(iamb.size(), form.size());
    // The iamb changes the motive type panel and nothing beside it.
    EXPECT_TRUE(DiffersIn(before, iamb, upbeat.geometry()));
    EXPECT_FALSE(DiffersIn(before, iamb, key.geometry()));
    EXPECT_FALSE(DiffersIn(before, iamb, tempo.geometry()));
}
