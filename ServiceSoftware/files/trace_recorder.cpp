/*
 * Keeps a trace of link traffic. Every frame, link opening and note goes through record: into the
 * memory ring under ringMutex_, and while writing_ is set, into the bounded queue under
 * queueMutex_. start writes the file's section header, sets writing_ and starts writerLoop. The
 * loop drains the queue in batches, writes them through writeBlocks, rotates a file that would
 * outgrow its bound and syncs it. stop sets stopping_ and joins; the writer's last drain clears
 * writing_ under the same lock, so no record is queued that the file then misses.
 */
#include "files/trace_recorder.h"

#include "files/posix_io.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace qcx::files {

namespace {

// The writer wakes this often by itself, so that recording a frame never has to wake it.
constexpr auto kWriterPeriod = std::chrono::milliseconds(50);
// Notes and link places are cut to this many bytes.
constexpr size_t kMaxNote = 1000;

// Wall-clock time, as the records carry it; the pacing of syncs uses the steady clock instead.
int64_t nowNanoseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

std::string olderTracePath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Without a dot inside the last path component, ".1" goes at the end: "logs.d/trace" gives
    // "logs.d/trace.1", ".trace" gives ".trace.1", and "logs/.hidden" gives "logs/.hidden.1".
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot <= slash + 1)) {
        return path + ".1";
    }
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

// Without a path the queue gets no room.
TraceRecorder::TraceRecorder(TraceSettings settings)
    : settings_(std::move(settings)), ring_(settings_.ringBytes),
      queue_(settings_.path.empty() ? 0 : settings_.queueBytes),
      fileSection_(settings_.application) {}

TraceRecorder::~TraceRecorder() {
    stop();
}

std::optional<std::string> TraceRecorder::start() {
    // There is nothing to report when no file is set or the writer already runs.
    if (settings_.path.empty() || writer_.joinable()) {
        return std::nullopt;
    }
    if (auto error = openFile()) {
        return error;
    }
    std::string header;
    fileSection_.begin(header);
    // The header is written before writing_ is set, so it comes ahead of every record in the file.
    if (!writeBlocks(header)) {
        ::close(fd_);
        fd_ = -1;
        // errno here is the one that writeBlocks kept from the failed write.
        return systemError("cannot write the trace file " + settings_.path, errno);
    }
    {
        std::lock_guard lock(queueMutex_);
        writing_ = true;
        stopping_ = false;
    }
    writer_ = std::thread([this] { writerLoop(); });
    return std::nullopt;
}

void TraceRecorder::stop() {
    if (!writer_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

std::optional<std::string> TraceRecorder::openFile() {
    fd_ = ::open(settings_.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return systemError("cannot write the trace file " + settings_.path, errno);
    }
    fileBytes_ = 0;
    return std::nullopt;
}

void TraceRecorder::record(TraceKind kind, uint8_t link,
                           std::span<const std::span<const uint8_t>> parts) {
    TraceRecordHeader header;
    header.nanoseconds = nowNanoseconds();
    header.kind = kind;
    header.link = link;
    {
        std::lock_guard lock(ringMutex_);
        // The ring evicts its oldest records to take the new one. The queue below refuses instead,
        // and each refusal is counted.
        ring_.push(header, parts, true);
    }
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        // Before start and after the writer's last drain, records reach the ring only.
        if (!writing_) {
            return;
        }
        if (!queue_.push(header, parts, false)) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
        }
        wake = queue_.usedBytes() > queue_.capacityBytes() / 2;
    }
    if (wake) {
        // Notified after the lock is released, so the woken writer need not wait for it.
        wake_.notify_one();
    }
}

void TraceRecorder::frame(link::TraceLink link, link::TraceDirection direction,
                          std::span<const uint8_t> body) {
    static constexpr uint8_t kEnd[] = {'\r'};
    // Each frame is stored as its body followed by one carriage return.
    const std::span<const uint8_t> parts[] = {body, kEnd};
    record(direction == link::TraceDirection::Sent ? TraceKind::Sent : TraceKind::Received,
           static_cast<uint8_t>(link), parts);
}

void TraceRecorder::linkOpened(link::TraceLink link, std::string_view where,
                               uint64_t bitsPerSecond) {
    const auto index = static_cast<uint8_t>(link);
    {
        std::lock_guard lock(ringMutex_);
        // Kept for recentCapture, which describes each link as it was last opened.
        latestLinks_[index] = {std::string(where), bitsPerSecond};
    }
    // The payload is the rate's 8 bytes in host byte order, then the place cut to kMaxNote.
    const std::span<const uint8_t> parts[] = {
        {reinterpret_cast<const uint8_t*>(&bitsPerSecond), sizeof bitsPerSecond},
        bytesOf(where.substr(0, kMaxNote))};
    record(TraceKind::LinkOpened, index, parts);
    // Cleared so that a status repeated after the link reopens is recorded again.
    lastNote_.clear();
}

// A status shown again and again (a scan that finds nothing) is recorded once.
void TraceRecorder::note(std::string_view text) {
    text = text.substr(0, kMaxNote);
    // The comparison is on the cut text, so two long texts that agree in their first 1000 bytes
    // count as one.
    if (text == lastNote_) {
        return;
    }
    lastNote_.assign(text);
    const std::span<const uint8_t> parts[] = {bytesOf(text)};
    record(TraceKind::Note, 0, parts);
    std::lock_guard lock(ringMutex_);
    history_.emplace_back(nowNanoseconds(), text);
    // Only the last kStatusHistory entries are kept.
    if (history_.size() > kStatusHistory) {
        history_.pop_front();
    }
}

std::string TraceRecorder::statusHistory() const {
    std::string out;
    std::lock_guard lock(ringMutex_);
    for (const auto& [nanoseconds, text] : history_) {
        const time_t seconds = static_cast<time_t>(nanoseconds / 1'000'000'000);
        std::tm utc{};
        ::gmtime_r(&seconds, &utc);
        char stamp[40];
        const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
        // The part below a second, in microseconds: a remainder of 123456789 ns gives ".123456Z ".
        std::snprintf(stamp + n, sizeof stamp - n, ".%06dZ ",
                      static_cast<int>(nanoseconds % 1'000'000'000 / 1000));
        out.append(stamp).append(text).push_back('\n');
    }
    return out;
}

std::string TraceRecorder::recentCapture() const {
    std::string out;
    std::lock_guard lock(ringMutex_);
    // A fresh section holding the links as last opened makes the capture readable on its own,
    // apart from the file.
    TraceSection section(settings_.application);
    section.setLinks(latestLinks_);
    section.begin(out);
    ring_.forEach([&](const TraceRecordHeader& header, std::span<const uint8_t> bytes) {
        section.append(out, header, bytes);
    });
    return out;
}

void TraceRecorder::writerLoop() {
    std::vector<uint8_t> bytes;
    std::string blocks;
    bool failed = false;
    auto lastSync = std::chrono::steady_clock::now();
    for (;;) {
        std::vector<std::pair<TraceRecordHeader, std::vector<uint8_t>>> batch;
        bool stopping = false;
        {
            std::unique_lock lock(queueMutex_);
            // Wakes on stop, on a queue more than half full, or after kWriterPeriod, whichever
            // comes first.
            wake_.wait_for(lock, kWriterPeriod, [this] {
                return stopping_ || queue_.usedBytes() > queue_.capacityBytes() / 2;
            });
            TraceRecordHeader header;
            // The whole queue is taken under the lock and written outside it, so record never
            // waits on the disk.
            while (queue_.pop(header, bytes)) {
                batch.emplace_back(header, bytes);
            }
            // stopping_ is read in the same lock as the last drain, and writing_ is cleared there
            // too, so nothing can be queued after it.
            stopping = stopping_;
            if (stopping) {
                writing_ = false;
            }
        }
        const uint64_t dropped = dropped_.load(std::memory_order_relaxed);
        // The note gives only the drops since the last note, written ahead of this batch. With 7
        // dropped in all and 3 already written, it reads "4 records ...".
        if (!failed && dropped != droppedWritten_) {
            blocks.clear();
            fileSection_.appendNote(blocks, nowNanoseconds(),
                                    std::to_string(dropped - droppedWritten_) +
                                        " records were not traced: the queue to the trace file "
                                        "was full");
            droppedWritten_ = dropped;
            failed = !writeBlocks(blocks);
        }
        for (const auto& [header, recordBytes] : batch) {
            // After a failure the loop goes on draining the queue until stop, but writes nothing
            // more.
            if (failed) {
                break;
            }
            blocks.clear();
            // Rotation allows 128 bytes beyond the record's own bytes. With a bound of 1,000,000
            // and 999,900 bytes written, a 50-byte record makes 1,000,078 and starts a new file
            // first.
            if (settings_.rotateBytes != 0 && fileBytes_ > 0 &&
                fileBytes_ + recordBytes.size() + 128 > settings_.rotateBytes && !rotate()) {
                failed = true;
                break;
            }
            fileSection_.append(blocks, header, recordBytes);
            failed = !writeBlocks(blocks);
        }
        const auto now = std::chrono::steady_clock::now();
        // Syncs at most once a second, and once more for the last batch at stop.
        if (!failed && !batch.empty() && (stopping || now - lastSync >= std::chrono::seconds(1))) {
            ::fdatasync(fd_);
            lastSync = now;
        }
        if (stopping) {
            break;
        }
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// One write per block: a crash leaves every block whole but the last, and a failed write is cut
// back so that the file ends with a whole block.
bool TraceRecorder::writeBlocks(const std::string& blocks) {
    if (fd_ < 0) {
        return false;
    }
    // fileBytes_ counts only whole successful writes, so truncating to it removes a partly written
    // batch. errno is kept across ftruncate and close for the caller's message.
    if (!writeAll(fd_, blocks)) {
        const int err = errno;
        (void)::ftruncate(fd_, static_cast<off_t>(fileBytes_));
        ::close(fd_);
        // With fd_ at -1, every later write fails at once.
        fd_ = -1;
        errno = err;
        return false;
    }
    fileBytes_ += blocks.size();
    return true;
}

bool TraceRecorder::rotate() {
    ::fdatasync(fd_);
    ::close(fd_);
    fd_ = -1;
    const std::string older = olderTracePath(settings_.path);
    // openFile returns a reason on failure, so a value here means the new file could not be
    // opened.
    if (::rename(settings_.path.c_str(), older.c_str()) != 0 || openFile()) {
        return false;
    }
    std::string header;
    fileSection_.begin(header);
    const std::string name = older.substr(older.find_last_of('/') + 1);
    // The new file starts with a section header and a note naming the older file without its
    // directory.
    fileSection_.appendNote(header, nowNanoseconds(), "the trace goes on from " + name);
    return writeBlocks(header);
}

} // namespace qcx::files
