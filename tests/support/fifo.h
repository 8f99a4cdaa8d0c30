#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

// A named pipe without a writer in place of a file the program reads. A
// reader that opens it in blocking mode waits for a writer forever; the
// read runs on another thread, and one still waiting at the deadline is let
// go (the pipe gets a writer that closes at once, which gives an empty
// read), so that the test fails instead of hanging.
class TPipeWithoutWriter
{
public:
    explicit TPipeWithoutWriter(std::string path) : path(std::move(path))
    {
        ::unlink(this->path.c_str());
        made = ::mkfifo(this->path.c_str(), 0644) == 0;
    }
    ~TPipeWithoutWriter() { ::unlink(path.c_str()); }
    TPipeWithoutWriter(const TPipeWithoutWriter&) = delete;
    TPipeWithoutWriter& operator=(const TPipeWithoutWriter&) = delete;

    bool IsMade() const { return made; }

    // True when the read returned before the deadline.
    bool ReturnsInTime(const std::function<void()>& read, std::chrono::seconds deadline = std::chrono::seconds(10))
    {
        std::future<void> done = std::async(std::launch::async, read);
        if (done.wait_for(deadline) == std::future_status::ready) {
            done.get();
            return true;
        }
        const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        done.wait();
        return false;
    }

private:
    std::string path;
    bool made = false;
};
