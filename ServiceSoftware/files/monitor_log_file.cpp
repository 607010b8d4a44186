#include "files/monitor_log_file.h"

#include "files/monitor_csv.h"
#include "files/posix_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcx::files {

MonitorLogFile::~MonitorLogFile() {
    close();
}

void MonitorLogFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<std::string> MonitorLogFile::open(const std::string& path,
                                                std::span<const std::string> columns) {
    close();
    path_ = path;
    if (path.empty()) {
        return "no file name given";
    }
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        return systemError("cannot open " + path, errno);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        close();
        return systemError("cannot examine " + path, err);
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = regular_ ? static_cast<long long>(st.st_size) : 0;
    if (regular_) {
        if (auto error = checkHeader(columns); error || (error = cutTornLine(size_))) {
            close();
            return error;
        }
    }
    return std::nullopt;
}

// A log of ours starts with its header line; a file shorter than that is ours when it holds the
// start of the header (a first write torn off), and nothing is lost by cutting it.
std::optional<std::string> MonitorLogFile::checkHeader(std::span<const std::string> columns) const {
    std::string header;
    appendCsvLine(header, columns);
    const auto want = static_cast<size_t>(std::min<long long>(size_, header.size()));
    std::string start(want, '\0');
    ssize_t n = 0;
    do {
        n = ::pread(fd_, start.data(), want, 0);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(want)) {
        return systemError("cannot read " + path_, n < 0 ? errno : EIO);
    }
    if (header.compare(0, want, start) != 0) {
        return path_ + " is not a monitor log of this program (its first line is not the log's "
                       "header); the file is left as it is";
    }
    return std::nullopt;
}

// Finds the end of the last whole line and cuts the file there.
std::optional<std::string> MonitorLogFile::cutTornLine(long long& size) {
    std::array<char, 4096> chunk{};
    long long end = size;
    while (end > 0) {
        const long long start = end > static_cast<long long>(chunk.size())
                                    ? end - static_cast<long long>(chunk.size())
                                    : 0;
        const auto want = static_cast<size_t>(end - start);
        const ssize_t n = ::pread(fd_, chunk.data(), want, start);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != static_cast<ssize_t>(want)) {
            return systemError("cannot read " + path_, n < 0 ? errno : EIO);
        }
        for (size_t i = want; i > 0; --i) {
            if (chunk[i - 1] == '\n') {
                end = start + static_cast<long long>(i);
                if (end != size && ::ftruncate(fd_, end) != 0) {
                    return systemError("cannot cut the torn last line of " + path_, errno);
                }
                size = end;
                return std::nullopt;
            }
        }
        end = start;
    }
    if (size != 0 && ::ftruncate(fd_, 0) != 0) {
        return systemError("cannot cut the torn last line of " + path_, errno);
    }
    size = 0;
    return std::nullopt;
}

std::optional<std::string> MonitorLogFile::append(std::span<const std::string> columns,
                                                  std::span<const std::string> values) {
    if (fd_ < 0) {
        return "the file " + path_ + " is not open";
    }
    line_.clear();
    if (size_ == 0) {
        appendCsvLine(line_, columns);
    }
    appendCsvLine(line_, values);
    const bool written = writeAll(fd_, line_);
    const int writeErr = errno;
    // Flushed per row: what was written survives a power loss. Devices that cannot be flushed
    // (a pipe, a terminal) report EINVAL and are fine as they are.
    if (written && (::fdatasync(fd_) == 0 || errno == EINVAL || errno == EROFS)) {
        size_ += static_cast<long long>(line_.size());
        return std::nullopt;
    }
    const int err = written ? errno : writeErr;
    if (regular_) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, size_); // no torn row stays behind
    }
    close();
    return systemError(std::string(written ? "cannot flush " : "cannot write ") + path_, err);
}

} // namespace qcx::files
