/*
 * Stands in for the main window, the variant chooser and the canvas listeners, and drives real
 * canvases with made-up mouse events. A test keeps a motive, shows it, then presses, moves or
 * releases on the canvas and reads what the doubles recorded. The canvases get plain pointers to
 * the service, the motive and the listener, so these have to outlive them. Mouse events are sent,
 * not posted, so their effect is there when the call returns.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <list>
#include <memory>
#include <vector>

#include "engine/scheme.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/service_doubles.h"
#include "variantmodels/variantmodel.h"
#include "views/motivecanvas.h"
#include "views/resources.h"
#include "views/umotivecanvas.h"

// The variant chooser as a canvas sees it: takes the models it is shown and
// records what the canvas tells it.
class TFakePopup : public TColorPanelListener
{
public:
    // The answer tells the caller whether the chooser is gone. The model goes with it only then,
    // so with closes set to false a test can still look at the model.
    bool HideVariants() override
    {
        ++hides;
        if (closes)
            model.reset();
        return closes;
    }
    // Takes over the model and destroys the one shown before. After a press a test can therefore
    // work on model the way the chooser would.
    void ShowVariants(TScheme* scheme, std::unique_ptr<TVariantModel> shown, int x, int y) override
    {
        shownScheme = scheme;
        model = std::move(shown);
        shownAt = {x, y};
        ++shows;
    }
    void ForwardMouseMove(TShiftState, int x, int y) override { forwarded.push_back({x, y}); }
    TVariantModel* GetVariantModel() override { return model.get(); }

    std::unique_ptr<TVariantModel> model;
    TScheme* shownScheme = nullptr;
    TPoint shownAt;
    std::vector<TPoint> forwarded;
    int shows = 0;
    int hides = 0;
    // Whether a release closes the chooser.
    bool closes = true;
};

// The main window as the canvases see it, with a chooser and a scheme.
class TCanvasService : public TFakeBaseService
{
public:
    TColorPanelListener* GetVariantPopup() override { return &popup; }
    int GetFloatingFormWidth() override { return floatingFormWidth; }
    TVariantModelAsistent* GetVariantModelAsistent() override { return &assistant; }
    void SetInsertPosition(TMotive* motive, int ticks) override { insertPositions.push_back({motive, ticks}); }

    TFakePopup popup;
    TLoneAssistant assistant;
    TScheme ownScheme;
    int floatingFormWidth = 300;
    std::vector<std::pair<TMotive*, int>> insertPositions;
};

// Records what a canvas tells its listeners.
class TRecordingCanvasListener : public TUMotiveCanvasListener
{
public:
    void HandleChordsChanged(TUMotiveCanvas*) override { ++chordsChanged; }
    void HandleEditStarting(TUMotiveCanvas*) override { ++editsStarting; }
    void HandleInsertPositionMoved(TUMotiveCanvas*) override { ++insertMoves; }
    void HandleMotiveChanged(TUMotiveCanvas*) override { ++motiveChanges; }

    int chordsChanged = 0;
    int motiveChanges = 0;
    int editsStarting = 0;
    int insertMoves = 0;
};

class UMotiveCanvasTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        InstallGlyphSheet();
        TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
        service.scheme = &service.ownScheme;
        SetPointerServiceForTests(&pointer);
    }
    void TearDown() override
    {
        // The fake pointer is a member and dies with the fixture, so the global service lets go of
        // it here.
        SetPointerServiceForTests(nullptr);
        // The canvases go while the shared buffers and the cached resources are still there.
        canvases.clear();
        TMotiveCanvas::FreeSharedBuffer();
        TCommonBufferedPanel::FreeSharedBuffer();
        TResourceFactory::ClearCache();
    }

    // Keeps a motive as long as the canvases that show it.
    TMotive& Keep(TMotive motive) { return motives.emplace_back(std::move(motive)); }

    // A shown, painted canvas of the motive with a recording listener.
    TUMotiveCanvas& Show(TMotive& motive)
    {
        canvases.push_back(std::make_unique<TUMotiveCanvas>(nullptr, &service, &motive));
        TUMotiveCanvas& canvas = *canvases.back();
        canvas.AddListener(&listener);
        canvas.show();
        canvas.Paint();
        return canvas;
    }

    static void Send(QWidget& widget, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local(x, y);
        QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    static void Press(QWidget& widget, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons held = Qt::NoButton)
    {
        // Qt counts the pressed button among the held ones at a press but no longer at its
        // release, hence held | button here and NoButton in Release.
        Send(widget, QEvent::MouseButtonPress, x, y, button, held | button);
    }
    static void Move(QWidget& widget, int x, int y, Qt::MouseButtons held = Qt::NoButton)
    {
        Send(widget, QEvent::MouseMove, x, y, Qt::NoButton, held);
    }
    static void Release(QWidget& widget, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(widget, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
    }

    // Puts a mark on the canvas's picture; a repaint wipes it out.
    static void Mark(TUMotiveCanvas& canvas) { canvas.Canvas().SetPixel(0, 0, 0x123456); }
    // Tells something only after Mark on the same canvas; without the mark nearly every picture
    // counts as repainted.
    static bool Repainted(TUMotiveCanvas& canvas) { return canvas.Canvas().GetPixel(0, 0) != 0x123456; }

    TCanvasService service;
    TFakePointerService pointer;
    TRecordingCanvasListener listener;
    // A list, because Keep hands out references that must survive later additions; a vector could
    // move the motives when it grows.
    std::list<TMotive> motives;
    std::vector<std::unique_ptr<TUMotiveCanvas>> canvases;
};
