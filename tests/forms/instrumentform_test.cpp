/*
 * Drives the instrument set editor as a user would and checks what comes of it in the set, the
 * controls, the stored files and the MIDI bytes that were sent. A test builds the editor on the
 * fixture's set, runs it modally and acts from a callback, which has to end by closing the editor,
 * or exec() would not return. The answer to a nested dialog is registered with WhenModal before
 * the click that opens it, because that click returns only after the dialog has closed. The
 * recorder gathers bytes until it is cleared, so a test clears it just before the step it measures
 * and copies the bytes before the next one.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <sstream>

#include "engine/scheme.h"
#include "forms/instrumentform.h"
#include "forms/listbox.h"
#include "forms/newinstrumentform.h"
#include "forms/openinstrform.h"
#include "forms/pitchform.h"
#include "forms/volumeform.h"
#include "forms_fixture.h"
#include "platform/xmldocument.h"
#include "shell/messagepanel.h"
#include "support/deliveredinput.h"
#include "views/buttons.h"
#include "views/umotivecanvas.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

constexpr std::uint8_t GM_ON[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// The main window's hand-over of note messages: those of canvas 255 go to
// the canvas designated as the editor canvas, when there is one.
class TEditorCanvasReceiver : public TPanelMessageReceiver
{
public:
    // Keeps the service and not a canvas: the editor canvas comes and goes with the editor, so it
    // has to be looked up again for each message.
    explicit TEditorCanvasReceiver(TFakeBaseService* service) : service(service) {}

    // x carries two values: bits 8 to 15 hold the canvas number and the low byte is passed on to
    // the canvas. With x = 0xFF05 the canvas number is 255 and 5 is handed over; with x = 0x0105
    // the number is 1 and the message is dropped.
    void DispatchNoteHighlight(int x, int y, int shift) override
    {
        // The cast of a null pointer gives null, so a message that arrives when no editor is open
        // ends at the check below.
        auto* canvas = dynamic_cast<TUMotiveCanvas*>(service->editorCanvas);
        if (canvas == nullptr || ((x >> 8) & 255) != 255)
            return;
        // The button flags in shift tell start from stop: left means the note started, right that
        // it stopped. Left wins if both are set, and with neither the message has no effect.
        if ((shift & SHIFT_LEFT_BUTTON) != 0)
            canvas->ProcessNoteStarted(y, x & 255);
        else if ((shift & SHIFT_RIGHT_BUTTON) != 0)
            canvas->ProcessNoteStopped(y, x & 255);
    }
    // The tests need only the note messages, so play states and view ticks are swallowed here.
    void DispatchPlayState(int, int) override {}
    void DispatchVariantViewTick() override {}

private:
    // Not owned. The service belongs to the fixture's base class, which is built before this
    // receiver and destroyed after it.
    TFakeBaseService* service;
};

// Extends the forms fixture with a colour scheme and a message panel, so that notes posted by the
// player can reach the editor's test canvas. Its helpers read the editor's rows as plain lists,
// play the mouse on the chooser, answer dialogs and turn sent messages into text.
class InstrumentEditorTest : public InstrumentFormsTest
{
protected:
    // The base class sets up first and the pointers are put into the service afterwards, so its
    // set-up cannot overwrite them. They have to be in place before a test builds an editor on
    // that service.
    void SetUp() override
    {
        InstrumentFormsTest::SetUp();
        service.scheme = &scheme;
        service.postMessagePanel = &messagePanel;
    }

    // Runs the editor modally; the user's actions run once it shows.
    int Run(TInstrForm& editor, std::function<void(TInstrForm*)> user)
    {
        // Registered first because exec() blocks: the callback runs inside that call, and the
        // dialog result it leads to is what exec() returns.
        WhenModal<TInstrForm>(std::move(user));
        return editor.exec();
    }

    // The texts come in the order of pitchNameCells, so a test can pick one with the same index it
    // uses for the cell, such as PLAY_MELODY.
    static Texts ProgramTexts(const TInstrForm* editor)
    {
        Texts texts;
        for (const TNameControl* cell : editor->pitchNameCells)
            texts.push_back(cell->GetText());
        return texts;
    }

    // Like ProgramTexts, in the order of volumeCells. The cells hold text, so a volume of 64 is
    // compared as "64".
    static Texts VolumeTexts(const TInstrForm* editor)
    {
        Texts texts;
        for (const TNameControl* cell : editor->volumeCells)
            texts.push_back(cell->GetText());
        return texts;
    }

    // In the order of muteBoxes. This reads what the boxes show, not what the set holds, so a test
    // of both has to check the set as well.
    static std::vector<bool> MuteStates(const TInstrForm* editor)
    {
        std::vector<bool> states;
        for (const TMuteCheckBox* box : editor->muteBoxes)
            states.push_back(box->IsChecked());
        return states;
    }

    // Press, drag and release are separate helpers so that a test can look at the recorder between
    // them. The events go to the list's viewport, since that is the widget which receives the
    // mouse in a Qt item view.
    static void PressEntry(TPitchList* chooser, int row)
    {
        SendMouse(chooser->instrumentList->viewport(), QEvent::MouseButtonPress, EntryPoint(chooser, row),
                  Qt::LeftButton, Qt::LeftButton);
    }

    static void DragToEntry(TPitchList* chooser, int row)
    {
        // A move is caused by no button; the left one is only reported as held, which is what
        // makes this a drag and not a hover.
        SendMouse(chooser->instrumentList->viewport(), QEvent::MouseMove, EntryPoint(chooser, row), Qt::NoButton,
                  Qt::LeftButton);
    }

    static void ReleaseEntry(TPitchList* chooser, int row)
    {
        // Left is the button that caused the event, and none is held any more once it has been
        // released.
        SendMouse(chooser->instrumentList->viewport(), QEvent::MouseButtonRelease, EntryPoint(chooser, row),
                  Qt::LeftButton, Qt::NoButton);
    }

    // visualItemRect gives viewport coordinates, which is why the three helpers above send their
    // events to the viewport and not to the list itself. The row has to exist in the category
    // shown, as item() gives null otherwise.
    static QPoint EntryPoint(TPitchList* chooser, int row)
    {
        return chooser->instrumentList->visualItemRect(chooser->instrumentList->item(row)).center();
    }

    // Answers the next name dialog with the name and OK.
    static void AnswerName(const std::string& name)
    {
        // The name is captured by value: the callback runs when a later click opens the dialog,
        // long after this function has returned and its reference may have ended.
        WhenModal<TNewInstrForm>([name](TNewInstrForm* dialog) {
            dialog->newName->setText(QString::fromStdString(name));
            delivered::Click(dialog->okButton);
        });
    }

    // Works like AnswerName for the volume dialog. The text goes into the edit unchecked, and it
    // is the click on OK that makes the dialog judge it.
    static void AnswerVolume(const std::string& text)
    {
        WhenModal<TVolumeForm>([text](TVolumeForm* dialog) {
            dialog->volumeEdit->setText(QString::fromStdString(text));
            delivered::Click(dialog->okButton);
        });
    }

    // The stored set of that name holds exactly the expected values.
    bool StoredEquals(const std::string& name, const TInstrumentConf& expected)
    {
        // Loads into a fresh set, so nothing from the edited one can leak into the comparison. A
        // file that cannot be loaded gives false, just as differing values do; the failure alone
        // does not tell which it was.
        TInstrumentConf stored;
        TXmlDocument document;
        return stored.LoadFromFile(&document, name, &bundle) && stored.Equals(expected);
    }

    // Joins the parts in order, mostly to say that the whole set was sent twice in a row.
    static Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Joined as plain text because the expected error messages contain the path letter by letter;
    // a path spelled differently for the same file would not match.
    std::string SavePath(const std::string& name) const { return GetProgramDir() + "instruments/" + name + ".xml"; }

    // Every message the port sent from the index on, as text.
    std::vector<std::string> SentSince(std::size_t first)
    {
        // Gives exactly one text per message, with the kind, the channel and up to two data bytes.
        // 0x90 62 100 becomes "on 0 62 100", 0xC0 3 becomes "program 0 3" and 0xB1 7 100 becomes
        // "other 1 7 100". Called with 0, an index into recorder.Messages() is also an index into
        // the result.
        std::vector<std::string> texts;
        const auto messages = recorder.Messages();
        for (std::size_t i = first; i < messages.size(); ++i) {
            const auto& bytes = messages[i].bytes;
            // The high half of the first byte is the kind and the low half the channel, counted
            // from 0. at() throws on an empty message, where [] would read past its end.
            const int kind = bytes.at(0) & 0xF0;
            const std::string name = kind == 0x90 ? "on" : kind == 0x80 ? "off" : kind == 0xC0 ? "program" : "other";
            std::string text = name + " " + std::to_string(bytes[0] & 0x0F);
            // Stops after the second data byte, so a longer message is cut and not rejected.
            for (std::size_t b = 1; b < bytes.size() && b < 3; ++b)
                text += " " + std::to_string(bytes[b]);
            texts.push_back(text);
        }
        return texts;
    }

    // The order of these members matters: the panel is given the receiver's address, so the
    // receiver stands before it and, as members are destroyed in reverse, outlives it.
    TScheme scheme;
    TEditorCanvasReceiver receiver{&service};
    TPostMessagePanel messagePanel{nullptr, &receiver};
};

// Notes the user wrote on the test canvas: quarters on staff steps 21 and 22,
// which sound MIDI 62 and 64 in C major.
void WriteTwoQuarters(TMotive& motive)
{
    // The two notes fill the measure exactly: 0 to 120 and 120 to 240 ticks. Assigning the list
    // tells nobody of the change, so NotifyChanged has to follow for the canvas to learn of it.
    motive.notes = {TNote(0, 21, 120), TNote(120, 22, 120)};
    motive.NotifyChanged();
}

} // namespace

// Opens the editor without running it, since a finished constructor already has to show the set
// and be registered with it.
TEST_F(InstrumentEditorTest, ShowsTheSetByNameWithItsLayout)
{
    // Changed before the editor is built, so the values below show that it reads the set as it is
    // now. 200 has no instrument name, which leaves the bass cell blank.
    set.SetMuteBass(true);
    set.SetBassProgram(200);
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    EXPECT_EQ(editor.windowTitle(), "Set of Instruments - Default");
    EXPECT_EQ(editor.client->size(), QSize(578, 674));
    // The menu bar's height is read from the widget, so the check holds for whatever height the
    // platform's style gives it.
    EXPECT_EQ(editor.size(), QSize(578, 674 + editor.MainMenu1->height()));
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    // The groups are stacked 6 pixels apart: 39 + 140 + 6 = 185, 185 + 111 + 6 = 302 and 302 + 111
    // + 6 = 419. With 5 pixels at each side, 568 makes up the width of 578.
    EXPECT_EQ(editor.playModePanel->geometry(), QRect(5, 39, 568, 140));
    EXPECT_EQ(editor.playModePanel->title(), "Play Mode:");
    EXPECT_EQ(editor.rezModePanel->geometry(), QRect(5, 185, 568, 111));
    EXPECT_EQ(editor.rezModePanel->title(), "Edit Mode:");
    EXPECT_EQ(editor.metronomePanel->geometry(), QRect(5, 302, 568, 111));
    EXPECT_EQ(editor.metronomePanel->title(), "Metronome:");
    EXPECT_EQ(editor.testPanel->geometry(), QRect(5, 419, 568, 210));
    // OK and Cancel stand 7 pixels apart in the middle, with 210 pixels left of them and 578 - 367
    // = 211 to the right. Help ends at 573, on the right margin.
    EXPECT_EQ(editor.okButton->geometry(), QRect(210, 640, 75, 25));
    EXPECT_EQ(editor.cancelButton->geometry(), QRect(292, 640, 75, 25));
    EXPECT_EQ(editor.helpBtn->geometry(), QRect(498, 640, 75, 25));
    // A row's button follows its cell after 3 pixels: 175 + 189 + 3 = 367 for the names and 399 +
    // 73 + 3 = 475 for the volumes.
    EXPECT_EQ(editor.pitchNameCells[TInstrForm::PLAY_BASS]->geometry(), QRect(175, 107, 189, 24));
    EXPECT_EQ(editor.pitchButtons[TInstrForm::BEAT]->geometry(), QRect(367, 78, 27, 24));
    EXPECT_EQ(editor.volumeCells[TInstrForm::METRONOME_VOLUME]->geometry(), QRect(399, 63, 73, 24));
    EXPECT_EQ(editor.volumeButtons[TInstrForm::CHORD_VOLUME]->geometry(), QRect(475, 78, 27, 24));
    EXPECT_EQ(editor.muteBoxes[TInstrForm::MUTE_METRONOME]->geometry(), QRect(520, 63, 26, 24));
    EXPECT_EQ(editor.newButton->geometry(), QRect(5, 5, 28, 28));
    EXPECT_EQ(editor.openButton->geometry(), QRect(33, 5, 28, 28));
    EXPECT_EQ(editor.saveButton->geometry(), QRect(61, 5, 28, 28));
    EXPECT_EQ(editor.saveButton->toolTip(), "Save");
    EXPECT_EQ(editor.playButton->geometry(), QRect(251, 152, 27, 26));
    EXPECT_EQ(editor.playButton->parentWidget(), editor.testPanel);

    const QList<QAction*> items = editor.MainMenu1->actions().front()->menu()->actions();
    // An assertion and not an expectation, because the next check reads four items by index.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text() + items[1]->text() + items[2]->text() + items[3]->text(), "NewOpen...SaveSave As...");

    // Programs 1, 89, 200 (no such program), 93, 89; keys 62 and 60.
    EXPECT_EQ(ProgramTexts(&editor), (Texts{"Bright Acoustic Piano", "Pad 2 (warm)", "", "Pad 6 (metallic)",
                                            "Pad 2 (warm)", "Mute Hi Conga", "Hi Bongo"}));
    EXPECT_EQ(VolumeTexts(&editor), (Texts{"110", "100", "105", "100", "90", "80"}));
    // The third box is the bass muted above. The fourth, the metronome, is muted in a default set
    // too.
    EXPECT_EQ(MuteStates(&editor), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(set.listener, &editor);
    EXPECT_EQ(service.editorForm, &editor);
}

// A form is centred on its owner, but never past the edges of the screen's
// available area: the editor, 693 pixels high with its menu bar, opens
// whole beside a main window at the top of a small screen or in a corner.
TEST_F(InstrumentEditorTest, FormsOpenWholeOnTheScreenWhereverTheirOwnerStands)
{
    // The owners are placed relative to the available area, so the cases also hold on a screen
    // that does not start at 0, 0.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        // Plain centring would push the 578 pixel wide editor off the screen in each case. The
        // first owner's middle is 330 below the top, less than half of the editor's 674 and menu
        // bar. The second's is 160 from the right edge and the third's 60 from the left, both less
        // than half the width, 289.
        const char* where;
        QRect owner;
    } owners[] = {
        {"a main window at the top", QRect(screen.left(), screen.top(), screen.width(), 660)},
        {"a window in the bottom-right corner", QRect(screen.right() - 300, screen.bottom() - 100, 280, 80)},
        {"a window in the top-left corner", QRect(screen.left(), screen.top(), 120, 90)},
    };
    for (const auto& place : owners) {
        SCOPED_TRACE(place.where);
        QWidget owner;
        owner.setGeometry(place.owner);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        TInstrForm editor(&owner, &service, "Default", &actions, false);
        TVolumeForm volume(&owner, &service);
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (QWidget* form : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&volume)}) {
            form->show();
            // The frame around a window is known only once the window system has shown it, and it
            // is the framed rectangle that has to fit the screen.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            EXPECT_TRUE(screen.contains(form->frameGeometry()))
                << form->frameGeometry().x() << "," << form->frameGeometry().y() << " " << form->frameGeometry().width()
                << "x" << form->frameGeometry().height();
            form->hide();
        }
    }
    // Beside a window in the middle, a form is still centred on it.
    QWidget owner;
    // Neither window is shown here, so the form must already take its place when it is
    // constructed. There is room on all sides, and no edge moves it from the centre.
    owner.setGeometry(screen.center().x() - 100, screen.center().y() - 50, 200, 100);
    TVolumeForm volume(&owner, &service);
    EXPECT_EQ(volume.geometry().center(), owner.geometry().center());
}

// Checks what the test canvas is bound to, what music it starts with and, by comparing pictures,
// which parts of a usual canvas it leaves out.
TEST_F(InstrumentEditorTest, TheTestCanvasEditsAnEmptyTwoFourMeasureWithAChordAsTheEditorCanvas)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    TUMotiveCanvas* canvas = editor.testCanvas;
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->parentWidget(), editor.testPanel);
    // 2 beats of 120 ticks: 240 / 30 x 23 + 19 + 21 pixels wide.
    EXPECT_EQ(canvas->geometry(), QRect(20, 22, 224, 180));
    // The canvas works on the editor's own motive and not on a copy, so what is written on the
    // canvas is what the play button plays.
    EXPECT_EQ(canvas->motive, &editor.testMotive);
    // 255 is the number by which note messages are told to be for this canvas;
    // TEditorCanvasReceiver above drops those with another one.
    EXPECT_EQ(canvas->canvasNumber, 255);
    EXPECT_EQ(service.editorCanvas, canvas);

    const TMotive& motive = editor.testMotive;
    EXPECT_EQ(motive.key.GetSign(), 0);
    EXPECT_FALSE(motive.key.IsMinor());
    EXPECT_EQ(motive.measure.GetLength(), 240);
    EXPECT_EQ(motive.upbeat, 0);
    EXPECT_TRUE(motive.notes.empty());
    // One chord for its one measure, voiced in four parts on the staves.
    ASSERT_EQ(motive.chords.size(), 1u);
    EXPECT_EQ(motive.chords.front().time, 0);
    const TVoices& voices = motive.chords.front().voices;
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [](int step) { return IsOnStaff(step); }));
    // The voices run from the highest to the lowest, and two neighbours may share a step.
    EXPECT_TRUE(voices[0] >= voices[1] && voices[1] >= voices[2] && voices[2] >= voices[3]);

    // No history buttons in its chord strip and no drop mark in its corner:
    // a canvas of the same motive with both differs exactly there.
    TMotive same = motive;
    // Bound to a copy, so the second canvas draws the same music without touching the editor's
    // motive.
    TUMotiveCanvas plain(nullptr, &service, &same);
    const QImage withBoth = plain.grab().toImage();
    const QImage shown = canvas->grab().toImage();
    // Both rectangles lie below the staves, which end at 120. The equal staves checked last show
    // that the two pictures differ because of the missing parts and not because the drawing
    // differs as a whole.
    const QRect history(3, 135, 36, 14);
    const QRect corner(224 - 30, 120, 30, 33);
    EXPECT_NE(shown.copy(history), withBoth.copy(history));
    EXPECT_NE(shown.copy(corner), withBoth.copy(corner));
    const QRect staves(0, 0, 224, 120);
    EXPECT_EQ(shown.copy(staves), withBoth.copy(staves));
}

// The inner block ends the editor's life while the set and the service live on, as they do in the
// program when the dialog closes.
TEST_F(InstrumentEditorTest, DetachesFromTheSetAndTheMainWindowWhenDeleted)
{
    {
        TInstrForm editor(nullptr, &service, "Default", &actions, false);
    }
    EXPECT_EQ(set.listener, nullptr);
    EXPECT_EQ(service.editorForm, nullptr);
    EXPECT_EQ(service.editorCanvas, nullptr);
    // A listener left behind would be called by this change. As the recorder is not cleared
    // before, the empty result also shows that opening and deleting the editor sends nothing.
    set.SetMelodyVolume(1);
    EXPECT_TRUE(recorder.Bytes().empty());
}

// Follows one audition through press, drag and release. The bytes are copied inside the callback,
// since each Clear() would lose them, and compared after the editor has closed.
TEST_F(InstrumentEditorTest, AuditionsAChordRowAndSendsTheSetAgainWhenTheChooserCloses)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    std::string caption;
    Bytes pressed;
    Bytes moved;
    Bytes released;
    Run(editor, [&](TInstrForm* shown) {
        WhenModal<TPitchList>([&](TPitchList* chooser) {
            caption = chooser->windowTitle().toStdString();
            // Program 89 is the second entry of the pads, 88 to 95.
            EXPECT_EQ(chooser->categoryList->SelectedRow(), 11);
            // The melodic programs come in categories of eight, so 89 is row 11 x 8 = 88 plus
            // entry 1.
            EXPECT_EQ(chooser->instrumentList->SelectedRow(), 1);
            recorder.Clear();
            PressEntry(chooser, 0);
            pressed = recorder.Bytes();
            recorder.Clear();
            DragToEntry(chooser, 2);
            moved = recorder.Bytes();
            recorder.Clear();
            ReleaseEntry(chooser, 2);
            released = recorder.Bytes();
            recorder.Clear();
            delivered::Click(chooser->cancelButton);
        });
        // Opens the chooser and returns only when it has closed, so the next click already finds
        // the editor in front again.
        ClickLeft(shown->pitchButtons[TInstrForm::PLAY_CHORD]);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_EQ(caption, "Instruments - Chord - Play mode");
    // The order counts: the program first, then the channel's volume, then the four notes of the
    // chord. Notes sent before the program would sound with the old instrument.
    EXPECT_EQ(pressed, (Bytes{0xC1, 88, 0xB1, 7, 100, 0x91, 72, 100, 0x91, 64, 100, 0x91, 55, 100, 0x91, 36, 100}));
    // Moving from entry 0 to entry 2 ends the four sounding notes before the program changes to 88
    // + 2 = 90, and then starts them again. Without the first half the old notes would hang.
    EXPECT_EQ(moved, (Bytes{0x81, 72,  100,  0x81, 64,  100,  0x81, 55,  100,  0x81, 36,  100,  0xC1, 90, 0xB1,
                            7,    100, 0x91, 72,   100, 0x91, 64,   100, 0x91, 55,   100, 0x91, 36,   100}));
    EXPECT_EQ(released, (Bytes{0x81, 72, 100, 0x81, 64, 100, 0x81, 55, 100, 0x81, 36, 100}));
    // Cancel keeps the program and gives every channel the set back.
    EXPECT_EQ(set.chordProgram, 89);
    EXPECT_EQ(recorder.Bytes(), SetBytes(set));
}

// Here a row stands for a percussion key and not for a program, so the key chosen is the very note
// that is heard.
TEST_F(InstrumentEditorTest, AuditionsADrumKeyAndStoresTheChosenKey)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    std::string caption;
    Bytes pressed;
    Bytes released;
    Run(editor, [&](TInstrForm* shown) {
        WhenModal<TPitchList>([&](TPitchList* chooser) {
            caption = chooser->windowTitle().toStdString();
            // The chooser opens on the key the set holds now, 62, and the first entry pressed
            // below is key 60.
            EXPECT_EQ(chooser->GetSelectedNumber(), 62);
            recorder.Clear();
            PressEntry(chooser, 0);
            pressed = recorder.Bytes();
            recorder.Clear();
            ReleaseEntry(chooser, 0);
            released = recorder.Bytes();
            recorder.Clear();
            delivered::Click(chooser->okButton);
        });
        ClickLeft(shown->pitchButtons[TInstrForm::UP_BEAT]);
        EXPECT_EQ(shown->pitchNameCells[TInstrForm::UP_BEAT]->GetText(), "Hi Bongo");
        delivered::Click(shown->cancelButton);
    });
    EXPECT_EQ(caption, "Instruments - Up Beat - Metronome");
    // The key itself on channel 10, without a program change.
    EXPECT_EQ(pressed, (Bytes{0xB9, 7, 100, 0x99, 60, 100}));
    EXPECT_EQ(released, (Bytes{0x89, 60, 100}));
    // Cancel in the editor was clicked after this choice, yet the key stays: choices go straight
    // into the set, and the editor's Cancel does not take them back.
    EXPECT_EQ(set.upBeatDrumKey, 60);
    // Once as the set's listener, once more as the chooser closes.
    EXPECT_EQ(recorder.Bytes(), Concat({SetBytes(set), SetBytes(set)}));
}

// No release is sent after the press: the chooser closes on Enter while the button is still down
// and has to end the note itself.
TEST_F(InstrumentEditorTest, EnterWithTheButtonHeldStopsTheAuditionAndTakesTheEntry)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        WhenModal<TPitchList>([&](TPitchList* chooser) {
            PressEntry(chooser, 3);
            // Drops the bytes of the press, so the first bytes left are those that Enter causes.
            recorder.Clear();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(chooser->instrumentList, &enter);
        });
        ClickLeft(shown->pitchButtons[TInstrForm::PLAY_MELODY]);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_EQ(set.melodyProgram, 3);
    // The note has to end before the set is sent. The set follows twice, once for the changed
    // program and once for the closing chooser.
    EXPECT_EQ(recorder.Bytes(), Concat({{0x80, 72, 100}, SetBytes(set), SetBytes(set)}));
}

// The order of the recorded commands is the point: the manual returns as the chooser closes,
// before the Help button asks for its own topic.
TEST_F(InstrumentEditorTest, ThePitchChooserBringsBackTheManualItClosed)
{
    service.manualVisible = true;
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        WhenModal<TPitchList>([&](TPitchList* chooser) { delivered::Click(chooser->cancelButton); });
        ClickLeft(shown->pitchButtons[TInstrForm::EDIT_CHORD]);
        delivered::Click(shown->helpBtn);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_EQ(service.manualClosings, 1);
    EXPECT_EQ(actions.commands, (Texts{"ReshowManual", "ShowManualTopic set_instruments"}));
}

// Takes one editor through a whole session, each step building on the state the one before left.
// Files are checked along the way to show which commands write and which do not.
TEST_F(InstrumentEditorTest, NewEditSaveAsOpenAndOk)
{
    TInstrumentConf organ;
    // Three values that differ from the defaults, so that opening this set later visibly changes a
    // program, a volume and a mute box.
    organ.melodyProgram = 19;
    organ.drumVolume = 33;
    organ.muteDrum = false;
    StoreSet("Organ", organ);
    // Moves the set away from its defaults; otherwise the check that New resets it would pass
    // without any reset.
    set.SetMelodyProgram(5);
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    const int result = Run(editor, [&](TInstrForm* shown) {
        recorder.Clear();
        AnswerName("Bright");
        ClickLeft(shown->newButton);
        EXPECT_EQ(shown->windowTitle(), "Set of Instruments - Bright");
        EXPECT_EQ(shown->setName, "Bright");
        EXPECT_TRUE(set.Equals(TInstrumentConf()));
        // New changes the values of the same set object, so the editor must still be its listener
        // or later changes would no longer be sent.
        EXPECT_EQ(set.listener, shown);
        EXPECT_EQ(ProgramTexts(shown)[TInstrForm::PLAY_MELODY], "Bright Acoustic Piano");
        EXPECT_EQ(MuteStates(shown), (std::vector<bool>{false, false, false, true}));
        EXPECT_EQ(recorder.Bytes(), SetBytes(set));
        // New only names the set. Nothing is written until a save, and since the next one goes to
        // another name, no file "Bright" ever appears.
        EXPECT_FALSE(std::filesystem::exists(SetPath("Bright")));

        recorder.Clear();
        AnswerVolume("64");
        ClickLeft(shown->volumeButtons[TInstrForm::MELODY_VOLUME]);
        EXPECT_EQ(set.melodyVolume, 64);
        EXPECT_EQ(VolumeTexts(shown)[TInstrForm::MELODY_VOLUME], "64");
        EXPECT_EQ(recorder.Bytes(), SetBytes(set));

        AnswerName("Bright Copy");
        shown->SaveAsAction->trigger();
        EXPECT_EQ(shown->windowTitle(), "Set of Instruments - Bright Copy");
        EXPECT_TRUE(StoredEquals("Bright Copy", set));
        EXPECT_FALSE(std::filesystem::exists(SetPath("Bright")));

        recorder.Clear();
        WhenModal<TOpenInstrumentForm>([](TOpenInstrumentForm* dialog) {
            EXPECT_EQ(dialog->existsList->count(), 2);
            // Found by its text, so the test does not depend on the order in which the dialog
            // lists the sets.
            dialog->existsList->setCurrentIndex(dialog->existsList->findText("Organ"));
            delivered::Click(dialog->okButton);
        });
        ClickLeft(shown->openButton);
        EXPECT_EQ(shown->windowTitle(), "Set of Instruments - Organ");
        EXPECT_TRUE(set.Equals(organ));
        EXPECT_EQ(ProgramTexts(shown)[TInstrForm::PLAY_MELODY], "Church Organ");
        EXPECT_EQ(VolumeTexts(shown)[TInstrForm::METRONOME_VOLUME], "33");
        EXPECT_FALSE(shown->muteBoxes[TInstrForm::MUTE_METRONOME]->IsChecked());
        EXPECT_EQ(recorder.Bytes(), SetBytes(set));

        // Changed after opening, so the file written by OK has to differ from the one stored at
        // the start by just this value.
        ClickLeft(shown->muteBoxes[TInstrForm::MUTE_CHORD]);
        delivered::Click(shown->okButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(editor.setName, "Organ");
    organ.muteChord = true;
    EXPECT_TRUE(StoredEquals("Organ", organ));
    TInstrumentConf bright;
    // The copy keeps what it had when it was saved: the defaults with melody volume 64. Opening
    // Organ and editing it must not reach this file.
    bright.melodyVolume = 64;
    EXPECT_TRUE(StoredEquals("Bright Copy", bright));
    // Outside the callback this name means the fixture's list of message boxes; inside it, the
    // parameter of the same name is the editor.
    EXPECT_TRUE(shown.empty());
    // The file is the set's file format, line by line.
    std::ifstream in(SetPath("Organ"), std::ios::binary);
    // Read in binary, because text mode could turn the line ends into plain \n on some platforms
    // and the \r\n checked below would be lost.
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<MELODY_VOICE PITCH=\"19\"/>\r\n"), std::string::npos);
}

TEST_F(InstrumentEditorTest, AFailedSaveOnOkIsReportedAndTheEditorStaysOpen)
{
    // A folder standing where the file should go makes the save fail on every platform, without
    // any change of access rights.
    std::filesystem::create_directory(SetPath("Broken"));
    set.SetChordVolume(12);
    TInstrForm editor(nullptr, &service, "Broken", &actions, false);
    bool stayedOpen = false;
    const int result = Run(editor, [&](TInstrForm* shown) {
        delivered::Click(shown->okButton);
        stayedOpen = shown->isVisible();
        // The editor shows the set held in memory and did not try to read the folder: the one
        // message expected below is that of the save.
        EXPECT_EQ(VolumeTexts(shown)[TInstrForm::CHORD_VOLUME], "12");
        // Needed to leave the modal run, as OK did not close the editor. It is also why the result
        // is Rejected.
        delivered::Click(shown->cancelButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(shown,
              (std::vector<TShown>{{"The error occurs while saving of the file\n" + SavePath("Broken"), "Error"}}));
    EXPECT_TRUE(std::filesystem::is_directory(SetPath("Broken")));
}

// The new name may be taken over only after the file has been written, so both the name and the
// caption have to be the old ones after the failure.
TEST_F(InstrumentEditorTest, AFailedSaveAsKeepsTheOldName)
{
    std::filesystem::create_directory(SetPath("Broken"));
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        // A folder is no set: the name is taken without the question for an existing one.
        AnswerName("Broken");
        shown->SaveAsAction->trigger();
        EXPECT_EQ(shown->setName, "Default");
        EXPECT_EQ(shown->windowTitle(), "Set of Instruments - Default");
        delivered::Click(shown->cancelButton);
    });
    EXPECT_EQ(shown,
              (std::vector<TShown>{{"The error occurs while saving of the file\n" + SavePath("Broken"), "Error"}}));
}

TEST_F(InstrumentEditorTest, AFailedOpenKeepsTheNameAndSendsNothing)
{
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the dialog lists it. The pitch is not a number and the root element is never closed.
    std::ofstream(SetPath("Bad"), std::ios::binary) << "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"x\"/>";
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        recorder.Clear();
        WhenModal<TOpenInstrumentForm>([](TOpenInstrumentForm* dialog) {
            // Only this one set is stored, so it is entry 0.
            dialog->existsList->setCurrentIndex(0);
            delivered::Click(dialog->okButton);
        });
        shown->OpenAction->trigger();
        EXPECT_EQ(shown->setName, "Default");
        delivered::Click(shown->cancelButton);
    });
    // Covers everything from the click on Open to the closing of the editor: a failed load must
    // not send a half-read set.
    EXPECT_TRUE(recorder.Bytes().empty());
    EXPECT_EQ(shown, (std::vector<TShown>{{"Unable to open file\n" + SavePath("Bad"), "Error"}}));
}

// Each real change is followed by exactly one sending of the whole set, which the count of bytes
// shows.
TEST_F(InstrumentEditorTest, MuteBoxesAndVolumesChangeTheSetOnlyThroughItsSetters)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        recorder.Clear();
        TMuteCheckBox* metronome = shown->muteBoxes[TInstrForm::MUTE_METRONOME];
        // The metronome starts muted, so the first click switches it on and the second brings back
        // the muted state. That makes two changes and two sendings.
        ClickLeft(metronome);
        EXPECT_FALSE(set.muteDrum);
        ClickLeft(metronome);
        EXPECT_TRUE(set.muteDrum);
        EXPECT_TRUE(metronome->IsChecked());
        EXPECT_EQ(recorder.Bytes(), Concat({SetBytes(set), SetBytes(set)}));

        // The value the set already has sends nothing; Cancel changes nothing.
        recorder.Clear();
        AnswerVolume("80");
        ClickLeft(shown->volumeButtons[TInstrForm::METRONOME_VOLUME]);
        WhenModal<TVolumeForm>([](TVolumeForm* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Melody - Edit mode");
            EXPECT_EQ(dialog->volumeEdit->text(), "100");
            dialog->volumeEdit->setText("5");
            delivered::Click(dialog->cancelButton);
        });
        ClickLeft(shown->volumeButtons[TInstrForm::EDIT_MELODY_VOLUME]);
        EXPECT_TRUE(recorder.Bytes().empty());
        EXPECT_EQ(set.editMelodyVolume, 100);
        delivered::Click(shown->cancelButton);
    });
}

// A second click on Play adds to what is queued and does not start afresh, so the schedule grows.
// Save then has to empty it.
TEST_F(InstrumentEditorTest, ThePlayButtonQueuesTheTestMotiveAndFileCommandsStopIt)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        ClickLeft(shown->playButton);
        const std::size_t once = motivePlayer.CopySchedule().size();
        ClickLeft(shown->playButton);
        EXPECT_GT(motivePlayer.CopySchedule().size(), once);
        ClickLeft(shown->saveButton);
        EXPECT_TRUE(motivePlayer.CopySchedule().empty());
        EXPECT_TRUE(StoredEquals("Default", set));
        delivered::Click(shown->cancelButton);
    });
}

// Plays the motive by hand, tick by tick, and follows a note both to the port and to its mark on
// the canvas.
TEST_F(InstrumentEditorTest, TheTestMotivePlaysWithTheEditedProgramsAndItsNotesLightUp)
{
    // With so long a period the timer does not fire by itself during the test, and the ticks come
    // from the TickNow() calls below.
    motivePlayer.GetTimer()->period = 3'600'000;
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    std::vector<std::string> sent;
    std::size_t played = 0;
    bool lit = false;
    bool imageChanged = false;
    bool darkAgain = false;
    Run(editor, [&](TInstrForm* shown) {
        // The melody gets program 3 of the pianos.
        WhenModal<TPitchList>([&](TPitchList* chooser) {
            PressEntry(chooser, 3);
            ReleaseEntry(chooser, 3);
            delivered::Click(chooser->okButton);
        });
        ClickLeft(shown->pitchButtons[TInstrForm::PLAY_MELODY]);
        EXPECT_EQ(set.melodyProgram, 3);
        WriteTwoQuarters(*shown->testCanvas->motive);
        // copy() takes the pixels themselves, so painting the canvas later cannot change the
        // picture kept for the comparison.
        const QImage before = shown->testCanvas->FrontImage().copy();

        // Remembers where playing begins among the messages, so the notes of the audition above
        // are not taken for those of the motive.
        played = recorder.Messages().size();
        ClickLeft(shown->playButton);
        motivePlayer.GetTimer()->TickNow();
        // The tick only posts the note message. Sending the posted events of the panel delivers it
        // at once, through the receiver to the canvas, with no wait for the event loop.
        QCoreApplication::sendPostedEvents(&messagePanel);
        lit = shown->testCanvas->motive->notes.front().isHighlighted;
        imageChanged = shown->testCanvas->FrontImage() != before;
        // Ticks until the motive has ended; the limit of 1000 keeps a player that does not stop
        // from hanging the test.
        for (int ticks = 0; motivePlayer.GetTimer()->IsRunning() && ticks < 1000; ++ticks)
            motivePlayer.GetTimer()->TickNow();
        QCoreApplication::sendPostedEvents(&messagePanel);
        darkAgain = !shown->testCanvas->motive->notes.front().isHighlighted;
        // Starts at 0 and not at played, because the program chosen before playing is looked for
        // below.
        sent = SentSince(0);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_TRUE(lit) << "the note that sounds is marked on the test canvas";
    EXPECT_TRUE(imageChanged) << "and drawn so";
    EXPECT_TRUE(darkAgain);

    // The melody sounds on channel 0, the last program sent there before it
    // being the chosen one.
    const auto firstNote = std::find_if(sent.begin() + played, sent.end(),
                                        [](const std::string& text) { return text.rfind("on 0 ", 0) == 0; });
    // Stops here if no note came, since the next lines read through the iterator.
    ASSERT_NE(firstNote, sent.end());
    EXPECT_EQ(firstNote->substr(0, 7), "on 0 62");
    // Walks from the very first message up to the note and keeps the latest match, as the last
    // program sent on a channel is the one its note sounds with.
    std::string lastProgram;
    for (auto it = sent.begin(); it != firstNote; ++it)
        if (it->rfind("program 0 ", 0) == 0)
            lastProgram = *it;
    EXPECT_EQ(lastProgram, "program 0 3");
    EXPECT_NE(
        std::find_if(firstNote, sent.end(), [](const std::string& text) { return text.rfind("on 0 64", 0) == 0; }),
        sent.end());
    // Its chord and bass sound on channels 1 and 2.
    for (const char* channel : {"on 1 ", "on 2 "})
        EXPECT_NE(std::find_if(sent.begin() + played, sent.end(),
                               [channel](const std::string& text) { return text.rfind(channel, 0) == 0; }),
                  sent.end());
}

// Drags from another canvas over the middle of the test canvas and lets go there; both steps have
// to be refused and leave no trace.
TEST_F(InstrumentEditorTest, NothingCanBeDroppedOnTheTestCanvas)
{
    TMotive other(TKey(0, false), TMeasure(2, 120));
    other.notes = {TNote(0, 25, 240)};
    TUMotiveCanvas source(nullptr, &service, &other);
    TDragged handle(nullptr, &source);
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    // Both start as true, so the test also fails if the callback does not run at all.
    bool accepted = true;
    bool dropped = true;
    Run(editor, [&](TInstrForm* shown) {
        // The drag works in screen coordinates, and the point lies well inside the canvas of 224 x
        // 180 pixels.
        const QPoint inside = shown->testCanvas->mapToGlobal(QPoint(100, 60));
        TDragManager::BeginDrag(&handle);
        accepted = TDragManager::DragMove(inside);
        dropped = TDragManager::Drop(inside);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(editor.testMotive.notes.empty());
    // An empty history shows that the drop was not recorded as an edit either.
    EXPECT_TRUE(editor.testCanvas->GetHistory().empty());
}

// Finds the border by measuring, so the test needs no fixed letter widths and holds for whatever
// font is in use.
TEST_F(InstrumentEditorTest, NameCellsCutTextsThatDoNotFit)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    TNameControl* cell = editor.pitchNameCells[TInstrForm::PLAY_MELODY];
    const TCanvas& measure = TCommonBufferedPanel::SharedScratch().Canvas();
    // The cell is 189 pixels wide and 8 of them are not open to the text, which leaves 181.
    const int available = 189 - 8;
    std::string fitting;
    // Adds letters while one more still fits, so fitting is the longest run that needs no cut and
    // longer, with one letter more, is the shortest that does.
    while (measure.TextWidth(fitting + "W") <= available)
        fitting += "W";
    const std::string longer = fitting + "W";

    cell->SetText(fitting);
    EXPECT_EQ(cell->FitText(), fitting);
    cell->SetText(longer);
    const std::string cut = cell->FitText();
    // The next line subtracts 3 from the size, which would wrap around for a shorter text.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string prefix = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(longer.compare(0, prefix.size(), prefix), 0);
    EXPECT_LE(measure.TextWidth(cut), available);
    // Together with the check above this pins the cut down: the text fits, and one letter more
    // before the dots would not. A cell that cut too early would fail here.
    EXPECT_GT(measure.TextWidth(longer.substr(0, prefix.size() + 1) + "..."), available);
    cell->SetText("");
    EXPECT_EQ(cell->FitText(), "");

    // A cell too narrow for any letter shows the ellipsis alone.
    TNameControl narrow(nullptr);
    // 12 - 8 leaves 4 pixels, and the dots are given even so.
    narrow.resize(12, TNameControl::HEIGHT);
    narrow.SetText("Violin");
    EXPECT_EQ(narrow.FitText(), "...");
    // The width left is now below zero, but an empty text needs no cut and so gets no dots.
    narrow.resize(0, TNameControl::HEIGHT);
    narrow.SetText("");
    EXPECT_EQ(narrow.FitText(), "");
}

// A marked pixel tells whether a control painted itself again: painting covers the mark, and a
// skipped painting leaves it.
TEST_F(InstrumentEditorTest, SettingAnEqualTextOrStatePaintsNothing)
{
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        TNameControl* cell = shown->volumeCells[TInstrForm::BASS_VOLUME];
        TMuteCheckBox* box = shown->muteBoxes[TInstrForm::MUTE_BASS];
        for (TPaintBox* control : std::initializer_list<TPaintBox*>{cell, box})
            control->Canvas().SetPixel(2, 2, 0x0000FF);
        // 105 is the bass volume the cell already shows, and the bass is not muted, so neither
        // call changes anything.
        cell->SetText("105");
        box->SetChecked(false);
        EXPECT_EQ(cell->Canvas().GetPixel(2, 2), 0x0000FFu);
        EXPECT_EQ(box->Canvas().GetPixel(2, 2), 0x0000FFu);
        cell->SetText("106");
        box->SetChecked(true);
        EXPECT_NE(cell->Canvas().GetPixel(2, 2), 0x0000FFu);
        EXPECT_NE(box->Canvas().GetPixel(2, 2), 0x0000FFu);
        delivered::Click(shown->cancelButton);
    });
}

// Writes two pictures for a person to look at; only the white of the test canvas is checked by
// colour.
TEST_F(InstrumentEditorTest, ScreenshotsOfTheEditorAndThePitchChooser)
{
    // Set before the editor opens, so the chooser in the second picture stands on a program other
    // than the default.
    set.SetEditChordProgram(48);
    TInstrForm editor(nullptr, &service, "Default", &actions, false);
    Run(editor, [&](TInstrForm* shown) {
        shown->muteBoxes[TInstrForm::MUTE_MELODY]->SetChecked(true);
        WriteTwoQuarters(*shown->testCanvas->motive);
        const QImage picture = shown->grab().toImage();
        EXPECT_TRUE(picture.save(MORVANE_BUILD_DIR "/instrument_editor.png"));
        // The test canvas's notation area is white inside the test group.
        const QPoint inCanvas = shown->testCanvas->mapTo(shown, QPoint(112, 10));
        EXPECT_EQ(picture.pixelColor(inCanvas), QColor(Qt::white));
        WhenModal<TPitchList>([](TPitchList* chooser) {
            EXPECT_TRUE(chooser->grab().save(MORVANE_BUILD_DIR "/pitch_chooser.png"));
            delivered::Click(chooser->cancelButton);
        });
        ClickLeft(shown->pitchButtons[TInstrForm::EDIT_CHORD]);
        delivered::Click(shown->cancelButton);
    });
    EXPECT_TRUE(std::filesystem::exists(MORVANE_BUILD_DIR "/instrument_editor.png"));
    EXPECT_TRUE(std::filesystem::exists(MORVANE_BUILD_DIR "/pitch_chooser.png"));
}
