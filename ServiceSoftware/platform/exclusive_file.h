#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qcx::platform {

// An existing regular file opened for reading only and locked against every other open that
// asks for the lock, a second open in this process included, until it is closed. The lock is
// advisory: programs that do not ask for it are not held back.
class ExclusiveReadFile {
public:
    ExclusiveReadFile() = default;
    ~ExclusiveReadFile() { close(); }
    ExclusiveReadFile(const ExclusiveReadFile&) = delete;
    ExclusiveReadFile& operator=(const ExclusiveReadFile&) = delete;

    // False on any failure: missing file, not a regular file, no permission, held elsewhere.
    // A file that is open already is closed first.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Size in bytes when it was opened.
    uint64_t size() const { return size_; }
    // Reads up to `count` bytes from `offset`; the number read (0 at the end), nothing on a
    // failure, with errno telling why.
    std::optional<size_t> readAt(uint64_t offset, uint8_t* buffer, size_t count) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace qcx::platform
