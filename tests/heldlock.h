#pragma once

#include <QtGlobal>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An exclusive lock on a file through a descriptor of its own, as another
// process would hold it; released when this goes.
class HeldLock {
public:
    explicit HeldLock(const char *path) : fd(::open(path, O_RDONLY | O_CLOEXEC))
    {
        if (fd >= 0 && ::flock(fd, LOCK_EX) != 0)
            release();
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool held() const { return fd >= 0; }
    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd;
};
