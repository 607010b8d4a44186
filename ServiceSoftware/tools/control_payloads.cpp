/*
 * Fills a 16-byte ControlPayload with the command letters and then fixed-width hex fields; length
 * is the write position. The largest payload, "VS" plus 4, 2 and 8 digits, is exactly 16 bytes.
 */
#include "tools/control_payloads.h"

#include "link/hex.h"

#include <cstring>

namespace qcx::tools {

namespace {

void putText(ControlPayload& p, const char* text) {
    // The terminator is not copied; only the letters go into the payload.
    const size_t n = std::strlen(text);
    std::memcpy(p.bytes + p.length, text, n);
    p.length += static_cast<uint32_t>(n);
}

void putIdAndInstance(ControlPayload& p, uint32_t id, uint32_t instance) {
    // Only the low bits are sent: an id of 0x12345 goes out as the digits of 0x2345, and an
    // instance of 0x1FF as those of 0xFF.
    link::AddUiHex(p.bytes + p.length, id & 0xFFFFu);
    p.length += 4;
    link::AddUcHex(p.bytes + p.length, static_cast<uint8_t>(instance & 0xFFu));
    p.length += 2;
}

} // namespace

ControlPayload queryPayload(const char* command, uint32_t id, uint32_t instance) {
    ControlPayload p;
    putText(p, command);
    putIdAndInstance(p, id, instance);
    return p;
}

ControlPayload setPayload(uint32_t id, uint32_t instance, uint32_t valueBits) {
    ControlPayload p;
    putText(p, "VS");
    putIdAndInstance(p, id, instance);
    link::AddUlHex(p.bytes + p.length, valueBits);
    p.length += 8;
    return p;
}

// Just the two letters, with no target.
ControlPayload resetPayload() {
    ControlPayload p;
    putText(p, "RS");
    return p;
}

} // namespace qcx::tools
