// The simulated device's request decoder on arbitrary bytes: requests it accepts are
// well-formed and its views stay inside its buffer.
#include "simulator/sim_frame_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qcx::sim::SimFrameDecoder decoder;
    qcx::sim::SimRequest request;
    for (size_t i = 0; i < size; ++i) {
        if (decoder.feed(static_cast<char>(data[i]), request) ==
            qcx::sim::SimFrameDecoder::Result::Frame) {
            if ((request.start != '%' && request.start != '#') || request.crcDigits.size() != 4 ||
                request.payload.size() > qcx::sim::SimFrameDecoder::kBufferSize) {
                std::abort();
            }
        }
    }
    return 0;
}
