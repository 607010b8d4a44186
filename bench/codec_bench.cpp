// Throughput of the frame codec: the CRC, building a request and decoding a stream of answers.

#include "link/crc.h"
#include "link/frame_builder.h"
#include "link/hex.h"
#include "link/receive_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace qcx::link;

void BM_Crc16(benchmark::State& state) {
    // Every byte is 0x5A; the runs use 16 and 587 bytes.
    const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc16(data.data(), data.size()));
    }
    // Bytes per iteration times iterations, so the report is a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(16)->Arg(587);

void BM_BuildRequestFrame(benchmark::State& state) {
    const std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 'A');
    RequestFrame frame;
    // Each frame gets the next sequence number; the uint16_t wraps after 65535.
    uint16_t sequence = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildRequestFrame('%', 0, static_cast<uint32_t>(payload.size()),
                                                   payload.data(), ++sequence, frame));
        // Keeps the writes into `frame` from being dropped as unused.
        benchmark::ClobberMemory();
    }
    // Counts the payload plus 12 bytes of framing per frame.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (state.range(0) + 12));
}
BENCHMARK(BM_BuildRequestFrame)->Arg(13)->Arg(587);

// A stream like a bulk read produces: data answers of `payload` characters, each followed by
// an acknowledge.
std::string answerStream(size_t payload, int frames) {
    std::string stream;
    for (int i = 0; i < frames; ++i) {
        // Holds the prefix and payload of one frame, so `payload` may be at most 593 characters.
        uint8_t head[600];
        char text[8];
        // "!00" and the frame index as four hex digits, so frame 10 gives "!00000A"; the mask
        // keeps the index to four digits, and 8 chars hold the 7 plus the terminator.
        std::snprintf(text, sizeof text, "!00%04X", i & 0xFFFF);
        std::string frame = text + std::string(payload, '7');
        for (size_t k = 0; k < frame.size(); ++k) {
            head[k] = static_cast<uint8_t>(frame[k]);
        }
        uint8_t digits[4];
        // The CRC of prefix and payload follows as four characters, then a carriage return ends
        // the frame.
        AddUiHex(digits, crc16(head, frame.size()));
        stream += frame + std::string(reinterpret_cast<char*>(digits), 4) + "\r";
        // The acknowledge repeats the prefix with the fixed digits 1234 in place of a CRC.
        stream += std::string(text) + "1234\r";
    }
    return stream;
}

void BM_DecodeAnswerStream(benchmark::State& state) {
    const std::string stream = answerStream(static_cast<size_t>(state.range(0)), 64);
    ReceiveState rx;
    int64_t completed = 0;
    for (auto _ : state) {
        for (char c : stream) {
            // A return of 1 is counted as a completed frame; both received flags are cleared
            // before the stream goes on.
            if (rx.decode_data_frame(static_cast<uint8_t>(c)) == 1) {
                rx.USB_FrameReceived = false;
                rx.USB_AckReceived = false;
                ++completed;
            }
        }
    }
    benchmark::DoNotOptimize(completed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    // kIsRate divides the count by the elapsed time, giving frames per second.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(completed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAnswerStream)->Arg(8)->Arg(400);

} // namespace

BENCHMARK_MAIN();
