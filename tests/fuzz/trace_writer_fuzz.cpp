// Feeds arbitrary records through the trace's ring and its pcapng framing: whatever the records
// hold, the ring gives back the newest of them unchanged and the framing stays whole blocks.

#include "files/pcapng.h"
#include "files/trace_ring.h"
#include "files/trace_section.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace {

// Aborts the run on any broken expectation, so the fuzzer records the input that caused it.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qcx::files;
    if (size < 2) {
        return 0;
    }
    // Capacity ranges from 64 to 64 + 255 × 8 = 2104 bytes. That is small enough for long inputs
    // to fill the ring and push out old records.
    const size_t capacity = 64 + data[0] * 8u;
    TraceRing ring(capacity);
    TraceSection section("fuzz");
    std::string out;
    section.begin(out);
    std::deque<std::vector<uint8_t>> kept;
    size_t keptBytes = 0;
    // Byte 0 has been used for the capacity. From byte 1 on, each record takes a control byte and
    // a length byte, then its payload.
    size_t at = 1;
    int64_t time = 0;
    while (at + 2 <= size) {
        TraceRecordHeader header;
        // The low two bits give the kind and the high nibble gives the link. Time grows by the
        // control byte, so timestamps never decrease.
        header.kind = static_cast<TraceKind>(data[at] % 4);
        header.link = static_cast<uint8_t>(data[at] >> 4);
        header.nanoseconds = time;
        time += data[at];
        // The length is clamped to the bytes left, so the last record may be shorter than its
        // length byte asks.
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const std::span<const uint8_t> bytes(data + at + 2, length);
        at += 2 + length;

        // Splitting the payload into two parts tests the ring's joining of parts. For length 5 the
        // parts are 2 and 3 bytes.
        const std::span<const uint8_t> parts[] = {bytes.first(length / 2),
                                                  bytes.subspan(length / 2)};
        const bool pushed = ring.push(header, parts, true);
        // A push fails exactly when the header plus payload cannot fit in the whole ring, even
        // when it is empty.
        check(pushed == (sizeof header + length <= capacity));
        if (pushed) {
            kept.emplace_back(bytes.begin(), bytes.end());
            keptBytes += sizeof header + length;
            // Mirrors the ring's eviction: the oldest records go until the kept total fits the
            // capacity again.
            while (keptBytes > capacity) {
                keptBytes -= sizeof header + kept.front().size();
                kept.pop_front();
            }
        }
        check(ring.usedBytes() == keptBytes && ring.records() == kept.size());

        const size_t before = out.size();
        section.append(out, header, bytes);
        // Every append must add bytes and keep the output a multiple of 4, as pcapng blocks are
        // 32-bit aligned.
        check(out.size() > before && out.size() % 4 == 0);
    }
    size_t i = 0;
    // forEach is expected to visit records oldest first, in the same order as `kept`.
    ring.forEach([&](const TraceRecordHeader&, std::span<const uint8_t> bytes) {
        check(i < kept.size() &&
              std::equal(bytes.begin(), bytes.end(), kept[i].begin(), kept[i].end()));
        ++i;
    });
    check(i == kept.size());
    check(pcapng::wholeBlocks(std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size())));
    return 0;
}
