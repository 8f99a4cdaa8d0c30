#pragma once

#include <QWidget>
#include <cstdint>

// Shift state of a panel message, from the key-state bits of its wParam.
inline constexpr int SHIFT_LEFT_BUTTON = 1;
inline constexpr int SHIFT_RIGHT_BUTTON = 2;

// Who handles the panel's three messages on the user-interface thread.
class TPanelMessageReceiver
{
public:
    virtual ~TPanelMessageReceiver() = default;
    // Note message: x carries the note index (bits 0 to 7) and the canvas
    // number (bits 8 to 15), y the motive id.
    virtual void DispatchNoteHighlight(int x, int y, int shift) = 0;
    // Play-state message: x is the canvas number.
    virtual void DispatchPlayState(int x, int shift) = 0;
    virtual void DispatchVariantViewTick() = 0;
};

// The hidden panel "post_message_panel" of the main window, entirely outside
// its client area, that receives the messages other threads post with
// PostPanelMessage. It decodes each message as a mouse message is decoded
// (the low and high halves of lParam as signed 16-bit x and y, the wParam
// bits as the shift state) and hands it to the receiver.
class TPostMessagePanel : public QWidget
{
public:
    TPostMessagePanel(QWidget* parent, TPanelMessageReceiver* receiver);

    static int ShiftFromWParam(int wParam);
    static int LowHalf(std::int32_t lParam);
    static int HighHalf(std::int32_t lParam);

protected:
    bool event(QEvent* event) override;

private:
    TPanelMessageReceiver* receiver;
};
