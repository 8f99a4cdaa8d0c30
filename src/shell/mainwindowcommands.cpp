// The main window's commands: the document and playback commands, the
// instrument sets, the cursor delay and the chooser's mode, the manual, the
// demonstrations, About and the Test menu, and the tool buttons' presses.
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QSlider>
#include <QUrl>
#include <filesystem>

#include "model/commonconsts.h"
#include "model/composition.h"
#include "model/documentsize.h"
#include "model/utilities.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "playback/midifile.h"
#include "shell/aboutform.h"
#include "shell/mainwindow.h"
#include "shell/newdialog.h"

namespace {

constexpr char DOCUMENT_FOLDER[] = "ptts/";
constexpr char MIDI_FOLDER[] = "mids/";
constexpr char MIDI_EXTENSION[] = "mid";
constexpr char ANY_FILE_FILTER[] = "Any file (*)";

// Qt's own file dialog in the folder of the program folder, with the filter
// of the extension first and any file second. The commands ask about
// replacing a file themselves.
void SetUpFileDialog(QFileDialog* dialog, const char* folder, const std::string& extension)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QString::fromStdString(extension));
    const QString filter = QString::fromStdString("(*." + extension + ")");
    dialog->setNameFilters({filter, ANY_FILE_FILTER});
    dialog->selectNameFilter(filter);
    // A fresh program folder gets the folder on first use.
    const std::string path = GetProgramDir() + folder;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    dialog->setDirectory(QString::fromStdString(path));
}

void SetUpSaveDialog(QFileDialog* dialog)
{
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
}

} // namespace

// Buttons

void TMainWindow::HandleButtonPress(QWidget* sender)
{
    const auto* button = dynamic_cast<TFlatButtonWithID*>(sender);
    if (button == nullptr)
        return;
    QAction* actions[] = {screen.NewAction, screen.SaveAction, screen.OpenAction, screen.PlayAllAction,
                          screen.StopPlayAction};
    if (button->id >= 0 && button->id < 5)
        actions[button->id]->trigger();
}

// The document and playback commands

void TMainWindow::NewPiece()
{
    StopPlaying();
    if (!SaveOrDiscardChanges())
        return;
    const bool wasManual = IsManualVisible();
    if (wasManual)
        CloseManual();
    {
        TNewDialog dialog(this, this, this, wasManual);
        if (dialogs->Run(&dialog) != QDialog::Accepted)
            return;
        const std::vector<int> phraseCounts = dialog.GetPhraseCounts();
        const std::vector<int> motiveCounts = dialog.GetMotiveCounts();
        std::vector<std::int8_t> letters;
        for (const char letter : dialog.GetPhraseLetters())
            letters.push_back(static_cast<std::int8_t>(letter));
        BuildPeriod(phraseCounts, motiveCounts, letters,
                    {dialog.GetKey(), dialog.GetMeasure(), static_cast<std::int16_t>(dialog.GetUpbeatDuration()),
                     dialog.GetTempo()});
    }
    ChooseChordsForFirstMotive();
    MarkDocumentUnmodified();
}

void TMainWindow::Save()
{
    StopPlaying();
    SaveToTitleOrChosenFile();
}

bool TMainWindow::SaveToTitleOrChosenFile()
{
    if (periodData.title == DEFAULT_TITLE)
        return SaveToChosenFile();
    return SaveAndMarkUnmodified(periodData.title);
}

void TMainWindow::ConfigureFileDialog(QFileDialog* dialog)
{
    SetUpFileDialog(dialog, DOCUMENT_FOLDER, DOCUMENT_EXTENSION);
}

void TMainWindow::SaveAs()
{
    StopPlaying();
    SaveToChosenFile();
}

bool TMainWindow::SaveToChosenFile()
{
    QFileDialog dialog(this);
    ConfigureFileDialog(&dialog);
    SetUpSaveDialog(&dialog);
    const std::string path = dialogs->RunFileDialog(&dialog);
    if (path.empty() || !ConfirmOverwrite(path))
        return false;
    return SaveAndMarkUnmodified(path);
}

bool TMainWindow::SaveAndMarkUnmodified(const std::string& path)
{
    if (!SaveDocument(path))
        return false;
    MarkDocumentUnmodified();
    return true;
}

bool TMainWindow::SaveOrDiscardChanges()
{
    if (!periodData.IsModified())
        return true;
    const std::string text = messageBundle.GetText("save changes") + "\n" + periodData.title;
    switch (dialogs->AskToSave(text, messageBundle.GetText("warning"), this)) {
    case TSaveAnswer::SAVE:
        return SaveToTitleOrChosenFile();
    case TSaveAnswer::DISCARD:
        return true;
    case TSaveAnswer::CANCEL:
        break;
    }
    return false;
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // While the main window is disabled the chooser, a demonstration or a
    // self-test works on the document (a demonstration shows one of its own
    // in its place): the window stays.
    if (!isEnabled() || !SaveOrDiscardChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TMainWindow::ConfirmOverwrite(std::string path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return true;
    const std::string text =
        messageBundle.GetText("the file") + "\n" + path + "\n" + messageBundle.GetText("already exists");
    return dialogs->Ask(text, messageBundle.GetText("warning"), this);
}

bool TMainWindow::SaveDocument(std::string path)
{
    TSaveResult saved;
    try {
        // Written beside the target and renamed over it: a failure leaves
        // any previous file as it was. What the reader would refuse keeps
        // it from being written at all.
        saved = periodData.SaveToFile(path);
    } catch (...) {
        // Not written: told below as any failed save is.
    }
    if (!saved.written)
        ShowSaveError(&messageBundle, path,
                      saved.refusal ? DescribeRefusal(*saved.refusal, messageBundle) : std::string());
    return saved.written;
}

void TMainWindow::Open()
{
    StopPlaying();
    show();
    if (!SaveOrDiscardChanges())
        return;
    auto* dialog = new QFileDialog(this);
    ConfigureFileDialog(dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const std::string path = dialogs->RunFileDialog(dialog);
    // Its teardown (Qt stores the dialog's settings, and its folder model
    // ends its thread) takes a few milliseconds: it comes after the paints
    // that show the opened document, not before them.
    dialog->deleteLater();
    if (!path.empty() && OpenDocument(path))
        MarkDocumentUnmodified();
}

bool TMainWindow::OpenDocument(std::string path)
{
    // The document is read beside the open period, which a file that is no
    // document leaves as it was: its unsaved changes, its title, its strip
    // and the player. It starts from the values a document may leave out.
    TPeriodData read;
    read.Header() = periodData.Header();
    try {
        XMLDocument1.LoadFromFile(path, MAX_DOCUMENT_BYTES);
        read.ReadXml(XMLDocument1.DocumentElement());
    } catch (...) {
        ShowOpenError(&messageBundle, path);
        return false;
    }
    // Nothing plays into the motives about to go. The strip shows them until
    // the period change shows the new ones: they go when the open ends.
    motivePlayer.DetachListenersAndStop();
    periodData.sentences.swap(read.sentences);
    periodData.Header() = read.Header();
    // The player follows the tempo.
    periodData.NotifyTempoChanged();
    periodData.SetTitle(path);
    periodData.NotifyChanged();
    return true;
}

std::vector<const TMotive*> TMainWindow::CollectPeriodMotives() const
{
    std::vector<const TMotive*> motives;
    for (const TSentenceData& sentence : periodData.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& motive : phrase.motives)
                motives.push_back(&motive);
    return motives;
}

void TMainWindow::ExportMidiFile()
{
    StopPlaying();
    QFileDialog dialog(this);
    SetUpFileDialog(&dialog, MIDI_FOLDER, MIDI_EXTENSION);
    SetUpSaveDialog(&dialog);
    const std::string path = dialogs->RunFileDialog(&dialog);
    if (path.empty() || !ConfirmOverwrite(path))
        return;
    if (!WriteMidiFile(path, periodData, CollectPeriodMotives(), instrumentConf))
        ShowSaveError(&messageBundle, path);
}

void TMainWindow::PlayAll()
{
    for (const TCanvasSlot& cell : canvases.CollectMotiveCells())
        motivePlayer.PlayMotive(cell.motive, cell.listener);
}

void TMainWindow::StopPlaying()
{
    motivePlayer.Stop();
}

void TMainWindow::SelectMidiDevice()
{
    midiSetup.SelectDevice();
}

// Instrument sets, cursor delay

void TMainWindow::NewInstrExecute(QWidget*)
{
    midiSetup.NewSet();
}

void TMainWindow::ModifyInstrExecute(QWidget*)
{
    midiSetup.ModifySet();
}

void TMainWindow::DeleteInstrExecute(QWidget*)
{
    midiSetup.DeleteSet();
}

void TMainWindow::instrListChange()
{
    midiSetup.SetChosen();
}

void TMainWindow::cursorDelayTrackBarChange()
{
    if (!config.SetCursorDelay(screen.cursorDelayTrackBar->value()))
        ShowSettingsSaveError(&messageBundle);
}

// Demonstrations, manual, About

void TMainWindow::StartDemonstration(TDemonstrationKind kind)
{
    StopPlaying();
    help.StartDemonstration(kind);
}

void TMainWindow::StartSelectNotesDemo()
{
    StartDemonstration(TDemonstrationKind::SELECT_NOTES);
}

void TMainWindow::StartSelectChordDemo()
{
    StartDemonstration(TDemonstrationKind::SELECT_CHORD);
}

void TMainWindow::StartSimpleEffectDemo()
{
    StartDemonstration(TDemonstrationKind::SIMPLE_EFFECT);
}

void TMainWindow::StartRelEffectDemo()
{
    StartDemonstration(TDemonstrationKind::REL_EFFECT);
}

void TMainWindow::ShowManualTopic(std::string key)
{
    // Asked for from the chooser while it shows (the window it opened from is
    // disabled meanwhile), else from the modal dialog open, else from here.
    QWidget* asking = IsFloatingFormVisible() ? floatingForm->GetControl() : QApplication::activeModalWidget();
    help.ShowManualTopic(key, asking != nullptr ? asking : this);
}

void TMainWindow::ReshowManual()
{
    help.ReshowManual();
}

void TMainWindow::ShowAbout()
{
    StopPlaying();
    TAbout about(this, this, this);
    dialogs->Run(&about);
}

void TMainWindow::ShowMainWindow()
{
    show();
}

void TMainWindow::OpenWebSite()
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(messageBundle.GetText("site url"))));
}

// The Test menu

void TMainWindow::RunUniversalTest()
{
    help.RunSelfTest(TSelfTestKind::UNIVERSAL, this);
}

void TMainWindow::RunScrollTest()
{
    help.RunSelfTest(TSelfTestKind::SCROLL, this);
}

void TMainWindow::RunNewDialogTest()
{
    help.RunSelfTest(TSelfTestKind::NEW_DIALOG, this);
}

void TMainWindow::RunSaveOpenTest()
{
    help.RunSelfTest(TSelfTestKind::SAVE_OPEN, this);
}

void TMainWindow::RunEffectTest()
{
    help.RunSelfTest(TSelfTestKind::EFFECT, this);
}

// The demonstrations and the variant-view self-test save and open through
// the same paths as the commands.

bool TMainWindow::SaveDocumentTo(std::string path)
{
    return SaveDocument(path);
}

bool TMainWindow::OpenDocumentFrom(std::string path)
{
    return OpenDocument(path);
}
