#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <functional>

#include "forms/midideviceform.h"
#include "midiport/player.h"
#include "model/messagebundle.h"
#include "platform/gui/canvas.h"
#include "platform/messagebox.h"
#include "platform/midi/machinesystem.h"
#include "platform/midi/recording.h"
#include "support/deliveredinput.h"
#include "support/fakesequencer.h"
#include "views/buttons.h"

namespace {

struct TShown
{
    std::string text;
    std::string caption;
};

// Two output devices, a recorder of message boxes, and a way to run the form
// modally the way the main window does.
class MidiForm : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMidiSystemForTests(&system);
        previous = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
            shown.push_back({text, caption});
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previous);
        SetMidiSystemForTests(nullptr);
    }

    // The chosen number: -1 for Cancel, else the selected device.
    static int Choose(TMidiForm& form, const std::function<void()>& userAction)
    {
        QTimer::singleShot(0, [&form, userAction] {
            if (QTest::qWaitForWindowExposed(&form))
                userAction();
            else
                form.reject();
        });
        return form.exec() == QDialog::Rejected ? -1 : form.GetSelectedDevice();
    }

    TRecordingMidiSystem system{{"Built-in Synthesizer", "Port 128:0"}};
    TEngMessageBundle bundle;
    std::vector<TShown> shown;
    TMessageBoxHandler previous;
};

} // namespace

TEST_F(MidiForm, IsASmallFixedDialogWithItsTexts)
{
    TMidiForm form(nullptr, &bundle, 0);
    EXPECT_EQ(form.windowTitle(), "MIDI Devices");
    EXPECT_EQ(form.size(), QSize(167, 81));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Label1->text(), "Select output port:");
    EXPECT_EQ(form.okButton->text(), "OK");
    EXPECT_TRUE(form.okButton->isDefault());
    EXPECT_EQ(form.cancelButton->text(), "Cancel");
    EXPECT_FALSE(form.deviceList->isEditable());
    EXPECT_EQ(form.deviceList->geometry(), QRect(5, 24, 157, 21));
}

// Like every other form: the program's font, and the face colour between
// the controls.
TEST_F(MidiForm, WearsTheProgramsFontAndFaceColour)
{
    TMidiForm form(nullptr, &bundle, 0);
    const QFont font = MakeFixedFont(8, false);
    EXPECT_EQ(form.font().family(), font.family());
    EXPECT_EQ(form.Label1->font().family(), font.family());
    EXPECT_EQ(form.okButton->font(), font);
    const QImage image = form.grab().toImage();
    for (const QPoint between : {QPoint(2, 2), QPoint(83, 60), QPoint(164, 78)})
        EXPECT_EQ(image.pixel(between) & 0xFFFFFF, ToRgb(FACE_COLOR) & 0xFFFFFF) << between.x() << "," << between.y();
}

TEST_F(MidiForm, ListsTheDevicesInNumberOrderAndSelectsTheCurrentOne)
{
    TMidiForm form(nullptr, &bundle, 1);
    ASSERT_EQ(form.deviceList->count(), 2);
    EXPECT_EQ(form.deviceList->itemText(0), "Built-in Synthesizer");
    EXPECT_EQ(form.deviceList->itemText(1), "Port 128:0");
    EXPECT_EQ(form.GetSelectedDevice(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Choose(form, [&] { delivered::Click(form.okButton); }), 1);
}

TEST_F(MidiForm, ANumberThatIsNoDevicesSelectsTheFirst)
{
    for (int current : {-1, 2, 5, -7}) {
        TMidiForm form(nullptr, &bundle, current);
        EXPECT_EQ(form.GetSelectedDevice(), 0) << current;
    }
}

// The current device is a place in the list given last; ports come and go
// before the chooser lists them again, and it shows the same port selected,
// or the first device when that port has gone.
TEST_F(MidiForm, SelectsTheCurrentPortWhereverTheNewListPlacesIt)
{
    const TAlsaPort alpha{128, 0, "Alpha: in"};
    const TAlsaPort beta{129, 0, "Beta: in"};
    const TAlsaPort gamma{130, 0, "Gamma: in"};
    // Another program's port under the numbers beta had.
    const TAlsaPort other{129, 0, "Other: in"};
    struct TCase
    {
        const char* name;
        // The ports when the chooser lists them; the list given last was
        // alpha, beta, and beta is the current device.
        std::vector<TAlsaPort> now;
        int selected;
    };
    const TCase cases[] = {
        {.name = "nothing changed", .now = {alpha, beta}, .selected = 2},
        {.name = "a port came first", .now = {gamma, alpha, beta}, .selected = 3},
        {.name = "the port before it went", .now = {beta}, .selected = 1},
        {.name = "it went", .now = {alpha, gamma}, .selected = 0},
        {.name = "its numbers are another's", .now = {alpha, other}, .selected = 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeSequencer ports({alpha, beta});
        TMachineMidiSystem machine(ports);
        SetMidiSystemForTests(&machine);
        machine.OutputDeviceNames();
        ports.SetPorts(c.now);
        TMidiForm form(nullptr, &bundle, 2);
        EXPECT_EQ(form.GetSelectedDevice(), c.selected);
        EXPECT_EQ(Choose(form, [&] { delivered::Click(form.okButton); }), c.selected);
    }
}

TEST_F(MidiForm, CancelOrClosingGivesMinusOneWhateverIsSelected)
{
    TMidiForm cancelled(nullptr, &bundle, 1);
    EXPECT_EQ(Choose(cancelled, [&] { delivered::Click(cancelled.cancelButton); }), -1);
    TMidiForm closed(nullptr, &bundle, 1);
    EXPECT_EQ(Choose(closed, [&] { closed.close(); }), -1);
}

TEST_F(MidiForm, OkTakesTheDeviceTheUserPicked)
{
    TMidiForm form(nullptr, &bundle, 0);
    EXPECT_EQ(Choose(form,
                     [&] {
                         form.deviceList->setCurrentIndex(1);
                         delivered::Click(form.okButton);
                     }),
              1);
}

TEST_F(MidiForm, WithoutDevicesItWarnsAndOkGivesMinusOne)
{
    TRecordingMidiSystem none{{}};
    SetMidiSystemForTests(&none);
    TMidiForm form(nullptr, &bundle, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "There are no MIDI devices.");
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(form.deviceList->count(), 0);
    EXPECT_EQ(Choose(form, [&] { delivered::Click(form.okButton); }), -1);
}

TEST_F(MidiForm, AListThatCannotBeReadIsReportedAndNothingIsSelected)
{
    system.SetListFails(true);
    TMidiForm form(nullptr, &bundle, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The error occurs while loading of the Midi Devices list");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(form.GetSelectedDevice(), -1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Choose(form, [&] { delivered::Click(form.okButton); }), -1);
}

namespace {

// The width the closed list gives its text.
int TextRoom(QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
}

} // namespace

// On a machine without a sound output the built-in synthesizer does not
// open. The chooser then names it in full, says why it is silent and, in
// plain words, what the user can do.
TEST_F(MidiForm, ADeviceThatDidNotOpenIsNamedInFullWithTheReason)
{
    const std::string synthesizer = "Built-in synthesizer (FluidSynth)";
    const std::string reason = "No sound output was found (tried PulseAudio, ALSA and SDL2).";
    TRecordingMidiSystem machine{{synthesizer, "Midi Through Port-0"}};
    machine.SetOpenFails(0, true, reason);
    SetMidiSystemForTests(&machine);
    EXPECT_EQ(TPlayer::OpenDevice(0), nullptr);

    TMidiForm form(nullptr, &bundle, 0);
    ASSERT_EQ(form.deviceList->currentIndex(), 0);
    EXPECT_EQ(form.deviceList->currentText().toStdString(), synthesizer);
    EXPECT_GE(TextRoom(form.deviceList),
              form.deviceList->fontMetrics().horizontalAdvance(QString::fromStdString(synthesizer)));
    EXPECT_TRUE(form.rect().contains(form.deviceList->geometry()));
    ASSERT_FALSE(form.deviceNote->isHidden());
    EXPECT_EQ(form.deviceNote->text().toStdString(),
              synthesizer + ": " + reason + "\n"
                  + "To hear playback, start PulseAudio or PipeWire, or plug in a sound device, and choose the device "
                    "again; or choose another MIDI output. Until a device opens, playback stays silent.");
    // The advice reads in a few lines, not a narrow column.
    EXPECT_LE(form.deviceNote->height(), 8 * form.deviceNote->fontMetrics().height());
    // The note stands between the list and the buttons, all of it inside.
    EXPECT_GT(form.deviceNote->y(), form.deviceList->geometry().bottom());
    EXPECT_LT(form.deviceNote->geometry().bottom(), form.okButton->y());
    EXPECT_TRUE(form.rect().contains(form.okButton->geometry()));
    EXPECT_TRUE(form.rect().contains(form.cancelButton->geometry()));
    EXPECT_GE(form.deviceNote->height(), form.deviceNote->heightForWidth(form.deviceNote->width()));
    form.show();
    form.grab().save(MORVANE_BUILD_DIR "/midi_devices_without_sound.png");

    // Once the device has opened, nothing more is said about it.
    machine.SetOpenFails(0, false);
    EXPECT_NE(TPlayer::OpenDevice(0), nullptr);
    TMidiForm later(nullptr, &bundle, 0);
    EXPECT_TRUE(later.deviceNote->isHidden());
    EXPECT_TRUE(shown.empty());
}
