#pragma once

// A POSIX file descriptor opened by its owner, closed when the owner goes.

#include <unistd.h>

#include <utility>

namespace platform
{

class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
    ~OwnedDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OwnedDescriptor(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(const OwnedDescriptor &) = delete;

    int get() const { return fd_; }
    // Gives the descriptor up to a new owner, which closes it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace platform
