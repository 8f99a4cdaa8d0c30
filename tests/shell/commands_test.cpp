/*
 * Drives the main window's commands through menu actions, clicks and keys, and checks what they
 * leave behind: files, caption, configuration, message boxes and calls to the fake parts. The
 * fixture builds a window over the fake parts and puts TScriptedDialogs in place of the command
 * dialogs. A test sets the scripted answers first, runs the command, and then compares the
 * recorded dialogs and questions with what it expects. Questions shown as real boxes run an event
 * loop of their own, so their answer has to be arranged by a timer before the command starts.
 */
#include <QCryptographicHash>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <sys/stat.h>

#include "forms/instrumentform.h"
#include "forms/newinstrumentform.h"
#include "mainwindow_fixture.h"
#include "model/documentsize.h"
#include "platform/gui/application.h"
#include "shell/aboutform.h"
#include "shell/newdialog.h"
#include "support/deliveredinput.h"
#include "support/documenttext.h"
#include "support/files.h"
#include "support/service_doubles.h"

namespace {

// Tries the known dialog types one after the other and gives "other" for the rest, so that a test
// can compare the dialogs that ran as plain strings.
std::string NameOf(QDialog* dialog)
{
    if (dynamic_cast<TNewDialog*>(dialog) != nullptr)
        return "TNewDialog";
    if (dynamic_cast<TNewInstrForm*>(dialog) != nullptr)
        return "TNewInstrForm";
    if (dynamic_cast<TInstrForm*>(dialog) != nullptr)
        return "TInstrForm";
    if (dynamic_cast<TAbout*>(dialog) != nullptr)
        return "TAbout";
    return "other";
}

// Answers the commands' dialogs as a user would and notes how each file
// dialog was set up.
class TScriptedDialogs : public TCommandDialogs
{
public:
    // Copies of the dialog's settings, so that a test can look at them after the command has
    // finished with the dialog.
    struct TFileDialogSeen
    {
        std::string folder;
        QStringList filters;
        std::string suffix;
        bool saving;
    };

    // The name is noted before onRun is called, so the record follows the order in which dialogs
    // were opened. Without an onRun every dialog counts as cancelled.
    int Run(QDialog* dialog) override
    {
        ran.push_back(NameOf(dialog));
        if (onRun)
            return onRun(dialog);
        return QDialog::Rejected;
    }
    // The dialog is never shown: its setup is noted and the next scripted path is returned as the
    // choice. An empty queue returns an empty path, which stands for a cancelled dialog. The slash
    // is added because absolutePath gives a folder such as "/a/ptts" without one, while the tests
    // compare with folders that end in it.
    std::string RunFileDialog(QFileDialog* dialog) override
    {
        fileDialogs.push_back({dialog->directory().absolutePath().toStdString() + "/", dialog->nameFilters(),
                               dialog->defaultSuffix().toStdString(), dialog->acceptMode() == QFileDialog::AcceptSave});
        if (paths.empty())
            return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
    bool Ask(const std::string& text, const std::string& caption, QWidget*) override
    {
        questions.push_back(caption + "|" + text);
        return answer;
    }
    // The question about unsaved changes: the real box when the test answers
    // it itself, else the scripted answer.
    TSaveAnswer AskToSave(const std::string& text, const std::string& caption, QWidget* owner) override
    {
        // Noted in both modes, so saveQuestions counts the real boxes too.
        saveQuestions.push_back(caption + "|" + text);
        if (showSaveQuestions)
            return TCommandDialogs::AskToSave(text, caption, owner);
        return saveAnswer;
    }

    // Consumed from the front, one path for each file dialog. A command that runs two of them,
    // such as Open after a Save As, needs two entries.
    std::deque<std::string> paths;
    bool answer = false;
    bool showSaveQuestions = false;
    // With this default an edited document is thrown away without ado unless a test sets another
    // answer.
    TSaveAnswer saveAnswer = TSaveAnswer::DISCARD;
    std::vector<std::string> saveQuestions;
    // Takes the place of the user in a dialog: it may show and operate the dialog, and what it
    // returns is the dialog's result.
    std::function<int(QDialog*)> onRun;
    std::vector<TFileDialogSeen> fileDialogs;
    std::vector<std::string> questions;
    std::vector<std::string> ran;
};

// Lets a failed comparison print a short digest instead of the whole file.
QByteArray Sha256Of(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256);
}

// The caption goes on with an asterisk while there are unsaved changes, and then with the
// document's title.
const std::string CAPTION_PREFIX = "The Morvane 3.2 - ";

} // namespace

// Gives each test a main window with scripted dialogs and an empty folder for its files. The
// dialogs are declared before the window, so they outlive it even if TearDown did not reset it
// first.
class CommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Written before the window is made, because the window takes its settings as it is
        // constructed.
        WriteConfig(0, "");
        folder = GetProgramDir() + "command files/";
        // Removed before it is created, so files of a run that was broken off cannot be taken for
        // results of this one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        window = std::make_unique<TMainWindow>(parts);
        // The device opens in the background; a test that looked at the player before this wait
        // could find it still without one.
        WaitForMidiDevice(*window);
        window->SetCommandDialogs(&dialogs);
    }
    void TearDown() override
    {
        // A test that stops early at an ASSERT may leave an open held back. It is let go before
        // the window is destroyed, so the window does not go while its open still hangs.
        recorder.LetOpensGo();
        window.reset();
        // Gives the owner full rights on the folder again so that it can be cleared, whatever the
        // test did to them.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(folder);
        MainWindowTest::TearDown();
    }
    std::string Caption() const { return window->windowTitle().toStdString(); }

    // The main window shown, as the user sees it.
    void Show()
    {
        // Safe to call repeatedly; RaiseTempo, Click and OpenMenu all do so first. The ASSERT
        // below ends this helper alone, as it does in any void function, and the calling test runs
        // on with the failure recorded.
        if (window->isVisible())
            return;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A click on a control of the shown main window.
    void Click(QWidget* control)
    {
        Show();
        delivered::Click(control);
    }
    // The window's controls.
    const TMainScreen& Screen() const { return window->GetScreen(); }
    // Opens a menu of the menu bar with a click; true once it shows.
    bool OpenMenu(QMenu* menu)
    {
        Show();
        QMenuBar* bar = window->menuBar();
        // The menu title is no widget of its own, so the click goes to the menu bar, at the centre
        // of the rectangle the bar gives to this menu's action.
        delivered::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        return QTest::qWaitFor([menu] { return menu->isVisible(); }) && QTest::qWaitForWindowExposed(menu);
    }

    // An edit as the user makes one: the tempo one step up with the arrow
    // key in the tempo panel's number box.
    void RaiseTempo()
    {
        // The key needs the window active and the number box focused, in this order. One call
        // raises a tempo of 100 to 101.
        Show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Screen().tempoPanel->spinEdit->setFocus();
        delivered::Key(Screen().tempoPanel->spinEdit, Qt::Key_Up);
    }
    // Answers the next question box with a click on that button, once it
    // shows; notes its caption, text and buttons.
    void AnswerQuestion(QMessageBox::StandardButton answer)
    {
        // Call this before the command that asks: the modal box holds the command up inside its
        // own event loop, and the timer fires from within that loop. One call answers one box, so
        // a test that expects two boxes calls it twice, each time before the command concerned.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            // Stopped before the wait below, which handles events and would otherwise let the
            // timer fire again for the same box.
            poll->stop();
            poll->deleteLater();
            if (!QTest::qWaitForWindowExposed(box)) {
                ADD_FAILURE() << "the question did not show";
                // Closes the box all the same, since the command would otherwise wait in it for
                // ever.
                box->reject();
                return;
            }
            // Builds "caption|text|buttons", where each button is followed by a space and the
            // default one by "(default) ", as in "|&Save(default) &Cancel &Discard ".
            std::string seen = box->windowTitle().toStdString() + "|" + box->text().toStdString() + "|";
            for (QAbstractButton* button : box->buttons())
                seen += button->text().toStdString() + (box->defaultButton() == button ? "(default) " : " ");
            boxesSeen.push_back(seen);
            // Comes last, after the box has been noted, because the click closes it.
            delivered::Click(box->button(answer));
        });
        poll->start(5);
    }

    TScriptedDialogs dialogs;
    std::string folder;
    std::unique_ptr<TMainWindow> window;
    std::vector<std::string> boxesSeen;
};

// The first Save finds no file name and goes through the file dialog; the second finds the one
// kept from the first. Only one path is scripted, so another file dialog would show up in the
// count and come back cancelled.
TEST_F(CommandsTest, SaveOfAnUntitledPeriodAsksForAFileThenKeepsWritingThere)
{
    const std::string path = folder + "first.ptt";
    dialogs.paths = {path};
    Screen().SaveAction->trigger();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const auto& seen = dialogs.fileDialogs[0];
    EXPECT_EQ(seen.folder, GetProgramDir() + "ptts/");
    EXPECT_EQ(seen.filters, (QStringList{"(*.ptt)", "Any file (*)"}));
    EXPECT_EQ(seen.suffix, "ptt");
    EXPECT_TRUE(seen.saving);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + path);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.rfind("<", 0), 0u);

    // The next Save writes the same file without any dialog or question.
    window->GetPeriodData()->SetTempo(77);
    // The tempo was changed beforehand so that the bytes must differ: an unchanged document would
    // not show whether the second Save wrote anything.
    Screen().SaveAction->trigger();
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_NE(ReadFile(path), written);
    EXPECT_NE(ReadFile(path).find("77"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

// The caption marks unsaved changes with an asterisk before the document's
// name. New, Open and closing the window ask first, in a box with Save,
// Discard and Cancel, and only while there are unsaved changes: Cancel
// leaves everything as it was, Discard goes on, Save writes the document
// (Save As for an untitled one) and then goes on. A new, opened or saved
// document asks nothing.
TEST_F(CommandsTest, UnsavedChangesAreMarkedAndAskedAboutBeforeTheyGo)
{
    dialogs.showSaveQuestions = true;
    const std::string question = "Warning|The period has changes that are not saved. Save them?\n";
    const std::string buttons = "|&Save(default) &Cancel &Discard ";
    // Accepts the New dialog without showing it, so the period is built from the choices the
    // dialog starts with.
    dialogs.onRun = [](QDialog*) { return static_cast<int>(QDialog::Accepted); };
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");

    // A fresh document: New asks nothing.
    Click(Screen().newButton);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TNewDialog"}));
    EXPECT_TRUE(dialogs.saveQuestions.empty());

    RaiseTempo();
    EXPECT_EQ(window->GetPeriodData()->GetTempo(), 101);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "*Untitled");

    // Cancel: no New dialog, the edit stays.
    AnswerQuestion(QMessageBox::Cancel);
    Click(Screen().newButton);
    EXPECT_EQ(boxesSeen, (std::vector<std::string>{question + "Untitled" + buttons}));
    // The count of dialogs stays at the 1 of the first New: after Cancel the command does not get
    // as far as its own dialog.
    EXPECT_EQ(dialogs.ran.size(), 1u);
    EXPECT_EQ(window->GetPeriodData()->GetTempo(), 101);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "*Untitled");

    // Discard: the New dialog runs and its period is unmodified.
    AnswerQuestion(QMessageBox::Discard);
    Click(Screen().newButton);
    EXPECT_EQ(boxesSeen.size(), 2u);
    EXPECT_EQ(dialogs.ran.size(), 2u);
    // Back from 101 to 100: the discarded edit is gone with the old period.
    EXPECT_EQ(window->GetPeriodData()->GetTempo(), 100);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");

    // Save on Open: Save As writes the edit, then the Open dialog opens the
    // file chosen there.
    RaiseTempo();
    const std::string saved = folder + "saved on open.ptt";
    // Two entries for two file dialogs: Save As takes the first, Open the second, and both name
    // the same file. The opened document is therefore the one just written.
    dialogs.paths = {saved, saved};
    AnswerQuestion(QMessageBox::Save);
    Click(Screen().openButton);
    EXPECT_EQ(boxesSeen.size(), 3u);
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_TRUE(dialogs.fileDialogs[0].saving);
    EXPECT_FALSE(dialogs.fileDialogs[1].saving);
    EXPECT_NE(ReadFile(saved).find("<TEMP VALUE=\"101\"/>"), std::string::npos);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + saved);

    // The opened document, edited, saved with Ctrl+S, asks nothing.
    RaiseTempo();
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "*" + saved);
    // Sent to the number box, which still has the focus from RaiseTempo, so this also shows that
    // the shortcut works while a control is being edited.
    delivered::Key(Screen().tempoPanel->spinEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + saved);
    EXPECT_NE(ReadFile(saved).find("<TEMP VALUE=\"102\"/>"), std::string::npos);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Still 3, the boxes for Cancel, Discard and Save above: closing a saved document asked
    // nothing.
    EXPECT_EQ(boxesSeen.size(), 3u);

    // Closing: Cancel keeps the window, Discard closes it.
    RaiseTempo();
    // RaiseTempo has shown the closed window again, since it starts with Show. The tempo is now
    // 103, while the file holds 102.
    AnswerQuestion(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    AnswerQuestion(QMessageBox::Discard);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxesSeen.size(), 5u);
    EXPECT_EQ(boxesSeen.back(), question + saved + buttons);
    // The file keeps 102, so Discard on closing did not write the 103 of the window.
    EXPECT_NE(ReadFile(saved).find("<TEMP VALUE=\"102\"/>"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

// Save in the question goes on only when the document was written: a Save
// As cancelled or a save that fails keeps the window and the changes.
TEST_F(CommandsTest, ASaveThatDidNotHappenKeepsTheWindowAndTheChanges)
{
    const std::string nowhere = folder + "no such folder/period.ptt";
    // Each case is tried by closing the window and by New. The unwritable path is therefore given
    // twice, and its two failed saves make two messages; a cancelled Save As makes none.
    const struct
    {
        const char* what;
        std::deque<std::string> paths;
        std::size_t messages;
    } cases[] = {
        {"Save As cancelled", {}, 0},
        {"a file that cannot be written", {nowhere, nowhere}, 2},
    };
    // The scripted answer is used here, not the real box, as showSaveQuestions stays false.
    dialogs.saveAnswer = TSaveAnswer::SAVE;
    RaiseTempo();
    for (const auto& save : cases) {
        SCOPED_TRACE(save.what);
        dialogs.paths = save.paths;
        messages.clear();
        dialogs.ran.clear();
        EXPECT_FALSE(window->close());
        // The window is shown because RaiseTempo showed it; a refused close must leave it so.
        EXPECT_TRUE(window->isVisible());
        Click(Screen().newButton);
        EXPECT_TRUE(dialogs.ran.empty());
        EXPECT_EQ(Caption(), CAPTION_PREFIX + "*Untitled");
        EXPECT_EQ(messages.size(), save.messages);
    }
    // Two cases with two commands each, and each command asked once.
    EXPECT_EQ(dialogs.saveQuestions.size(), 4u);
}

// The demonstrations park the user's document in a file of their own and
// bring it back; the self-tests save and open theirs: neither asks, and the
// document is as modified or unmodified as it was.
TEST_F(CommandsTest, SavesAndOpensForTheDemonstrationsNeitherAskNorChangeTheMark)
{
    const std::string parked = folder + "parked.ptt";
    // The unedited pass comes first, while the document of the fresh window has no changes yet.
    // The second pass edits what the first has brought back.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "unedited");
        if (edited)
            RaiseTempo();
        const std::string caption = Caption();
        ASSERT_TRUE(window->SaveDocumentTo(parked));
        // Puts another, modified document in the window. A mark left as it is here would be wrong
        // for the unedited pass, so the open has to restore it.
        window->BuildPeriod({1}, {1}, {5}, {TKey(0, false), TMeasure(3, 120), 0, 120});
        ASSERT_TRUE(window->OpenDocumentFrom(parked));
        // Sets the title back to the one in the remembered caption, so that the comparison turns
        // on the asterisk alone.
        window->GetPeriodData()->SetTitle("Untitled");
        EXPECT_EQ(Caption(), caption);
        EXPECT_EQ(window->GetPeriodData()->IsModified(), edited);
    }
    EXPECT_TRUE(dialogs.saveQuestions.empty());
}

// The same Save As runs twice on an existing file, first refused and then confirmed. The path is
// scripted again for the second run because the first has used it up.
TEST_F(CommandsTest, SaveAsOntoAnExistingFileAsksAndCancelWritesNothing)
{
    const std::string path = folder + "kept.ptt";
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the command runs.
    std::ofstream(path, std::ios::binary) << "previous bytes";
    dialogs.paths = {path};
    dialogs.answer = false;
    Screen().SaveAsAction->trigger();
    EXPECT_EQ(dialogs.questions,
              (std::vector<std::string>{"Warning|The file\n" + path + "\n already exists. Replace?"}));
    EXPECT_EQ(ReadFile(path), "previous bytes");
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");

    dialogs.paths = {path};
    dialogs.answer = true;
    Screen().SaveAsAction->trigger();
    EXPECT_NE(ReadFile(path), "previous bytes");
    EXPECT_EQ(Caption(), CAPTION_PREFIX + path);
}

// No paths are scripted, so Save As, export and Open each get an empty choice. They must stop
// there: no question, no new title and no file.
TEST_F(CommandsTest, CancellingTheFileDialogChangesNothing)
{
    Screen().SaveAsAction->trigger();
    Screen().ExportToMid->trigger();
    Screen().OpenAction->trigger();
    EXPECT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A failed save shows the message with the path, keeps the title and leaves
// the previous file byte for byte as it was.
TEST_F(CommandsTest, FailedSavesKeepTheTitleAndThePreviousFile)
{
    struct TCase
    {
        const char* name;
        // Puts the obstacle into the given folder and returns the path to save to.
        std::function<std::string(const std::string&)> prepare;
    };
    const std::vector<TCase> cases{
        {"missing folder", [](const std::string& dir) { return dir + "no such folder/piece.ptt"; }},
        {"read-only file",
         [](const std::string& dir) {
             const std::string path = dir + "read only.ptt";
             std::ofstream(path, std::ios::binary) << "<PERIOD>read only</PERIOD>";
             // The folder around it stays writable, yet the save has to fail because the file
             // itself may not be written.
             chmod(path.c_str(), 0444);
             return path;
         }},
        {"a folder in the way",
         [](const std::string& dir) {
             const std::string path = dir + "folder.ptt";
             std::filesystem::create_directory(path);
             return path;
         }},
    };
    // A document saved before: its title must survive the failures.
    const std::string saved = folder + "saved.ptt";
    ASSERT_TRUE(window->SaveDocument(saved));
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        messages.clear();
        const std::string path = test.prepare(folder);
        // False both for a missing file and for a folder of that name. For these the check
        // afterwards is that no regular file has appeared.
        const bool existed = std::filesystem::is_regular_file(path);
        const QByteArray before = existed ? Sha256Of(path) : QByteArray();
        dialogs.paths = {path};
        // Agrees to replace an existing target, so that the command gets past the question and
        // fails in the save itself.
        dialogs.answer = true;
        Screen().SaveAsAction->trigger();
        EXPECT_EQ(messages, (std::vector<std::string>{"Error|The error occurs while saving of the file\n" + path}));
        EXPECT_EQ(Caption(), CAPTION_PREFIX + saved);
        EXPECT_EQ(window->GetPeriodData()->title, saved);
        if (existed)
            EXPECT_EQ(Sha256Of(path), before);
        else
            EXPECT_FALSE(std::filesystem::is_regular_file(path));
    }
    // Nothing was left behind beside the targets.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // The case with the missing folder must not have created it, which leaves three names.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder.ptt", "read only.ptt", "saved.ptt"}));
}

// A save never puts a document in place that the program would refuse to
// open: a motive that breaks the reader's rule keeps every save from
// writing, whichever way the user or a demonstration saves. The error box
// names the motive and what is wrong with it; the file stays byte for byte
// as it was, and the document stays open under its title, marked as changed.
TEST_F(CommandsTest, ASaveWritesNothingTheReaderWouldRefuse)
{
    // Sentence 1 holds phrase A; sentence 2 holds phrase A, of two motives,
    // and phrase B.
    window->BuildPeriod({1, 2}, {1, 2, 1}, {5, 5, 6}, {TKey(0, false), TMeasure(2, QUARTER), 0, 100});
    const std::string saved = folder + "saved.ptt";
    dialogs.paths = {saved};
    Screen().SaveAction->trigger();
    ASSERT_EQ(Caption(), CAPTION_PREFIX + saved);
    const std::string other = folder + "other.ptt";
    const std::string parked = folder + "temp.ptt";
    // The targets get their content while the document can still be saved, so each has bytes to
    // compare later. The single target without a file is the new one.
    std::filesystem::copy_file(saved, other);
    std::filesystem::copy_file(saved, parked);

    // The second motive of sentence 2's phrase A gets a note above the
    // staff's highest step, 41.
    TMotive& planted = window->GetPeriodData()->sentences[1].phrases[0].motives[1];
    // The first note is valid and the second, at 42, lies one step above the highest. Only the
    // second one stands in the way of a save.
    planted.notes = {TNote(0, 20, 120), TNote(120, 42, 120)};
    // Both notices are needed after writing to the notes directly: the motive's own and the
    // period's. The asterisk checked below shows that the change was noticed.
    planted.NotifyChanged();
    window->GetPeriodData()->NotifyContentChanged();
    ASSERT_EQ(Caption(), CAPTION_PREFIX + "*" + saved);
    // The message counts from 1 where the code counts from 0: sentences[1] is Sentence 2 and
    // motives[1] is Motive 2. The phrase is named by its letter.
    const std::string because = "Sentence 2, Phrase A, Motive 2: note pitch off the staff";

    // The program's own message boxes, answered with a click.
    const TMessageBoxHandler collecting = SetMessageBoxHandler({});
    InstallQtMessageBoxes();
    // The ways to save, each with the file it aims at. The actions set up their own scripted
    // dialogs, while the loop below arranges the click on the error box and makes the same checks
    // for all of them.
    const struct
    {
        const char* how;
        std::function<void()> save;
        std::string target;
    } saves[] = {
        {"Ctrl+S",
         [this] {
             Show();
             window->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
             Screen().tempoPanel->spinEdit->setFocus();
             delivered::Key(Screen().tempoPanel->spinEdit, Qt::Key_S, Qt::ControlModifier);
         },
         saved},
        {"the Save button", [this] { Click(Screen().saveButton); }, saved},
        {"Save As from the File menu, onto another file",
         [this, &other] {
             dialogs.paths = {other};
             dialogs.answer = true;
             ASSERT_TRUE(OpenMenu(Screen().File1));
             delivered::Click(Screen().File1, Screen().File1->actionGeometry(Screen().SaveAsAction).center());
         },
         other},
        {"Save As to a new file",
         [this] {
             dialogs.paths = {folder + "new.ptt"};
             Screen().SaveAsAction->trigger();
         },
         folder + "new.ptt"},
        {"Save in the question on closing",
         [this] {
             // The question about changes is answered by the script; the one real box on this way
             // is the error.
             dialogs.saveAnswer = TSaveAnswer::SAVE;
             EXPECT_FALSE(window->close());
             EXPECT_TRUE(window->isVisible());
         },
         saved},
        {"a demonstration parking the document", [this, &parked] { EXPECT_FALSE(window->SaveDocumentTo(parked)); },
         parked},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        const bool existed = std::filesystem::exists(save.target);
        const std::string before = existed ? ReadFile(save.target) : std::string();
        boxesSeen.clear();
        // Arranged before the save, as the error box blocks until it is answered.
        AnswerQuestion(QMessageBox::Ok);
        save.save();
        EXPECT_EQ(boxesSeen.size(), 1u);
        // Cuts the note at its last bar to drop the buttons: "Error|text|buttons" becomes
        // "Error|text". An empty record gives an empty string instead of reading a box that is not
        // there.
        const std::string box = boxesSeen.empty() ? std::string() : boxesSeen[0].substr(0, boxesSeen[0].rfind('|'));
        EXPECT_EQ(box, "Error|The error occurs while saving of the file\n" + save.target + "\n" + because);
        if (existed)
            EXPECT_EQ(ReadFile(save.target), before);
        else
            EXPECT_FALSE(std::filesystem::exists(save.target));
        EXPECT_EQ(window->GetPeriodData()->title, saved);
        EXPECT_EQ(Caption(), CAPTION_PREFIX + "*" + saved);
        EXPECT_TRUE(window->GetPeriodData()->IsModified());
        // The same motive at the same address: the failed save has not rebuilt the period.
        EXPECT_EQ(&window->GetPeriodData()->sentences[1].phrases[0].motives[1], &planted);
    }
    // From here on errors are collected in messages again, which the last check of the test relies
    // on.
    SetMessageBoxHandler(collecting);
    // Nothing was left beside the files.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The target "new.ptt" is missing from the list, since its save was refused and nothing stood
    // there before.
    EXPECT_EQ(left, (std::vector<std::string>{"other.ptt", "saved.ptt", "temp.ptt"}));

    // Without the note off the staff the document saves again.
    planted.notes.pop_back();
    // The notices are repeated for the repaired motive, as for the planted note.
    planted.NotifyChanged();
    window->GetPeriodData()->NotifyContentChanged();
    Screen().SaveAction->trigger();
    EXPECT_EQ(Caption(), CAPTION_PREFIX + saved);
    // The other file is a copy from before the notes were planted, and the saved one now holds the
    // remaining valid note, so the two must differ.
    EXPECT_NE(ReadFile(saved), ReadFile(other));
    EXPECT_TRUE(messages.empty());
}

// The document is saved, replaced by the default period and then opened, so the values checked at
// the end must have come from the file.
TEST_F(CommandsTest, OpenReadsTheChosenDocumentFromThePtts)
{
    window->BuildPeriod({1}, {3}, {5}, {TKey(1, false), TMeasure(3, 120), 0, 90});
    const std::string good = folder + "good.ptt";
    ASSERT_TRUE(window->SaveDocument(good));
    window->BuildDefaultPeriod();
    dialogs.paths = {good};
    Screen().OpenAction->trigger();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].folder, GetProgramDir() + "ptts/");
    EXPECT_FALSE(dialogs.fileDialogs[0].saving);
    EXPECT_EQ(window->GetPeriodData()->sentences.size(), 1u);
    EXPECT_EQ(window->GetPeriodData()->GetTempo(), 90);
    // The player's timer period is 200 less the tempo: 110 for the tempo of 90.
    EXPECT_EQ(window->GetMotivePlayer()->GetTimer()->period, 200 - 90);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + good);
    EXPECT_TRUE(messages.empty());
}

// A file that is no document is reported with its path, and the open period
// stays as it was: its unsaved changes, its title, its strip and the tempo
// the player plays it in.
TEST_F(CommandsTest, AFailedOpenKeepsTheOpenPeriodItsTitleAndThePlayer)
{
    window->BuildPeriod({1}, {3}, {5}, {TKey(1, false), TMeasure(3, 120), 0, 90});
    const std::string saved = folder + "saved.ptt";
    ASSERT_TRUE(window->SaveDocument(saved));
    // Work done since the save.
    TMotive& first = window->GetPeriodData()->sentences[0].phrases[0].motives[0];
    // Adds a note that the saved file does not have, so a period reread from that file would
    // differ from the text kept below.
    first.notes.emplace_back(0, 20, 120);
    first.NotifyChanged();
    // The whole period as text, taken before the first attempt. Comparing it after each one shows
    // a partial load as well as a complete one.
    const std::string before = DocumentText(*window->GetPeriodData());

    struct TCase
    {
        const char* name;
        std::string path;
    };
    std::vector<TCase> cases;
    const std::string truncated = folder + "truncated.ptt";
    {
        const std::string whole = ReadFile(saved);
        // Half of the bytes, so the text starts like a document and breaks off in the middle.
        std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
        cases.push_back({"a truncated document", truncated});
    }
    const std::string picture = folder + "picture.png";
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture), "PNG"));
    cases.push_back({"a PNG picture", picture});
    const std::string folderInTheWay = folder + "folder.ptt";
    std::filesystem::create_directory(folderInTheWay);
    cases.push_back({"a folder, which cannot be read as a file", folderInTheWay});
    const std::string unreadable = folder + "unreadable.ptt";
    std::filesystem::copy_file(saved, unreadable);
    chmod(unreadable.c_str(), 0);
    // Permissions do not hold the superuser back.
    if (!std::ifstream(unreadable).is_open())
        cases.push_back({"a document without read permission", unreadable});
    cases.push_back({"a file that does not exist", folder + "missing.ptt"});
    // A document, but in a file larger than any document: not read at all.
    const std::string oversized = folder + "oversized.ptt";
    std::filesystem::copy_file(saved, oversized);
    // Makes the copy one byte longer than the limit. Its beginning is still the valid document, so
    // the size is what must keep it from being opened.
    std::filesystem::resize_file(oversized, MAX_DOCUMENT_BYTES + 1);
    cases.push_back({"a document in a file larger than any document", oversized});

    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        messages.clear();
        // Emptied before each attempt, so that an entry can only come from this one.
        parts.log.clear();
        dialogs.paths = {test.path};
        Screen().OpenAction->trigger();
        EXPECT_EQ(messages, (std::vector<std::string>{"Error|Unable to open file\n" + test.path}));
        EXPECT_EQ(DocumentText(*window->GetPeriodData()), before);
        EXPECT_EQ(window->GetPeriodData()->title, saved);
        EXPECT_EQ(Caption(), CAPTION_PREFIX + "*" + saved);
        // Nothing was rebuilt: the strip, its canvases and their undo
        // histories stay.
        EXPECT_TRUE(parts.log.empty()) << parts.log.front();
        EXPECT_EQ(window->GetMotivePlayer()->GetTimer()->period, 200 - 90);
    }
    chmod(unreadable.c_str(), 0644);
}

// Three exports: to a new file, onto an existing one with the question refused, and to a folder
// that does not exist.
TEST_F(CommandsTest, ExportWritesAMidiFileAfterTheOverwriteQuestion)
{
    const std::string path = folder + "piece.mid";
    dialogs.paths = {path};
    Screen().ExportToMid->trigger();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const auto& seen = dialogs.fileDialogs[0];
    EXPECT_EQ(seen.folder, GetProgramDir() + "mids/");
    EXPECT_EQ(seen.filters, (QStringList{"(*.mid)", "Any file (*)"}));
    EXPECT_EQ(seen.suffix, "mid");
    EXPECT_TRUE(seen.saving);
    const std::string written = ReadFile(path);
    // The checks below read up to byte 13, so a shorter file stops the test here.
    ASSERT_GE(written.size(), 14u);
    EXPECT_EQ(written.substr(0, 4), "MThd");
    // Format 1 at 120 ticks per quarter note.
    EXPECT_EQ(written.substr(8, 2), std::string("\0\1", 2));
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The two bytes hold the number high byte first: 0x00 0x78 is 120.
    EXPECT_EQ(written.substr(12, 2), std::string("\0\x78", 2));
    EXPECT_TRUE(dialogs.questions.empty());
    // The document's title is not the MIDI file's.
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");

    std::ofstream(path, std::ios::binary) << "older";
    dialogs.paths = {path};
    dialogs.answer = false;
    Screen().ExportToMid->trigger();
    // The first export asked nothing, so this one question belongs to the existing file.
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(ReadFile(path), "older");

    const std::string unwritable = folder + "no such folder/piece.mid";
    dialogs.paths = {unwritable};
    Screen().ExportToMid->trigger();
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|The error occurs while saving of the file\n" + unwritable}));
}

// Presses the tool buttons one after the other and recognises each command by its effect: a file
// dialog, playback switched on or off, or the New dialog.
TEST_F(CommandsTest, ToolButtonsRunTheirCommandsByNumber)
{
    const std::string path = folder + "by button.ptt";
    // 1 save: an untitled period asks for a file.
    dialogs.paths = {path};
    Click(Screen().saveButton);
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
    // 2 open.
    Click(Screen().openButton);
    // No path is left for this second file dialog, so Open is cancelled after it was noted, and
    // the document stays.
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_FALSE(dialogs.fileDialogs[1].saving);
    // 3 play all, 4 stop.
    Click(Screen().playButton);
    EXPECT_TRUE(window->IsPlayEnabled());
    Click(Screen().stopButton);
    EXPECT_FALSE(window->IsPlayEnabled());
    // 0 new: the New dialog.
    Click(Screen().newButton);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TNewDialog"}));
    // The tool buttons' listener tells them by their numbers: an
    // instrument-set button, which has none, runs nothing there.
    window->HandleButtonPress(Screen().newInstrButton);
    // Both counts are those from before the press: neither a dialog nor a file dialog was opened.
    EXPECT_EQ(dialogs.ran.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
}

// Places are left, top, width and height inside the parent. The first three buttons touch, as 5 +
// 28 is 33 and 33 + 28 is 61, while the play button ends at 137 and the stop button starts at 138.
TEST_F(CommandsTest, TheButtonsOfTheTopRowHaveTheirPlacesAndHints)
{
    struct TCase
    {
        TFlatButton* button;
        QRect place;
        const char* hint;
    };
    const std::vector<TCase> cases{
        {Screen().newButton, {5, 0, 28, 28}, "New"},
        {Screen().openButton, {33, 0, 28, 28}, "Open"},
        {Screen().saveButton, {61, 0, 28, 28}, "Save"},
        {Screen().playButton, {110, 0, 27, 28}, "Play"},
        {Screen().stopButton, {138, 0, 27, 28}, "Stop play"},
        {Screen().modifyInstrButton, {843, 1, 22, 28}, "Modify current Set of Instruments"},
        {Screen().deleteInstrButton, {865, 1, 24, 28}, "Delete current Set of Instruments"},
        {Screen().newInstrButton, {889, 1, 22, 28}, "New Set of Instruments"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.hint);
        EXPECT_EQ(test.button->geometry(), test.place);
        EXPECT_EQ(test.button->toolTip().toStdString(), test.hint);
    }
    // The numbers do not follow the places: Save is 1 and Open is 2, although Open stands to the
    // left of Save.
    EXPECT_EQ(Screen().newButton->id, 0);
    EXPECT_EQ(Screen().saveButton->id, 1);
    EXPECT_EQ(Screen().openButton->id, 2);
    EXPECT_EQ(Screen().playButton->id, 3);
    EXPECT_EQ(Screen().stopButton->id, 4);
}

// Playback is started first so that the command has something to stop. Device 0 is the one in use,
// and it must be both offered as the chosen one and kept after the cancel.
TEST_F(CommandsTest, PlayAllAppendsEveryCellAndTheDeviceChooserCancelledKeepsTheDevice)
{
    window->PlayAll();
    EXPECT_TRUE(window->IsPlayEnabled());
    AnswerDeviceChooser(-1);
    // Without scripted dialogs the command goes on to its real chooser, which AnswerDeviceChooser
    // has arranged to answer.
    window->SetCommandDialogs(nullptr);
    Screen().NewMidiDevice->trigger();
    // The command stopped playback first.
    EXPECT_FALSE(window->IsPlayEnabled());
    EXPECT_EQ(preselected, (std::vector<int>{0}));
    EXPECT_EQ(window->GetPlayer()->GetDeviceNumber(), 0);
    EXPECT_EQ(window->GetConfig().midiDevice, 0);
}

// Device 1 is chosen and fails, after which device 0 opens again. One message tells of the
// failure, and the way back to the configured device adds none.
TEST_F(CommandsTest, AChosenDeviceThatFailsReopensTheConfiguredOneSilently)
{
    window->SetCommandDialogs(nullptr);
    recorder.SetOpenFails(1, true);
    AnswerDeviceChooser(1);
    // Cleared before the command, so what the recorder holds at the end was sent after the failed
    // choice.
    recorder.Clear();
    Screen().NewMidiDevice->trigger();
    WaitForMidiDevice(*window);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error|Cannot open MIDI output device."}));
    EXPECT_EQ(window->GetPlayer()->GetDeviceNumber(), 0);
    // The configuration still names device 0: the failed choice was not stored.
    EXPECT_EQ(window->GetConfig().midiDevice, 0);
    // The reopened device received the instrument set again.
    ASSERT_FALSE(recorder.Messages().empty());
    EXPECT_EQ(recorder.Messages().front().bytes, (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

// The sound system does not answer while the device the user chose opens:
// the window goes on answering (its menus open), and the port stays closed
// until the answer comes. Then the device is taken and kept; one that fails
// says so, and the configured device opens again.
TEST_F(CommandsTest, ADeviceChosenWhileTheSoundSystemDoesNotAnswerLeavesTheWindowAnswering)
{
    struct TCase
    {
        bool fails;
        int device;
        std::vector<std::string> messages;
    };
    window->SetCommandDialogs(nullptr);
    // The failing case comes first, while device 0 is configured, so it has to end at 0 with a
    // message. The second then takes device 1 without one.
    for (const TCase& c : {TCase{true, 0, {"Error|Cannot open MIDI output device."}}, TCase{false, 1, {}}}) {
        SCOPED_TRACE(c.fails ? "the chosen device fails" : "the chosen device opens");
        messages.clear();
        recorder.SetOpenFails(1, c.fails);
        // From here the open of device 1 does not finish until LetOpensGo, which gives the test
        // time to look at the window in between.
        recorder.HoldOpens(1);
        AnswerDeviceChooser(1);
        ASSERT_TRUE(OpenMenu(Screen().Edit1));
        delivered::Click(Screen().Edit1, Screen().Edit1->actionGeometry(Screen().NewMidiDevice).center());
        EXPECT_TRUE(window->IsOpeningMidiDevice());
        // The old port is already closed and the new one is not open yet, so the player has no
        // device number.
        EXPECT_EQ(window->GetPlayer()->GetDeviceNumber(), -1);

        // Opening and closing a menu needs the window's events to be handled, which a command
        // blocked in the open would prevent.
        ASSERT_TRUE(OpenMenu(Screen().File1));
        delivered::Key(Screen().File1, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Screen().File1->isVisible(); }));
        EXPECT_TRUE(messages.empty());

        recorder.LetOpensGo();
        WaitForMidiDevice(*window);
        EXPECT_EQ(window->GetPlayer()->GetDeviceNumber(), c.device);
        EXPECT_EQ(window->GetConfig().midiDevice, c.device);
        EXPECT_EQ(messages, c.messages);
    }
}

// Instrument sets

class InstrumentSetCommandsTest : public CommandsTest
{
protected:
    // Saves the current instrument settings under each name, so all sets stored in one call have
    // the same content. A test that wants to recognise a set changes melodyProgram before the
    // call. The list is read again at the end, as it does not know of the new files until then.
    void StoreSets(const std::vector<std::string>& names)
    {
        std::filesystem::create_directories(GetProgramDir() + "instruments");
        for (const std::string& name : names)
            ASSERT_TRUE(window->GetInstrumentConf()->SaveToFile(name, window->GetMessageBundle()));
        window->RefreshInstrumentSets();
    }
    // The names in the order in which the list shows them.
    std::vector<std::string> ListedSets() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Screen().instrList->count(); ++i)
            names.push_back(Screen().instrList->itemText(i).toStdString());
        return names;
    }
};

// The command is run twice, once refused and once confirmed. The sets are stored as Piano, Organ
// and Brass but listed by name, so the first one left after Organ is Brass, which must be chosen
// in the list and stored in the configuration.
TEST_F(InstrumentSetCommandsTest, DeletingASetAsksThenChoosesTheFirstRemainingOne)
{
    StoreSets({"Piano", "Organ", "Brass"});
    ASSERT_TRUE(window->GetConfig().SetInstrumentSchemeName("Organ"));
    window->RefreshInstrumentSets();
    ASSERT_EQ(Screen().instrList->currentText().toStdString(), "Organ");

    dialogs.answer = false;
    Click(Screen().deleteInstrButton);
    EXPECT_EQ(dialogs.questions,
              (std::vector<std::string>{"Confirm|Are you sure you want to delete the Set of Instruments Organ?"}));
    EXPECT_TRUE(std::filesystem::exists(GetProgramDir() + "instruments/Organ.xml"));
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "Organ");

    dialogs.answer = true;
    Click(Screen().deleteInstrButton);
    EXPECT_FALSE(std::filesystem::exists(GetProgramDir() + "instruments/Organ.xml"));
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "Brass");
    EXPECT_NE(ReadConfig().find("NAME=\"Brass\""), std::string::npos);
    EXPECT_EQ(Screen().instrList->currentText().toStdString(), "Brass");
    EXPECT_EQ(ListedSets(), (std::vector<std::string>{"Brass", "Piano"}));
    EXPECT_TRUE(messages.empty());
}

// The value 50 marks the settings of the deleted set. Its disappearance shows that the instruments
// went back to other values and that the list was not merely emptied.
TEST_F(InstrumentSetCommandsTest, DeletingTheLastSetLeavesNoneAndDefaults)
{
    StoreSets({"Only"});
    ASSERT_TRUE(window->GetConfig().SetInstrumentSchemeName("Only"));
    window->RefreshInstrumentSets();
    window->GetInstrumentConf()->melodyProgram = 50;
    dialogs.answer = true;
    Click(Screen().deleteInstrButton);
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "");
    EXPECT_TRUE(ListedSets().empty());
    EXPECT_EQ(Screen().instrList->currentIndex(), -1);
    EXPECT_NE(window->GetInstrumentConf()->melodyProgram, 50);

    // With no set configured, delete does nothing at all.
    dialogs.questions.clear();
    Click(Screen().deleteInstrButton);
    EXPECT_TRUE(dialogs.questions.empty());
}

// The configured name differs from an existing set by characters that a set name cannot have. The
// delete must report the name as it stands and leave the similar file "Other.xml" alone.
TEST_F(InstrumentSetCommandsTest, ASetNameThatCannotNameAFileIsNeverUsedAsAPath)
{
    StoreSets({"Other"});
    ASSERT_TRUE(window->GetConfig().SetInstrumentSchemeName("Other:*"));
    dialogs.answer = true;
    Click(Screen().deleteInstrButton);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "Error|Unable to delete the Set of Instruments Other:*.");
    EXPECT_TRUE(std::filesystem::exists(GetProgramDir() + "instruments/Other.xml"));
    EXPECT_EQ(ListedSets(), (std::vector<std::string>{"Other"}));
}

// The set is stored with program 12 and the settings are then reset, so the 12 at the end has been
// loaded from the file.
TEST_F(InstrumentSetCommandsTest, ChoosingASetInTheListLoadsAndStoresIt)
{
    window->GetInstrumentConf()->melodyProgram = 12;
    StoreSets({"Marimba"});
    window->GetInstrumentConf()->ResetToDefaults();
    // Nothing is chosen yet, so one Down key moves from -1 to the first set.
    ASSERT_EQ(Screen().instrList->currentIndex(), -1);
    Show();
    Screen().instrList->setFocus();
    delivered::Key(Screen().instrList, Qt::Key_Down);
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "Marimba");
    EXPECT_NE(ReadConfig().find("NAME=\"Marimba\""), std::string::npos);
    EXPECT_EQ(window->GetInstrumentConf()->melodyProgram, 12);
}

// A set whose name is as long as a set name may be (215 bytes): the main
// window's list of sets opens under it at a sensible width, not across the
// screen, with nothing to scroll to and the whole name as the tooltip. (The
// headless screen ends within the list box: the list stays on the screen.)
TEST_F(InstrumentSetCommandsTest, ALongSetNameKeepsTheSetListNarrow)
{
    // 100 letters, the 8 characters of " Middle " with its spaces, and 107 letters make 215.
    const std::string longName = std::string(100, 'n') + " Middle " + std::string(107, 'n');
    ASSERT_EQ(longName.size(), 215u);
    StoreSets({longName, "Organ"});
    Show();
    QComboBox* list = Screen().instrList;
    delivered::Click(list);
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_GE(popup->width(), list->width());
    EXPECT_LE(popup->width(), 400);
    // On the screen, under the part of the list box that is on it.
    const QRect screenArea = list->screen()->availableGeometry();
    const QRect listArea(list->mapToGlobal(QPoint(0, 0)), list->size());
    EXPECT_TRUE(screenArea.contains(popup->geometry())) << popup->x() << " " << popup->width();
    // The bounds are cut to the screen, since the popup may not leave it: a list box reaching to
    // 1099 on a screen that ends at 1023 asks the popup to reach only 1023.
    EXPECT_LE(popup->geometry().left(), std::max(listArea.left(), screenArea.left()));
    EXPECT_GE(popup->geometry().right(), std::min(listArea.right(), screenArea.right()));
    EXPECT_EQ(list->view()->horizontalScrollBar()->maximum(), 0);
    // Capital letters sort before small ones, so "Organ" comes ahead of the name made of n. The
    // long name is therefore row 1 in the check below.
    ASSERT_EQ(ListedSets(), (std::vector<std::string>{"Organ", longName}));
    EXPECT_EQ(list->itemData(1, Qt::ToolTipRole).toString().toStdString(), longName);
    EXPECT_TRUE(popup->grab().save(MORVANE_BUILD_DIR "/main_window_long_set_name.png"));
    list->hidePopup();
}

// No set is configured, so there is nothing to modify and the command asks for the name of a new
// one. The scripted dialogs cancel that, which ends the command before the editor opens.
TEST_F(InstrumentSetCommandsTest, ModifyWithoutASetRunsTheNewSetCommand)
{
    Screen().ModifyInstr->trigger();
    // The name dialog came, was cancelled, and nothing else followed.
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TNewInstrForm"}));
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "");
}

// The new name is accepted and the editor then cancelled. The previous set with its program 33
// must come back in the configuration, the instruments and the list.
TEST_F(InstrumentSetCommandsTest, ANewSetCancelledInTheEditorReloadsThePreviousSet)
{
    window->GetInstrumentConf()->melodyProgram = 33;
    StoreSets({"Previous"});
    ASSERT_TRUE(window->GetConfig().SetInstrumentSchemeName("Previous"));
    window->RefreshInstrumentSets();
    // Serves both dialogs of the command: it types a name and accepts in the first, and rejects
    // the second, the editor.
    dialogs.onRun = [](QDialog* dialog) {
        if (auto* names = dynamic_cast<TNewInstrForm*>(dialog)) {
            names->show();
            if (!QTest::qWaitForWindowExposed(names))
                return static_cast<int>(QDialog::Rejected);
            names->newName->setFocus();
            delivered::Keys(names->newName, "Fresh");
            delivered::Click(names->okButton);
            return names->result();
        }
        return static_cast<int>(QDialog::Rejected);
    };
    Click(Screen().newInstrButton);
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TNewInstrForm", "TInstrForm"}));
    EXPECT_EQ(window->GetConfig().instrumentSchemeName, "Previous");
    EXPECT_EQ(window->GetInstrumentConf()->melodyProgram, 33);
    EXPECT_EQ(Screen().instrList->currentText().toStdString(), "Previous");
}

// The settings file is deleted between two presses of the End key. If it is there again after the
// second press, the unchanged value was written.
TEST_F(CommandsTest, TheCursorDelayIsStoredOnlyWhenItChanges)
{
    Show();
    Screen().cursorDelayTrackBar->setFocus();
    delivered::Key(Screen().cursorDelayTrackBar, Qt::Key_End);
    EXPECT_EQ(Screen().cursorDelayTrackBar->value(), 7);
    EXPECT_NE(ReadConfig().find("<CURSOR_DELAY VALUE=\"7\"/>"), std::string::npos);
    // The track bar at its end does not move: nothing is written.
    std::filesystem::remove(TConfig::GetFilePath());
    delivered::Key(Screen().cursorDelayTrackBar, Qt::Key_End);
    EXPECT_FALSE(std::filesystem::exists(TConfig::GetFilePath()));
    // A second configuration reads the file that the window's own has just saved, which shows that
    // the value survives the way through the file.
    TConfig readBack(window.get());
    window->GetConfig().Save();
    readBack.Load(window->GetXmlDocument());
    EXPECT_EQ(readBack.cursorDelay, 7);
}

// Clicks through both modes and looks at the buttons, the window and the settings file after the
// changes. The two buttons must show opposite states throughout.
TEST_F(CommandsTest, TheModeButtonsSwitchAndStoreTheMode)
{
    EXPECT_TRUE(Screen().simpleModeButton->IsDown());
    EXPECT_FALSE(Screen().advancedModeButton->IsDown());
    // Within the bottom panel at 3, 581.
    EXPECT_EQ(Screen().simpleModeButton->parentWidget(), Screen().bottomPanel);
    EXPECT_EQ(Screen().simpleModeButton->geometry(), QRect(800, 18, 100, 21));
    EXPECT_EQ(Screen().advancedModeButton->geometry(), QRect(903, 18, 100, 21));
    EXPECT_EQ(Screen().simpleModeButton->toolTip().toStdString(), "Simple Mode - Piano Roll");
    EXPECT_EQ(Screen().advancedModeButton->toolTip().toStdString(), "Advanced Mode - Split Roll");

    Click(Screen().advancedModeButton);
    EXPECT_TRUE(Screen().advancedModeButton->IsDown());
    EXPECT_FALSE(Screen().simpleModeButton->IsDown());
    EXPECT_TRUE(window->IsAdvancedMode());
    EXPECT_NE(ReadConfig().find("<ADVANCED_MODE VALUE=\"TRUE\"/>"), std::string::npos);

    // The advanced mode comes back at the next start.
    window.reset();
    // The old window is already gone at this point; a plain assignment would have built the new
    // one while the old still existed. The new window learns the mode from the settings file.
    window = std::make_unique<TMainWindow>(parts);
    WaitForMidiDevice(*window);
    EXPECT_TRUE(Screen().advancedModeButton->IsDown());
    EXPECT_FALSE(Screen().simpleModeButton->IsDown());

    Click(Screen().simpleModeButton);
    EXPECT_FALSE(window->IsAdvancedMode());
    // Pressing the simple button again writes the same mode again.
    std::filesystem::remove(TConfig::GetFilePath());
    // The file was deleted just before, so finding the setting in it proves a fresh write. In
    // contrast to the cursor delay, the mode is stored even when it stays the same.
    Click(Screen().simpleModeButton);
    EXPECT_NE(ReadConfig().find("<ADVANCED_MODE VALUE=\"FALSE\"/>"), std::string::npos);
    EXPECT_FALSE(Screen().advancedModeButton->IsDown());
    EXPECT_TRUE(Screen().simpleModeButton->IsDown());
}

// A setting that the file cannot keep: the control that changed it tells
// the user, once, and the setting holds for the run.
TEST_F(InstrumentSetCommandsTest, ASettingThatCannotBeStoredIsToldOnceByItsControl)
{
    StoreSets({"Marimba"});
    Show();
    // A folder where the settings file belongs: nothing can be written.
    std::filesystem::remove(TConfig::GetFilePath());
    // A folder of the same name makes the write fail whatever permissions the user has.
    std::filesystem::create_directory(TConfig::GetFilePath());
    const std::string told = "Error|The error occurs while saving of the file\n" + TConfig::GetFilePath();
    // The order matters: the first case switches to the advanced mode, so the second has a change
    // to make when it goes back to the simple one.
    const struct
    {
        const char* control;
        std::function<void()> change;
        std::function<bool()> holds;
    } cases[] = {
        {.control = "the advanced mode button",
         .change = [this] { Click(Screen().advancedModeButton); },
         .holds = [this] { return window->IsAdvancedMode(); }},
        {.control = "the simple mode button",
         .change = [this] { Click(Screen().simpleModeButton); },
         .holds = [this] { return !window->IsAdvancedMode(); }},
        {.control = "the cursor delay track bar",
         .change =
             [this] {
                 Screen().cursorDelayTrackBar->setFocus();
                 delivered::Key(Screen().cursorDelayTrackBar, Qt::Key_End);
             },
         .holds = [this] { return window->GetConfig().cursorDelay == 7; }},
        {.control = "the list of sets",
         .change =
             [this] {
                 Screen().instrList->setFocus();
                 delivered::Key(Screen().instrList, Qt::Key_Down);
             },
         .holds = [this] { return window->GetConfig().instrumentSchemeName == "Marimba"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        messages.clear();
        c.change();
        // The list was emptied before the change, so exactly one message must have come from this
        // control.
        EXPECT_EQ(messages, std::vector<std::string>{told});
        EXPECT_TRUE(c.holds());
    }
    EXPECT_TRUE(std::filesystem::is_directory(TConfig::GetFilePath()));
}

// Manual, demonstrations, About, Test menu

namespace {

// Takes the place of the self-tests and notes the number of the requested kind instead of running
// anything.
class TFakeSelfTests : public TSelfTestParts
{
public:
    void RunSelfTest(TSelfTestKind kind, TMainWindow*) override { kinds.push_back(static_cast<int>(kind)); }
    std::vector<int> kinds;
};

} // namespace

// Goes through the help buttons and the menu entries in turn. The log must hold a single "manual
// made" followed by nine pages, which shows that later topics reuse the window.
TEST_F(CommandsTest, ManualTopicsShowTheirPagesInOneWindow)
{
    TFakeHelpParts help;
    window->SetHelpParts(&help);
    // No manual has been opened yet, so there is none to bring back.
    window->ReshowManual();
    EXPECT_TRUE(help.log.empty());
    Click(Screen().relWaysHelpButton);
    Click(Screen().simpleWaysHelpButton);
    Click(Screen().notesHelpButton);
    Click(Screen().chordsHelpButton);
    Screen().chapter2->trigger();
    Screen().tableOfContents->trigger();
    Screen().introduction->trigger();
    Screen().chapter1->trigger();
    Screen().chapter3->trigger();
    EXPECT_EQ(help.log,
              (std::vector<std::string>{"manual made", "page rel_effects_how_to.html",
                                        "page simple_effects_how_to.html", "page modal_me.html",
                                        "page chord_modal.html", "page new_dialog.html", "page table_of_contents.html",
                                        "page introduction.html", "page motive.html", "page sample_1.html"}));
    EXPECT_TRUE(window->IsManualVisible());
    window->CloseManual();
    EXPECT_FALSE(window->IsManualVisible());
    // Here a manual exists and was closed, so the same call now shows it again.
    window->ReshowManual();
    EXPECT_EQ(help.log.back(), "reshow");
    EXPECT_TRUE(window->IsManualVisible());
    window.reset();
}

// A topic is asked for from the chooser while it shows (the window it opened
// from, the main window or the instrument editor, is disabled meanwhile),
// else from the modal dialog open, else from the main window: the manual
// opens beside that window.
TEST_F(CommandsTest, AManualTopicOpensBesideTheWindowItIsAskedFrom)
{
    TFakeHelpParts help;
    window->SetHelpParts(&help);
    Show();
    QWidget chooser;
    parts.floatingControl = &chooser;
    QDialog dialog;
    dialog.setModal(true);
    // The four combinations of chooser and dialog. With both showing, the chooser is the one that
    // counts.
    const struct
    {
        const char* what;
        bool chooserShows;
        bool dialogOpen;
        QWidget* asking;
    } cases[] = {
        {"nothing above the main window", false, false, window.get()},
        {"a modal dialog open", false, true, &dialog},
        {"the chooser showing", true, false, &chooser},
        {"the chooser showing over a modal dialog", true, true, &chooser},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        chooser.setVisible(test.chooserShows);
        dialog.setVisible(test.dialogOpen);
        help.askingWindows.clear();
        window->ShowManualTopic("motive_editor");
        EXPECT_EQ(help.askingWindows, (std::vector<QWidget*>{test.asking}));
    }
    chooser.hide();
    dialog.hide();
    help.askingWindows.clear();
    // With chooser and dialog hidden, the menu entry and the help button have to name the main
    // window, as ShowManualTopic does in the first case.
    Screen().tableOfContents->trigger();
    Click(Screen().notesHelpButton);
    EXPECT_EQ(help.askingWindows, (std::vector<QWidget*>{window.get(), window.get()}));
    // The chooser and the help parts are locals of this test. The pointer is cleared and the
    // window destroyed while they still exist.
    parts.floatingControl = nullptr;
    window.reset();
}

// Starts eight demonstrations from menu entries and buttons without ending any of them by hand.
// The log must alternate between started and ended, with each end ahead of the next start.
TEST_F(CommandsTest, ANewDemonstrationEndsThePreviousOneFirst)
{
    TFakeHelpParts help;
    window->SetHelpParts(&help);
    Screen().Demo1->trigger();
    // Playback that began during a demonstration has to stop as well when the next one starts.
    window->PlayAll();
    ASSERT_TRUE(window->IsPlayEnabled());
    Screen().Demo2->trigger();
    EXPECT_FALSE(window->IsPlayEnabled());
    Click(Screen().howToSimpleWayButton);
    Click(Screen().howToRelWayButton);
    Click(Screen().howToNotesButton);
    Click(Screen().howToChordsButton);
    Screen().Demo4->trigger();
    Screen().Demo3->trigger();
    // Destroying the window ends the last demonstration, which accounts for the final entry of the
    // log. It also has to happen before the help parts go.
    window.reset();
    EXPECT_EQ(help.log, (std::vector<std::string>{"demo 1 started", "demo 1 ended", "demo 2 started", "demo 2 ended",
                                                  "demo 3 started", "demo 3 ended", "demo 4 started", "demo 4 ended",
                                                  "demo 1 started", "demo 1 ended", "demo 2 started", "demo 2 ended",
                                                  "demo 4 started", "demo 4 ended", "demo 3 started", "demo 3 ended"}));
}

// The menu is left out of the menu bar, yet its actions work when they are triggered. The entries
// run the kinds 0 to 8 in the order of the menu, and the window's five methods run 0 to 4 once
// more.
TEST_F(CommandsTest, TheTestMenuIsHiddenAndRunsTheSelfTests)
{
    TFakeSelfTests selfTests;
    window->SetSelfTestParts(&selfTests);
    for (QAction* menu : window->menuBar()->actions())
        EXPECT_NE(menu->text().toStdString(), "Test");
    std::vector<std::string> captions;
    for (QAction* item : Screen().Test1->actions()) {
        captions.push_back(item->text().toStdString());
        item->trigger();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"universal test", "scrool test", "new dialog", "save open test",
                                                  "test effect", "testInstruments", "generate from note",
                                                  "generate from chord", "generate from chord, no change mode"}));
    EXPECT_EQ(selfTests.kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    window->RunUniversalTest();
    window->RunScrollTest();
    window->RunNewDialogTest();
    window->RunSaveOpenTest();
    window->RunEffectTest();
    EXPECT_EQ(selfTests.kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4}));
    // The window ends the self-tests' threads as it goes.
    window.reset();
}

// The menu entry is tested with the scripted dialogs, which only note the form. The form itself is
// then made directly with fake actions, so a click on its address is recorded and opens nothing.
TEST_F(CommandsTest, AboutClosesWithOkAndItsAddressOpensTheWebPage)
{
    Screen().aboutDialogAction->trigger();
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TAbout"}));

    TFakeBaseActionInterface actions;
    TAbout about(window.get(), &actions, window.get());
    EXPECT_EQ(about.windowTitle().toStdString(), "About");
    EXPECT_EQ(about.size(), QSize(171, 144));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    delivered::Click(about.Label5);
    EXPECT_EQ(actions.commands, (std::vector<std::string>{"OpenWebSite"}));
    // The address leaves the form open; the OK button closes it.
    EXPECT_TRUE(about.isVisible());
    delivered::Click(about.okButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
    about.grab().save(QString::fromStdString(std::string(MORVANE_BUILD_DIR) + "/about.png"));
}

// The document has been saved under a name before, so the later Save shows whether New has dropped
// that name.
TEST_F(CommandsTest, NewBuildsThePeriodTheDialogLaysOutAndHarmonisesItsFirstMotive)
{
    const std::string saved = folder + "old.ptt";
    ASSERT_TRUE(window->SaveDocument(saved));
    // Operates the New dialog like a user and returns its own result, so the command sees what the
    // OK button set. Any other dialog is cancelled, as is one that fails to show.
    dialogs.onRun = [](QDialog* dialog) {
        auto* newDialog = dynamic_cast<TNewDialog*>(dialog);
        if (newDialog == nullptr)
            return static_cast<int>(QDialog::Rejected);
        newDialog->show();
        if (!QTest::qWaitForWindowExposed(newDialog))
            return static_cast<int>(QDialog::Rejected);
        // The fourth template, as the keyboard chooses it.
        newDialog->templatesBox->setFocus();
        // Three steps down from the first template reach the fourth.
        for (int i = 0; i < 3; ++i)
            delivered::Key(newDialog->templatesBox, Qt::Key_Down);
        delivered::Click(newDialog->okButton);
        return newDialog->result();
    };
    parts.log.clear();
    Screen().NewAction->trigger();

    const TPeriodData& period = *window->GetPeriodData();
    // Flattens the period into the three lists it is built from. For the counts below, the first
    // sentence has the phrases of 3, 2 and 3 motives and the second those of the same sizes.
    std::vector<int> phrases;
    std::vector<int> motives;
    std::vector<int> letters;
    for (const TSentenceData& sentence : period.sentences) {
        phrases.push_back(static_cast<int>(sentence.phrases.size()));
        for (const TPhraseData& phrase : sentence.phrases) {
            motives.push_back(static_cast<int>(phrase.motives.size()));
            letters.push_back(phrase.suffix);
            for (const TMotive& motive : phrase.motives)
                EXPECT_EQ(motive.measure.GetLength(), 240);
        }
    }
    EXPECT_EQ(phrases, (std::vector<int>{3, 3}));
    EXPECT_EQ(motives, (std::vector<int>{3, 2, 3, 3, 2, 3}));
    EXPECT_EQ(letters, (std::vector<int>{5, 6, 11, 10, 5, 6}));
    EXPECT_EQ(period.key, TKey(1, true));
    EXPECT_EQ(period.upbeat, 60);
    EXPECT_EQ(period.GetTempo(), 100);
    EXPECT_EQ(Caption(), CAPTION_PREFIX + "Untitled");
    // The strip showed the new period, the development panels took the new
    // settings, then the first motive was harmonised.
    ASSERT_GE(parts.log.size(), 3u);
    EXPECT_EQ(parts.log[parts.log.size() - 3], "show period");
    EXPECT_EQ(parts.log[parts.log.size() - 2], "update effect panels 240 60");
    EXPECT_EQ(parts.log.back(), "choose chords");
    // Save goes to Save As again.
    Screen().SaveAction->trigger();
    // The file dialog came up although the previous document had a file name. No path is scripted,
    // so it ends there.
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
}

// The period is built with one sentence and a tempo of 120 to make it recognisable. Cancelling
// must leave it alone and log no rebuilding, but the manual is closed all the same.
TEST_F(CommandsTest, NewCancelledLeavesThePeriodAndClosesTheManual)
{
    TFakeHelpParts help;
    window->SetHelpParts(&help);
    window->ShowManualTopic("chapter_1");
    ASSERT_TRUE(window->IsManualVisible());
    window->BuildPeriod({1}, {1}, {5}, {TKey(0, false), TMeasure(3, 120), 0, 120});
    parts.log.clear();
    Screen().NewAction->trigger();
    EXPECT_EQ(dialogs.ran, (std::vector<std::string>{"TNewDialog"}));
    EXPECT_FALSE(window->IsManualVisible());
    EXPECT_EQ(window->GetPeriodData()->sentences.size(), 1u);
    EXPECT_EQ(window->GetPeriodData()->GetTempo(), 120);
    EXPECT_TRUE(parts.log.empty());
    window.reset();
}

// A document's tempo is taken within 50..150.
TEST_F(CommandsTest, AnOpenedDocumentsTempoIsKeptWithinItsRange)
{
    const std::string path = folder + "tempo.ptt";
    window->GetPeriodData()->SetTempo(77);
    ASSERT_TRUE(window->SaveDocument(path));
    const std::string text = ReadFile(path);
    // The tempo 77 was chosen to be found in the text together with its quotes.
    const std::size_t at = text.find("\"77\"");
    ASSERT_NE(at, std::string::npos);
    // The text written to the file and the tempo expected after the open: one value beyond each
    // end, and both ends themselves.
    const std::vector<std::pair<std::string, int>> cases{{"400", 150}, {"10", 50}, {"150", 150}, {"50", 50}};
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        std::string changed = text;
        // Skips the opening quote and replaces the two digits, which turns "77" into "400" with
        // the quotes kept.
        changed.replace(at + 1, 2, written);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
        // Brings back the default period, so that a value left from the previous case cannot pass
        // for the one read.
        window->BuildDefaultPeriod();
        EXPECT_TRUE(window->OpenDocument(path));
        EXPECT_EQ(window->GetPeriodData()->GetTempo(), read);
    }
    EXPECT_TRUE(messages.empty());
}

// The key, meter, upbeat and tempo a document names replace the open period's
// in the period and in every motive; where the document leaves them out, the
// open period's stay.
TEST_F(CommandsTest, AnOpenTakesTheHeaderADocumentNamesAndKeepsTheOneItLeavesOut)
{
    const TDocumentHeader named{.key = TKey(1, false), .measure = TMeasure(3, 120), .upbeat = 120, .tempo = 90};
    window->BuildPeriod({1}, {2}, {5}, named);
    const std::string withHeader = folder + "with header.ptt";
    ASSERT_TRUE(window->SaveDocument(withHeader));
    const std::string withoutHeader = folder + "without header.ptt";
    {
        std::istringstream lines(ReadFile(withHeader));
        std::ofstream out(withoutHeader, std::ios::binary);
        // Copies the document line by line and drops the lines with the header elements, so the
        // structure and the motives stay as they were.
        for (std::string line; std::getline(lines, line);)
            if (line.find("<MEASURE") == std::string::npos && line.find("<KEY") == std::string::npos
                && line.find("<TEMP") == std::string::npos && line.find("<MOTIVE_TYPE") == std::string::npos)
                out << line << "\n";
    }
    window->BuildDefaultPeriod();
    const TDocumentHeader open = window->GetPeriodData()->Header();
    // The four values must differ from the default period's; otherwise the two cases below could
    // not be told apart.
    ASSERT_NE(open.key, named.key);
    ASSERT_NE(open.measure, named.measure);
    ASSERT_NE(open.upbeat, named.upbeat);
    ASSERT_NE(open.tempo, named.tempo);

    const struct
    {
        const char* name;
        std::string path;
        TDocumentHeader header;
    } cases[] = {
        {.name = "a document that names them", .path = withHeader, .header = named},
        {.name = "a document that leaves them out", .path = withoutHeader, .header = open},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both cases start from the same open period, since the first replaces its header.
        window->BuildDefaultPeriod();
        ASSERT_TRUE(window->OpenDocument(test.path));
        const TPeriodData& period = *window->GetPeriodData();
        EXPECT_EQ(period.Header(), test.header);
        for (const TSentenceData& sentence : period.sentences)
            for (const TPhraseData& phrase : sentence.phrases)
                for (const TMotive& motive : phrase.motives) {
                    EXPECT_EQ(motive.key, test.header.key);
                    EXPECT_EQ(motive.measure, test.header.measure);
                    EXPECT_EQ(motive.upbeat, test.header.upbeat);
                }
        // The player follows the tempo.
        EXPECT_EQ(window->GetMotivePlayer()->GetTimer()->period, 200 - test.header.tempo);
    }
    EXPECT_TRUE(messages.empty());
}

// The period is built from its three flat lists: phrases per sentence, then
// motives and letters per phrase running on across the sentences.
TEST_F(CommandsTest, PeriodsAreBuiltFromTheirStructureLists)
{
    struct TCase
    {
        const char* name;
        std::vector<int> phrasesPerSentence;
        std::vector<int> motivesPerPhrase;
        std::vector<std::int8_t> letters;
        // The expected motive counts, one inner list for each sentence.
        std::vector<std::vector<int>> motives;
        std::vector<int> readLetters;
    };
    // In the last case the phrase counts 1 and 3 split the motive list 4, 1, 2, 3 into {4} for the
    // first sentence and {1, 2, 3} for the second. Empty lists are allowed and give a period
    // without sentences.
    const std::vector<TCase> cases{
        {"no sentences", {}, {}, {}, {}, {}},
        {"one of each", {1}, {1}, {5}, {{1}}, {5}},
        {"lists run across sentences", {1, 3}, {4, 1, 2, 3}, {5, 6, 0, 15}, {{4}, {1, 2, 3}}, {5, 6, 0, 15}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Gives the period another title first, so that "Untitled" at the end must have been set
        // by BuildPeriod.
        window->GetPeriodData()->SetTitle(folder + "named.ptt");
        window->BuildPeriod(test.phrasesPerSentence, test.motivesPerPhrase, test.letters,
                            {TKey(3, false), TMeasure(3, 60), 30, 140});
        const TPeriodData& period = *window->GetPeriodData();
        std::vector<std::vector<int>> motives;
        std::vector<int> letters;
        for (const TSentenceData& sentence : period.sentences) {
            motives.emplace_back();
            for (const TPhraseData& phrase : sentence.phrases) {
                motives.back().push_back(static_cast<int>(phrase.motives.size()));
                letters.push_back(phrase.suffix);
                for (const TMotive& motive : phrase.motives) {
                    EXPECT_TRUE(motive.IsEmpty());
                    EXPECT_EQ(motive.measure.GetLength(), 180);
                }
            }
        }
        EXPECT_EQ(motives, test.motives);
        EXPECT_EQ(letters, test.readLetters);
        EXPECT_EQ(period.key, TKey(3, false));
        // Three beats of 60 make the length of 180, here for the period and above for its motives.
        EXPECT_EQ(period.measure.GetLength(), 180);
        EXPECT_EQ(period.upbeat, 30);
        EXPECT_EQ(period.GetTempo(), 140);
        EXPECT_EQ(period.title, "Untitled");
        EXPECT_EQ(window->GetScheme()->upbeat, 30);
        // Built as the self-tests build theirs, not by New: nothing saved.
        EXPECT_EQ(Caption(), CAPTION_PREFIX + "*Untitled");
    }
}

// Qt's own dialog, answered as a user would: a name typed without its
// extension is saved with it in the documents folder.
TEST_F(CommandsTest, TheRealFileDialogSavesIntoTheDocumentFolderWithTheExtension)
{
    window->SetCommandDialogs(nullptr);
    const std::string expected = GetProgramDir() + "ptts/typed name.ptt";
    // A file left from an earlier run would bring up the question about replacing it, which
    // nothing here answers.
    std::filesystem::remove(expected);
    std::vector<std::string> folders;
    // Started before the command, because the dialog runs an event loop of its own and the timer
    // has to find it from inside.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &folders] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<QFileDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            folders.push_back(dialog->directory().absolutePath().toStdString());
            dialog->selectFile("typed name");
            // Called by name through the meta-object, as accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
    });
    poll->start(5);
    Screen().SaveAsAction->trigger();
    // One entry also shows that the dialog was answered just once.
    EXPECT_EQ(folders, (std::vector<std::string>{GetProgramDir() + "ptts"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    EXPECT_EQ(Caption(), CAPTION_PREFIX + expected);
    // This file lies in the documents folder, not in the test's own, so TearDown does not clear it
    // away.
    std::filesystem::remove(expected);
}
