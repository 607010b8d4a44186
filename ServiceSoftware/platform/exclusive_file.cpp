/*
 * Opens a path read-only and keeps the descriptor only once fstat shows a regular file and a
 * non-blocking exclusive flock succeeds. The size comes from that same fstat. Reads use pread at
 * an explicit offset, so they never depend on or move a file position.
 */
#include "platform/exclusive_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcx::platform {

bool ExclusiveReadFile::open(const std::string& path) {
    close();
    // Non-blocking, so that a named pipe given as the path cannot hold the thread in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // LOCK_NB makes a file locked elsewhere fail at once instead of waiting. Every failure closes
    // the descriptor, so none is left open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

void ExclusiveReadFile::close() {
    if (fd_ >= 0) {
        ::close(fd_); // releases the lock
        fd_ = -1;
    }
    size_ = 0;
}

std::optional<size_t> ExclusiveReadFile::readAt(uint64_t offset, uint8_t* buffer,
                                                size_t count) const {
    // EBADF is set by hand so that callers can read errno after any failure, even on a closed
    // file.
    if (fd_ < 0) {
        errno = EBADF;
        return std::nullopt;
    }
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
        if (n >= 0) {
            return static_cast<size_t>(n);
        }
        // A read cut short by a signal is retried. Any other error leaves pread's errno in place.
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

} // namespace qcx::platform
