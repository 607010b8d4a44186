#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::sim {

// One direction of a serial line (8N1: ten bit times per byte). Bytes put on it arrive one
// after the other at the sender's speed; a receiver set to another speed reads garbage.
class SimSerialWire {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Sends `bytes` at `bitsPerSecond`, starting at `earliest` or once the bytes before have
    // left, whichever is later. One call is one burst; bursts keep their order.
    void send(std::string_view bytes, uint32_t bitsPerSecond, TimePoint earliest);
    // Appends to `out` the bytes that have arrived completely by `now`, as a receiver set to
    // `receiverBitsPerSecond` reads them; returns how many of them it read garbled.
    size_t receive(TimePoint now, uint32_t receiverBitsPerSecond, std::string& out);
    // When the next chunk has arrived: at most `maxChunk` bytes, never past the end of the burst
    // that is arriving. nullopt when the wire is empty.
    std::optional<TimePoint> nextArrival(size_t maxChunk) const;
    // Bytes still on the wire.
    size_t size() const { return size_; }

    // The character a receiver at the wrong speed reads for `byte`: never a frame character.
    static char garbled(char byte);

private:
    struct Burst {
        TimePoint start;
        uint32_t bitsPerSecond;
        std::string bytes;
        size_t delivered = 0;
    };

    static TimePoint arrivalOf(const Burst& burst, size_t count);

    std::deque<Burst> bursts_;
    TimePoint freeAt_{};
    size_t size_ = 0;
};

// Time a serial line needs for `bytes` at `bitsPerSecond`.
std::chrono::nanoseconds serialWireTime(size_t bytes, uint32_t bitsPerSecond);

} // namespace qcx::sim
