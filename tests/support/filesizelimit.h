#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file this process writes may grow past the limit: a
// write beyond it fails as on a full disk (the signal the system would send
// for it is ignored meanwhile). Works without privileges.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool IsApplied() const { return applied; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    bool applied = false;
};
