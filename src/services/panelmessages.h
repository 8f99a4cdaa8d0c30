#pragma once

#include <QEvent>
#include <cstdint>

class QWidget;

// The three messages that threads other than the user-interface thread post
// to the main window's message panel (TBaseService::GetPostMessagePanel).
inline constexpr int PANEL_MESSAGE_TICK = 0x0200;       // one tick of the chooser
inline constexpr int PANEL_MESSAGE_NOTE = 0x0207;       // note highlight on or off
inline constexpr int PANEL_MESSAGE_PLAY_STATE = 0x0208; // play light on or off
// wParam of the messages: started (the left-button bit) or stopped (the
// right-button bit).
inline constexpr int PANEL_STARTED = 1;
inline constexpr int PANEL_STOPPED = 2;

// lParam of a note message: PackNoteMessage of model/notelist.h.

// One posted panel message on its way to the user-interface thread.
class TPanelMessageEvent : public QEvent
{
public:
    TPanelMessageEvent(int message, int wParam, std::int32_t lParam);
    static QEvent::Type EventType();

    const int message;
    const int wParam;
    const std::int32_t lParam;
};

// Queues the message for the panel and returns at once; callable from any
// thread. Messages of one thread arrive in posting order; those still queued
// when the panel goes are dropped. A null panel takes nothing.
void PostPanelMessage(QWidget* panel, int message, int wParam, std::int32_t lParam);
