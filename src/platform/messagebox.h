#pragma once

#include <functional>
#include <string>

// Shows a modal message with one OK button and returns when it is closed.
// Until a GUI installs its handler, the text and caption go to standard error.
void PlatformShowMessage(const std::string& text, const std::string& caption);

using TMessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;

// Replaces the handler; returns the previous one. An empty handler restores
// the standard-error fallback.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
