#pragma once

#include "link/receive_state.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace qcx::link {

enum class TraceLink : uint8_t { Usb = 0, Ethernet = 1 };
enum class TraceDirection : uint8_t { Sent, Received };

// Where the links show what crosses the wire: every frame sent and received, the link that
// opened (and its line speed), and what happened to the connection. Called on the core thread;
// a tap must return at once and never touch the device.
class FrameTap {
public:
    virtual ~FrameTap() = default;
    // One whole frame as on the wire, without its closing CR (every frame has one).
    virtual void frame(TraceLink link, TraceDirection direction, std::span<const uint8_t> body) = 0;
    // The link now reaches a device through `where` (an address, a port); `bitsPerSecond` is
    // the line speed of a serial line, 0 for a network link.
    virtual void linkOpened(TraceLink link, std::string_view where, uint64_t bitsPerSecond) = 0;
    // A status text or another event of the connection.
    virtual void note(std::string_view text) = 0;
};

// A tap that keeps nothing, for links built without a recorder.
inline FrameTap& noFrameTap() {
    class NoTap final : public FrameTap {
        void frame(TraceLink, TraceDirection, std::span<const uint8_t>) override {}
        void linkOpened(TraceLink, std::string_view, uint64_t) override {}
        void note(std::string_view) override {}
    };
    static NoTap tap;
    return tap;
}

// Feeds one received byte to the decoder; a frame that the byte closes is shown to the tap
// first, whether or not it decodes as valid, so that a trace holds the bad frames as well.
inline uint32_t feedReceived(ReceiveState& rx, FrameTap& tap, TraceLink link, uint8_t in) {
    if (in == '\r' && rx.SER_frame_Buffer_ctr != 0) {
        tap.frame(link, TraceDirection::Received,
                  std::span<const uint8_t>(rx.SER_frame_Buffer, rx.SER_frame_Buffer_ctr));
    }
    return rx.decode_data_frame(in);
}

} // namespace qcx::link
