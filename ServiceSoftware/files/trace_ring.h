#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qcx::files {

enum class TraceKind : uint8_t {
    Sent,       // a frame the program sent
    Received,   // a frame the program received
    Note,       // a text: a status or another event
    LinkOpened, // a link opened: 8 bytes of line speed, then where it reaches the device
};

// The fixed part of a record; its bytes follow it.
struct TraceRecordHeader {
    int64_t nanoseconds = 0; // since the epoch
    uint32_t length = 0;     // of the bytes that follow
    TraceKind kind = TraceKind::Note;
    uint8_t link = 0;
    uint8_t reserved[2] = {};
};

// Records of variable length in one buffer of fixed size, oldest first. Allocates only when
// built, so that keeping a record costs a copy. Not thread-safe.
class TraceRing {
public:
    explicit TraceRing(size_t capacityBytes) : buffer_(capacityBytes) {}

    // Keeps a record made of the bytes of `parts` in turn. When there is no room: with
    // `evictOldest` the oldest records make room, else the record is refused (false). A record
    // larger than the whole buffer is always refused.
    bool push(TraceRecordHeader header, std::span<const std::span<const uint8_t>> parts,
              bool evictOldest);
    // Takes the oldest record out: its header, and its bytes into `bytes` (replaced).
    bool pop(TraceRecordHeader& header, std::vector<uint8_t>& bytes);
    // Calls visit(header, bytes) for every record, oldest first, leaving them in place.
    template <typename Visit> void forEach(Visit&& visit) const {
        std::vector<uint8_t> bytes;
        size_t at = head_;
        for (size_t i = 0; i < count_; ++i) {
            TraceRecordHeader header;
            at = read(at, &header, sizeof header);
            bytes.resize(header.length);
            at = read(at, bytes.data(), header.length);
            visit(header, std::span<const uint8_t>(bytes));
        }
    }

    size_t usedBytes() const { return used_; }
    size_t capacityBytes() const { return buffer_.size(); }
    size_t records() const { return count_; }
    void clear() { head_ = used_ = count_ = 0; }

private:
    size_t write(size_t at, const void* data, size_t n);
    size_t read(size_t at, void* data, size_t n) const;
    void dropOldest();

    std::vector<uint8_t> buffer_;
    size_t head_ = 0;  // offset of the oldest record
    size_t used_ = 0;  // bytes in use from head_ on, wrapping around
    size_t count_ = 0; // records kept
};

} // namespace qcx::files
