#pragma once

// MORVANE_THREAD_SANITIZER is defined in builds with ThreadSanitizer: GCC
// tells them with __SANITIZE_THREAD__, clang through __has_feature.
#if defined(__SANITIZE_THREAD__)
#define MORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MORVANE_THREAD_SANITIZER 1
#endif
#endif
