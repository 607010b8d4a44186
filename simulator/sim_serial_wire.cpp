#include "simulator/sim_serial_wire.h"

#include <algorithm>

namespace qcx::sim {
namespace {

constexpr int64_t kBitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr int64_t kNanosPerSecond = 1'000'000'000;

} // namespace

std::chrono::nanoseconds serialWireTime(size_t bytes, uint32_t bitsPerSecond) {
    return std::chrono::nanoseconds(static_cast<int64_t>(bytes) * kBitsPerByte * kNanosPerSecond /
                                    std::max<int64_t>(bitsPerSecond, 1));
}

SimSerialWire::TimePoint SimSerialWire::arrivalOf(const Burst& burst, size_t count) {
    return burst.start + serialWireTime(count, burst.bitsPerSecond);
}

void SimSerialWire::send(std::string_view bytes, uint32_t bitsPerSecond, TimePoint earliest) {
    if (bytes.empty()) {
        return;
    }
    Burst burst{std::max(earliest, freeAt_), std::max<uint32_t>(bitsPerSecond, 1),
                std::string(bytes)};
    freeAt_ = arrivalOf(burst, bytes.size());
    size_ += bytes.size();
    bursts_.push_back(std::move(burst));
}

size_t SimSerialWire::receive(TimePoint now, uint32_t receiverBitsPerSecond, std::string& out) {
    size_t garbledCount = 0;
    while (!bursts_.empty()) {
        Burst& burst = bursts_.front();
        if (now < burst.start) {
            return garbledCount;
        }
        size_t upTo = burst.bytes.size();
        if (now < arrivalOf(burst, upTo)) {
            // Within the burst, so the product stays far below the range of 64 bits.
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::nanoseconds>(now - burst.start).count();
            upTo = static_cast<size_t>(elapsed * static_cast<int64_t>(burst.bitsPerSecond) /
                                       (kBitsPerByte * kNanosPerSecond));
        }
        if (upTo > burst.delivered) {
            const size_t first = out.size();
            out.append(burst.bytes, burst.delivered, upTo - burst.delivered);
            if (burst.bitsPerSecond != receiverBitsPerSecond) {
                std::transform(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
                               out.begin() + static_cast<ptrdiff_t>(first), garbled);
                garbledCount += upTo - burst.delivered;
            }
            size_ -= upTo - burst.delivered;
            burst.delivered = upTo;
        }
        if (burst.delivered < burst.bytes.size()) {
            return garbledCount;
        }
        bursts_.pop_front();
    }
    return garbledCount;
}

std::optional<SimSerialWire::TimePoint> SimSerialWire::nextArrival(size_t maxChunk) const {
    if (bursts_.empty()) {
        return std::nullopt;
    }
    const Burst& burst = bursts_.front();
    const size_t left = burst.bytes.size() - burst.delivered;
    return arrivalOf(burst, burst.delivered + std::min(std::max<size_t>(maxChunk, 1), left));
}

// A character read at the wrong speed has its bits in the wrong places; here it always reads
// with the top bit set, so that it can never start or end a frame by chance.
char SimSerialWire::garbled(char byte) {
    const auto bits = static_cast<uint8_t>(byte);
    return static_cast<char>(0x80 | ((bits * 37 + 11) & 0x7F));
}

} // namespace qcx::sim
