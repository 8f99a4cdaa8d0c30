/*
 * Takes panel messages that arrive as Qt events, unpacks their integers and passes them to the
 * receiver, which has to outlive the panel.
 */
#include "shell/messagepanel.h"

#include "services/panelmessages.h"

TPostMessagePanel::TPostMessagePanel(QWidget* parent, TPanelMessageReceiver* receiver)
    : QWidget(parent),
      receiver(receiver)
{
    setObjectName("post_message_panel");
    // Four pixels from -5 end before 0, so the panel is never seen inside its parent.
    setGeometry(-5, -5, 4, 4);
}

int TPostMessagePanel::ShiftFromWParam(int wParam)
{
    return wParam & (SHIFT_LEFT_BUTTON | SHIFT_RIGHT_BUTTON);
}

int TPostMessagePanel::LowHalf(std::int32_t lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
}

// The 16-bit cast keeps the sign: 0xFFFE0003 gives -2 here and 3 in LowHalf.
int TPostMessagePanel::HighHalf(std::int32_t lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) >> 16);
}

bool TPostMessagePanel::event(QEvent* event)
{
    if (event->type() != TPanelMessageEvent::EventType())
        return QWidget::event(event);
    const auto* message = static_cast<TPanelMessageEvent*>(event);
    const int shift = ShiftFromWParam(message->wParam);
    const int x = LowHalf(message->lParam);
    const int y = HighHalf(message->lParam);
    switch (message->message) {
    case PANEL_MESSAGE_NOTE:
        receiver->DispatchNoteHighlight(x, y, shift);
        break;
    case PANEL_MESSAGE_PLAY_STATE:
        receiver->DispatchPlayState(x, shift);
        break;
    case PANEL_MESSAGE_TICK:
        receiver->DispatchVariantViewTick();
        break;
    default:
        break;
    }
    // Unknown message numbers count as handled too.
    return true;
}
