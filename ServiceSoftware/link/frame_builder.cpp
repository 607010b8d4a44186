/*
 * Lays out a request frame in this order: the type character, two hex address digits, four hex
 * sequence digits, the payload, four hex CRC digits, a CR and a zero byte. For example, the
 * payload "?IF" gives length 15: the CR is at index 14 and the zero at index 15.
 */
#include "link/frame_builder.h"

#include "link/crc.h"
#include "link/hex.h"

namespace qcx::link {

uint16_t buildRequestFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                           uint16_t sequenceNumber, RequestFrame& out) {
    if (length > kMaxRequestPayload) {
        // At 587 payload bytes, the zero byte lands at index 599, the last byte of the 600-byte
        // buffer.
        length = kMaxRequestPayload;
    }
    uint8_t* p = out.bytes;
    p[0] = static_cast<uint8_t>(typ);
    AddUcHex(p + 1, adress);
    AddUiHex(p + 3, sequenceNumber);
    for (uint32_t i = 0; i < length; ++i) {
        p[7 + i] = data[i];
    }
    // The CRC covers the type character through the payload.
    const uint16_t crc = crc16(p, 7 + length);
    AddUiHex(p + 7 + length, crc);
    p[11 + length] = '\r';
    p[12 + length] = 0;
    out.length = length + 12;
    out.crc = crc;
    return crc;
}

} // namespace qcx::link
