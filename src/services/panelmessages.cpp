#include "services/panelmessages.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/threadsanitizer.h"

#if defined(MORVANE_THREAD_SANITIZER)
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

TPanelMessageEvent::TPanelMessageEvent(int message, int wParam, std::int32_t lParam)
    : QEvent(EventType()),
      message(message),
      wParam(wParam),
      lParam(lParam)
{}

QEvent::Type TPanelMessageEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostPanelMessage(QWidget* panel, int message, int wParam, std::int32_t lParam)
{
    if (panel == nullptr)
        return;
#if defined(MORVANE_THREAD_SANITIZER)
    // ThreadSanitizer does not see into Qt's event queue, which hands the
    // event over to the user-interface thread under its own lock: the
    // writes that make the event are left out of the record.
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    auto* event = new TPanelMessageEvent(message, wParam, lParam);
#if defined(MORVANE_THREAD_SANITIZER)
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
    QCoreApplication::postEvent(panel, event);
}
