// Feeds arbitrary bytes to the frame decoder and checks what it promises about its state.

#include "link/crc.h"
#include "link/hex.h"
#include "link/receive_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Random bytes seldom carry a matching check value, so for every other input the check value of
// each frame-shaped segment ("!" ... CR, 12 to 600 characters) is written in before feeding.
void sealFrames(uint8_t* bytes, size_t size) {
    size_t start = size;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '!') {
            start = i;
        } else if (bytes[i] == '\r' && start < i) {
            const size_t count = i - start;
            if (count >= 12 && count <= 600) {
                const uint16_t crc = qcx::link::crc16(bytes + start, count - 4);
                qcx::link::AddUiHex(bytes + i - 4, crc);
            }
            start = size;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    using qcx::link::ReceiveState;
    static ReceiveState rx; // persists between inputs, as the one shared state does
    static uint8_t data[1 << 16];
    const size_t size = inputSize < sizeof data ? inputSize : sizeof data;
    std::memcpy(data, input, size);
    if (size > 0 && (data[0] & 1) != 0) {
        sealFrames(data, size);
    }
    for (size_t i = 0; i < size; ++i) {
        const uint8_t in = data[i];
        const bool ackWasWaiting = rx.USB_AckReceived;
        const uint32_t before = rx.SER_frame_Buffer_ctr;
        const uint32_t done = rx.decode_data_frame(in);

        check(done == 0 || done == 1);
        check(rx.SER_frame_Buffer_ctr <= sizeof rx.SER_frame_Buffer);
        check(rx.USB_FrameLength <= 589);
        check(rx.USB_FrameData[rx.USB_FrameLength] == '\0');
        check(rx.USB_FrameSequenceNr <= 0xFFFF && rx.USB_AckSequenceNr <= 0xFFFF);
        check(rx.USB_AckChecksum <= 0xFFFF);
        if (in == '!') {
            check(done == 0 && rx.SER_frame_Buffer_ctr == 1 && rx.SER_frame_Buffer[0] == '!');
        } else if (in == '\r' && before != 0) {
            check(rx.SER_frame_Buffer_ctr == 0);
        } else {
            check(done == 0);
        }
        if (done == 1 && before == 11 && !ackWasWaiting) {
            check(rx.USB_AckReceived && rx.USB_AckSource == '!');
        } else if (done == 1) {
            // A data answer is only taken with a matching check value.
            check(rx.USB_FrameReceived && rx.USB_FrameSource == '!');
            check(rx.USB_FrameLength == before - 11);
            check(std::strlen(rx.USB_FrameData) <= rx.USB_FrameLength);
            check(qcx::link::crc16(rx.SER_frame_Buffer, before - 4) ==
                  qcx::link::HexToUi(rx.SER_frame_Buffer + before - 4));
            check(std::memcmp(rx.USB_FrameData, rx.SER_frame_Buffer + 7, rx.USB_FrameLength) == 0);
        }
        // Let the transactions consume answers now and then, so both paths stay reachable.
        if (done == 1 && (in ^ size) % 2 == 0) {
            rx.USB_FrameReceived = false;
            rx.USB_AckReceived = false;
        }
    }
    return 0;
}
