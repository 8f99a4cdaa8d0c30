#pragma once

#include <cstdint>

#include "model/key.h"
#include "model/measure.h"
#include "services/services.h"
#include "views/motivecanvas.h"
#include "views/notepainter.h"

class TColoredBox;
class TPlayPanel;

// The header cell that opens the period, a sentence or a phrase in the
// period strip: a play bar over a coloured label box. A press on the play bar
// is handed to the listener with the header cell as the sender.
class TColoredBoxSet : public QWidget, public TButtonListener
{
public:
    static constexpr int WIDTH = 23;

    TColoredBoxSet(QWidget* owner, std::uint8_t mark, std::uint8_t level);

    void SetListener(TButtonListener* value) { listener = value; }
    void HandleButtonPress(QWidget* sender) override;

    static int GetCellWidth() { return WIDTH; }
    static int GetCellHeight();

    TPlayPanel* GetPlayPanel() const { return playPanel; }
    TColoredBox* GetBox() const { return box; }

private:
    void LayOut();

    TColoredBox* box;
    TPlayPanel* playPanel;
    TButtonListener* listener = nullptr;
};

// The staff head of the period (clefs, key signature, time signature) in a
// white raised box at the start of the strip.
class TKeyBox : public TBaseMotiveCanvas
{
public:
    TKeyBox(QWidget* owner, const TKey& key, const TMeasure& measure);

    // Takes another key and meter; the owner gives the box its new width,
    // and a box that keeps its size repaints at once.
    void ShowKey(const TKey& shownKey, const TMeasure& shownMeasure);

    int GetBoxWidth();
    static int GetBoxHeight() { return TMotiveCanvas::GetCanvasHeight() - 27; }

    void DrawPicture() override;
    void DrawStaffHead();

private:
    // False while there is no shared notation bitmap to draw on.
    bool BindPainter();
    int GetStaffHeadWidth();

    TMeasure measure;
    TKey key;
    TBasePainter painter;
};
