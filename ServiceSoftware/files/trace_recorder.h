#pragma once

#include "files/trace_ring.h"
#include "files/trace_section.h"
#include "link/frame_tap.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace qcx::files {

struct TraceSettings {
    static constexpr size_t kDefaultRingBytes = 2 * 1024 * 1024;
    static constexpr size_t kDefaultQueueBytes = 1024 * 1024;

    std::string path;         // the trace file; none when empty
    uint64_t rotateBytes = 0; // a file that would grow past this is rotated; 0: no bound
    size_t ringBytes = kDefaultRingBytes;   // the recent past kept in memory; 0: none
    size_t queueBytes = kDefaultQueueBytes; // the frames on their way to the file
    std::string application;                // named in each section's header
};

// The trace file of `path` that a rotation keeps as the older one: "trace.pcapng" keeps
// "trace.1.pcapng".
std::string olderTracePath(const std::string& path);

// Records what crosses both links: always into a ring of the recent past in memory, and with a
// trace file into a pcapng file as well. The core thread only copies each record into the ring
// and into a bounded queue; a writer thread of its own writes the queue to the file block by
// block, so that a slow disk never holds the core. A full queue drops the record and counts it;
// the count goes into the file as a note. A file that would grow past its bound is renamed to
// the older file (replacing it) and a new one begun, so that the last two are kept.
class TraceRecorder final : public link::FrameTap {
public:
    explicit TraceRecorder(TraceSettings settings);
    ~TraceRecorder() override;
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Opens the trace file (if one is set) and starts its writer; the reason when the file
    // cannot be written.
    std::optional<std::string> start();
    // Writes what is queued and closes the file; later records go to the ring only.
    void stop();

    // link::FrameTap
    void frame(link::TraceLink link, link::TraceDirection direction,
               std::span<const uint8_t> body) override;
    void linkOpened(link::TraceLink link, std::string_view where, uint64_t bitsPerSecond) override;
    void note(std::string_view text) override;

    // Any thread: the recent past as a pcapng capture.
    std::string recentCapture() const;
    // Any thread: the status texts and events noted, oldest first, one line each with its UTC
    // time ("2026-12-14T19:55:56.123456Z Connected"); the last kStatusHistory of them.
    std::string statusHistory() const;
    static constexpr size_t kStatusHistory = 1000;
    // Any thread: records that the full queue dropped.
    uint64_t droppedRecords() const { return dropped_.load(std::memory_order_relaxed); }
    const std::string& path() const { return settings_.path; }

private:
    void record(TraceKind kind, uint8_t link, std::span<const std::span<const uint8_t>> parts);
    void writerLoop();
    // Writes one batch of blocks; false when the file failed.
    bool writeBlocks(const std::string& blocks);
    std::optional<std::string> openFile();
    bool rotate();

    TraceSettings settings_;

    mutable std::mutex ringMutex_;
    TraceRing ring_;
    std::array<TraceLinkView, 2> latestLinks_; // as each link was last opened

    std::mutex queueMutex_;
    std::condition_variable wake_;
    TraceRing queue_;
    bool stopping_ = false;
    std::atomic<uint64_t> dropped_{0};
    bool writing_ = false;
    std::thread writer_;

    // Core thread only.
    std::string lastNote_;
    // Under ringMutex_.
    std::deque<std::pair<int64_t, std::string>> history_;

    // Writer thread only, once started.
    int fd_ = -1;
    uint64_t fileBytes_ = 0;
    TraceSection fileSection_;
    uint64_t droppedWritten_ = 0;
};

} // namespace qcx::files
