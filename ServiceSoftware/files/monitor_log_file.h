#pragma once

#include <optional>
#include <span>
#include <string>

namespace qcx::files {

// A CSV file that grows by one line per logged row while the program runs, each line written and
// flushed to the disk as the row is taken, so a crash or power loss costs at most the row being
// written. A file left with a torn last line is cut back to its last whole line when opened;
// the header line is written when the file is new or empty. An existing file is taken only when
// it is such a log: its first line is the log's header (or, torn, the start of it); any other
// file is left as it is.
class MonitorLogFile {
public:
    MonitorLogFile() = default;
    ~MonitorLogFile();
    MonitorLogFile(const MonitorLogFile&) = delete;
    MonitorLogFile& operator=(const MonitorLogFile&) = delete;

    // Opens or creates the file for appending rows of `columns`; the reason when it cannot be
    // used.
    std::optional<std::string> open(const std::string& path, std::span<const std::string> columns);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Appends one row (the header first when the file holds nothing yet). On failure the file is
    // cut back to the rows it held before, closed, and the reason returned.
    std::optional<std::string> append(std::span<const std::string> columns,
                                      std::span<const std::string> values);
    void close();

private:
    std::optional<std::string> cutTornLine(long long& size);
    std::optional<std::string> checkHeader(std::span<const std::string> columns) const;

    int fd_ = -1;
    std::string path_;
    long long size_ = 0;
    bool regular_ = false;
    std::string line_;
};

} // namespace qcx::files
