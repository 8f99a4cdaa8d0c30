#pragma once

#include <cstdint>

#include "playback/playunit.h"
#include "services/services.h"
#include "views/bufferedpanel.h"
#include "views/umotivecanvas.h"

class TDragged;
class TMotive;

// The bar along the top of a period cell or a header cell: a press asks the
// listener to play; it lights while the cell's motive sounds.
class TPlayPanel : public TCommonBufferedPanel
{
public:
    static constexpr int HEIGHT = 28;

    explicit TPlayPanel(QWidget* owner);

    void SetListener(TButtonListener* value) { listener = value; }
    // Repaints only when the light changes.
    void SetHighlighted(bool value);
    bool IsHighlighted() const { return highlighted; }
    bool IsDown() const { return down; }

    // The mouse, as the control's events and the demonstrations give it.
    void HandleMouseDown();
    void HandleMouseUp();
    void NotifyPressed();

    void DrawPicture() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool down = false;
    bool highlighted = false;
    TButtonListener* listener = nullptr;
};

// The bar under the play bar of a period cell that selects the cell. A press
// only tells the listener; the listener decides.
class TSelectionPanel : public TCommonBufferedPanel
{
public:
    static constexpr int HEIGHT = 21;
    static constexpr int MARK_WIDTH = 40;
    static constexpr int MARK_HEIGHT = 8;

    explicit TSelectionPanel(QWidget* owner);

    void SetListener(TButtonListener* value) { listener = value; }
    // Repaints only when the state changes.
    void SetSelected(bool value);
    bool IsSelected() const { return selected; }
    void HandleMouseDown() { NotifyPressed(); }
    void NotifyPressed();

    void DrawPicture() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool selected = false;
    TButtonListener* listener = nullptr;
};

// The coloured label of a header cell: its colour and glyph tell the level
// (0 period, 1 sentence, 2 phrase). The mark is the header's label value:
// 0 for the period, the sentence's number or the phrase's letter code.
class TColoredBox : public TCommonBufferedPanel
{
public:
    TColoredBox(QWidget* owner, std::uint8_t mark, std::uint8_t level);

    std::uint8_t GetMark() const { return mark; }
    // The picture shows the level only: a new mark needs no repaint.
    void SetMark(std::uint8_t value) { mark = value; }
    void DrawPicture() override;

private:
    std::uint8_t level;
    std::uint8_t mark;
};

// One motive of the period strip: play bar, selection bar, and below them the
// drag handle and the motive's editable canvas. The motive belongs to the
// period; the cell shows it through its canvas.
class TUMotiveSet : public QWidget,
                    public TButtonListener,
                    public TMotivePlayerListener,
                    public TUMotiveCanvasListener,
                    public TPlaybackLight
{
public:
    static constexpr TColor FACE_COLOR = 13160660;
    // The highest canvas number a cell's play-state messages can carry.
    static constexpr int LAST_CELL_NUMBER = 254;

    TUMotiveSet(QWidget* owner, TBaseService* service, TMotive* motive);
    ~TUMotiveSet() override;

    // Shows another motive (not owned) as a new cell would: not selected,
    // not lit, and a new canvas's state (TUMotiveCanvas::ShowMotive).
    void ShowMotive(TMotive* motive);

    int GetCellWidth() const;
    static int GetCellHeight();
    void SetSelected(bool selected);

    void HandleButtonPress(QWidget* sender) override;
    void NoteStarted(int motiveId, int noteIndex) override;
    void NoteStopped(int motiveId, int noteIndex) override;
    void MotiveStarted() override;
    void MotiveFinished() override;
    void HandleChordsChanged(TUMotiveCanvas* canvas) override;
    void HandleEditStarting(TUMotiveCanvas* canvas) override;
    void HandleInsertPositionMoved(TUMotiveCanvas* canvas) override;
    // The period's motive changed: the period tells its listener.
    void HandleMotiveChanged(TUMotiveCanvas* canvas) override;

    // On the user-interface thread, from the play-state messages.
    void ShowPlaybackStarted() override;
    void ShowPlaybackStopped() override;

    TPlayPanel* GetPlayPanel() const { return playPanel; }
    TSelectionPanel* GetSelectionPanel() const { return selectionPanel; }
    TUMotiveCanvas* GetCanvas() const { return canvas; }
    TDragged* GetDragHandle() const { return dragHandle; }
    TMotive* GetMotive() const;

    // Set by the strip; none is owned.
    TUMotiveListener* motiveListener = nullptr;
    int sentenceMark = 0;
    TButtonListener* buttonListener = nullptr;

private:
    void LayOut();
    void NotifySelected(TUMotiveSet* cell);
    void PostPlaybackMessage(bool started);

    TPlayPanel* playPanel;
    TSelectionPanel* selectionPanel;
    TUMotiveCanvas* canvas;
    TDragged* dragHandle;
    TBaseService* service;
};
