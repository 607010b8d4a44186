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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qcx::link::ReceiveState;
    static ReceiveState rx; // persists between inputs, as the one shared state does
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
