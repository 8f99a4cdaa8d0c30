// Takes the manual's pictures of the real program, headless, at build time:
// the main window with the results of "sequence up", the development tabs,
// the note columns and the chord columns half way through the
// demonstrations' own gestures, and the New dialog.
//
// Usage: manual_pictures <picture folder> <help folder>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "chooser/variantview.h"
#include "headless/mainwindow.h"
#include "help/dragscript.h"
#include "platform/gui/application.h"
#include "platform/xmldocument.h"
#include "shell/newdialog.h"
#include "shell/viewparts.h"

namespace {

// Ends the process with code 1, apart from the 2 for a wrong command line. std::exit does not
// unwind the stack, so the window and the environment are not destroyed, and pictures already
// written stay.
[[noreturn]] void Fail(const std::string& what)
{
    std::cerr << "manual_pictures: " << what << "\n";
    std::exit(1);
}

// One window serves all the pictures. Each method that needs a document opens its own, so it does
// not depend on what the one before left in the period.
class TPictures
{
public:
    TPictures(std::string pictures, std::string help) : pictures(std::move(pictures)), help(std::move(help))
    {
        window.move(0, 0);
        window.show();
        THeadlessEnvironment::WaitForMidiDevice(window);
    }

    // The format is fixed as PNG whatever the name ends in. The folder must exist already; main
    // creates it.
    void Save(const QImage& image, const std::string& name)
    {
        const std::string path = pictures + "/" + name;
        if (!image.save(QString::fromStdString(path), "PNG"))
            Fail("cannot write " + path);
    }

    void Open(const std::string& document)
    {
        if (!window.OpenDocumentFrom(help + "/" + document))
            Fail("cannot open " + document);
        window.ResetVariantView();
        // The note columns rather than the piano roll.
        window.SetVariantViewDemoFlag(true);
    }

    // The main window with the first motive dropped on "sequence up".
    void MainWindowAndTabs()
    {
        Open("helpSimpleEffect.ptt");
        TUMotiveSet* first = window.GetPeriodCells()[0];
        auto* tab = dynamic_cast<TDropTarget*>(window.GetEffectTab(0));
        if (tab == nullptr)
            Fail("no sequence-up tab");
        tab->DragDrop(first->GetDragHandle(), QPoint(1, 1));
        QCoreApplication::processEvents();
        const QImage shot = window.grab().toImage();
        Save(shot, "main_window.png");
        // From the results down to the tabs.
        const QRect tabs(window.GetScreen().tabBarPanel->mapTo(&window, QPoint(0, 0)),
                         window.GetScreen().tabBarPanel->size());
        // Both positions are in window coordinates, like the shot. With the canvas at y 300, and
        // tabs at y 500 that are 40 high, top is 288, bottom() is 539 and the height 252. A canvas
        // less than 12 pixels down gives 0, not a negative row.
        const int top = std::max(0, window.GetSequenceUpResultCanvas()->mapTo(&window, QPoint(0, 0)).y() - 12);
        Save(shot.copy(QRect(0, top, shot.width(), tabs.bottom() + 1 - top)), "development_tabs.png");
    }

    // Presses the canvas as a demonstration does and replays the first
    // part of the script; the chooser is then photographed and released.
    void ChooserHalfWay(QWidget* canvas, QPoint pointerAt, QPoint press, const std::string& script, double part,
                        const std::string& name)
    {
        // The pointer is placed before the press, and its place need not match the press point:
        // the note columns press at (0, 0) with the pointer 19 pixels in.
        GetPointerService().SetCursorPos(pointerAt.x(), pointerAt.y());
        Send(canvas, QEvent::MouseButtonPress, press);
        QWidget* view = window.GetVariantView();
        std::optional<std::vector<TPoint>> points;
        try {
            TXmlDocument document;
            document.LoadFromFile(help + "/" + script, MAX_DRAG_SCRIPT_BYTES);
            points = ReadDragScript(document.DocumentElement());
        } catch (...) {
        }
        // A file that fails to load and a script that yields no points both end here.
        if (!points)
            Fail("cannot read " + script);
        // The fraction is cut off: 33 points at 0.4 give 13. The part must not exceed 1, or the
        // loop would read past the end.
        const std::size_t count = static_cast<std::size_t>(points->size() * part);
        for (std::size_t i = 0; i < count; ++i) {
            // Script points are relative to the chooser's view, but the canvas took the press and
            // so gets the moves, in its own coordinates.
            const QPoint global = view->mapToGlobal(QPoint((*points)[i].x, (*points)[i].y));
            GetPointerService().SetCursorPos(global.x(), global.y());
            Send(canvas, QEvent::MouseMove, canvas->mapFromGlobal(global));
        }
        QCoreApplication::processEvents();
        Save(view->window()->grab().toImage(), name);
        // The release comes after the picture because it ends the gesture. It can start playback,
        // which is stopped before the next document is opened.
        Send(canvas, QEvent::MouseButtonRelease, QPoint(0, 0));
        window.StopPlaying();
        if (window.GetVariantView()->GetVariantModel() != nullptr)
            window.GetVariantView()->Close();
    }

    void NoteColumns()
    {
        Open("helpSelectNotes.ptt");
        TUMotiveCanvas* canvas = CellCanvas(window, 0);
        // Insert position, pointer offset and press point equal those record_demo_assets uses for
        // this script. Change them together, or the recorded points no longer fit the chooser.
        canvas->SetInsertPosition(180);
        ChooserHalfWay(canvas, canvas->mapToGlobal(QPoint(19, canvas->height() / 2)), QPoint(0, 0),
                       "helpSelectNotes.xml", 0.6, "motive_editor.png");
    }

    void ChordColumns()
    {
        Open("helpSelectChord.ptt");
        TUMotiveCanvas* canvas = CellCanvas(window, 1);
        ChooserHalfWay(canvas, canvas->mapToGlobal(QPoint(111, 166)), QPoint(0, 166), "helpSelectChord.xml", 0.4,
                       "chord_editor.png");
    }

    void NewDialog()
    {
        // Shown with show(), which returns at once, so the dialog can be grabbed without anyone
        // closing it.
        TNewDialog dialog(&window, &window, &window, false);
        dialog.show();
        QCoreApplication::processEvents();
        Save(dialog.grab().toImage(), "new_dialog.png");
    }

    std::string pictures;
    std::string help;
    // The order of these members matters: the environment must be in place before the window is
    // built and outlast it, and the window is given the parts.
    THeadlessEnvironment environment;
    TViewParts parts;
    TMainWindow window{parts};

private:
    static void Send(QWidget* target, QEvent::Type type, QPoint local)
    {
        // A move carries no button of its own, only the held left one. sendEvent returns after the
        // handler has run, so the event can live on the stack.
        QMouseEvent event(type, QPointF(local), QPointF(local), target->mapToGlobal(QPointF(local)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks the platform when built. The 1 replaces
    // a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc < 3) {
        std::cerr << "usage: manual_pictures <picture folder> <help folder>\n";
        return 2;
    }
    TApplication application(argc, argv);
    std::filesystem::create_directories(argv[1]);
    TPictures pictures(argv[1], argv[2]);
    pictures.MainWindowAndTabs();
    pictures.NoteColumns();
    pictures.ChordColumns();
    pictures.NewDialog();
    return 0;
}
