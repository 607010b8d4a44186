#pragma once

#include <cstdint>

namespace qcx::link {

// One device channel (USB bridge or Ethernet) as the transactions use it.
class LinkChannel {
public:
    virtual ~LinkChannel() = default;
    // Builds the request frame, writes it and returns its CRC.
    virtual uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                               uint16_t sequenceNumber) = 0;
    // Feeds received bytes to the decoder; returns after at most one completed frame.
    // The USB receiver never waits; the Ethernet receiver waits up to its receive timeout.
    virtual void ReceiveFrame() = 0;
    // Waits up to `ms` milliseconds for more input, returning early when some arrives.
    // Replaces the blind 1 ms sleep between two polls of a USB attempt.
    virtual void waitForInput(int64_t ms) = 0;
    // Receive timeout of a blocking receiver, in ms; ignored by a channel that never blocks.
    virtual void setReceiveTimeout(uint32_t ms) { (void)ms; }
};

} // namespace qcx::link
