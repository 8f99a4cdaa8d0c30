/*
 * Passes each message to the one handler the whole process shares, guarded by a mutex, or to
 * standard error when none is set.
 */
#include "platform/messagebox.h"

#include <iostream>
#include <mutex>

namespace {

std::mutex handlerMutex;
TMessageBoxHandler currentHandler;

} // namespace

void PlatformShowMessage(const std::string& text, const std::string& caption)
{
    TMessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // Copied so that the handler runs without the lock: one that calls back into this code
        // would otherwise deadlock.
        handler = currentHandler;
    }
    if (handler)
        handler(text, caption);
    else
        std::cerr << caption << ": " << text << std::endl;
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    std::swap(currentHandler, handler);
    return handler;
}
