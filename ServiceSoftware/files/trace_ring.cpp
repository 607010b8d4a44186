/*
 * Stores records in one circular byte buffer. Each record is a TraceRecordHeader followed by its
 * length bytes, laid end to end and wrapping at the end of the buffer. head_ marks the oldest
 * record, used_ the bytes taken and count_ the records. push appends after the newest; pop and
 * dropOldest take from head_.
 */
#include "files/trace_ring.h"

#include <algorithm>
#include <cstring>

namespace qcx::files {

size_t TraceRing::write(size_t at, const void* data, size_t n) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies up to the end of the buffer and the rest from its start. With 100 bytes, at 90 and n
    // 24: 10 go at the end, 14 at the start, and 14 is returned.
    const size_t first = std::min(n, buffer_.size() - at);
    if (first != 0) {
        std::memcpy(buffer_.data() + at, bytes, first);
    }
    if (n != first) {
        std::memcpy(buffer_.data(), bytes + first, n - first);
    }
    return (at + n) % buffer_.size();
}

size_t TraceRing::read(size_t at, void* data, size_t n) const {
    auto* bytes = static_cast<uint8_t*>(data);
    const size_t first = std::min(n, buffer_.size() - at);
    if (first != 0) {
        std::memcpy(bytes, buffer_.data() + at, first);
    }
    if (n != first) {
        std::memcpy(bytes + first, buffer_.data(), n - first);
    }
    return (at + n) % buffer_.size();
}

void TraceRing::dropOldest() {
    TraceRecordHeader header;
    read(head_, &header, sizeof header);
    const size_t size = sizeof header + header.length;
    head_ = (head_ + size) % buffer_.size();
    used_ -= size;
    --count_;
}

bool TraceRing::push(TraceRecordHeader header, std::span<const std::span<const uint8_t>> parts,
                     bool evictOldest) {
    size_t length = 0;
    for (const auto& part : parts) {
        length += part.size();
    }
    const size_t size = sizeof header + length;
    // A record larger than the whole buffer never fits, even with every other record dropped.
    if (size > buffer_.size()) {
        return false;
    }
    if (used_ + size > buffer_.size()) {
        if (!evictOldest) {
            return false;
        }
        // Drops the oldest records until the new one fits. Since the record fits the buffer, this
        // ends at the latest when the ring is empty.
        while (used_ + size > buffer_.size()) {
            dropOldest();
        }
    }
    // The stored length is the sum of the parts, which are written back to back as one body.
    header.length = static_cast<uint32_t>(length);
    size_t at = write((head_ + used_) % buffer_.size(), &header, sizeof header);
    for (const auto& part : parts) {
        at = write(at, part.data(), part.size());
    }
    used_ += size;
    ++count_;
    return true;
}

bool TraceRing::pop(TraceRecordHeader& header, std::vector<uint8_t>& bytes) {
    if (count_ == 0) {
        return false;
    }
    const size_t at = read(head_, &header, sizeof header);
    // The vector is resized to the body, so one vector can be reused from call to call.
    bytes.resize(header.length);
    read(at, bytes.data(), header.length);
    const size_t size = sizeof header + header.length;
    head_ = (head_ + size) % buffer_.size();
    used_ -= size;
    --count_;
    return true;
}

} // namespace qcx::files
