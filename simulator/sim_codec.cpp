/*
 * Implements the frame codec: a table-driven CRC-16 over the 0x1021 polynomial, strict hex
 * reading, upper-case hex writing and the frame builders. A frame is a start character, two hex
 * digits of address, four of sequence and the payload. Data answers and requests then add four CRC
 * digits computed over everything from the start character, while an acknowledge echoes the
 * request's CRC digits instead. Every frame ends with CR.
 */
#include "simulator/sim_codec.h"

#include <array>

namespace qcx::sim {
namespace {

// Entry i is the register after shifting byte i through eight rounds, so crc16 handles a whole
// byte per lookup.
constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();
// Checked at compile time, so a change to the table generator fails the build.
static_assert(kCrcTable[1] == 0x1021 && kCrcTable[255] == 0x1EF0);

constexpr char kDigits[] = "0123456789ABCDEF";

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

void appendHeader(std::string& out, char start, uint8_t address, uint16_t sequence) {
    out.push_back(start);
    appendHex(out, address, 2);
    appendHex(out, sequence, 4);
}

} // namespace

uint16_t crc16(std::string_view bytes, uint16_t crc) {
    for (char c : bytes) {
        // The register's high byte XOR the input byte picks the entry, which is XORed with the
        // register shifted left by eight.
        crc = static_cast<uint16_t>(kCrcTable[((crc >> 8) ^ static_cast<uint8_t>(c)) & 0xFF] ^
                                    (crc << 8));
    }
    return crc;
}

bool parseHex(std::string_view digits, uint32_t& value) {
    // Empty or over-long input is refused, so the result always fits 32 bits. On failure, value is
    // left untouched.
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    uint32_t result = 0;
    for (char c : digits) {
        const int v = digitValue(c);
        if (v < 0) {
            return false;
        }
        result = (result << 4) | static_cast<uint32_t>(v);
    }
    value = result;
    return true;
}

void appendHex(std::string& out, uint32_t value, int digits) {
    // Value 0x1A with digits 4 writes "001A"; bits above digits * 4 are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kDigits[(value >> shift) & 0xF]);
    }
}

void appendDataAnswer(std::string& out, uint8_t address, uint16_t sequence,
                      std::string_view payload) {
    const size_t begin = out.size();
    appendHeader(out, kAnswerStart, address, sequence);
    out.append(payload);
    // The CRC covers only this frame, from begin, not text already in out.
    const uint16_t crc = crc16(std::string_view(out).substr(begin));
    appendHex(out, crc, 4);
    out.push_back(kFrameEnd);
}

void appendAcknowledge(std::string& out, uint8_t address, uint16_t sequence,
                       std::string_view requestCrcDigits) {
    appendHeader(out, kAnswerStart, address, sequence);
    // substr passes at most four digits, and fewer if fewer were given.
    out.append(requestCrcDigits.substr(0, 4));
    out.push_back(kFrameEnd);
}

std::string buildRequest(char start, uint8_t address, uint16_t sequence, std::string_view payload) {
    std::string frame;
    frame.reserve(payload.size() + 12);
    appendHeader(frame, start, address, sequence);
    frame.append(payload);
    appendHex(frame, crc16(frame), 4);
    frame.push_back(kFrameEnd);
    return frame;
}

} // namespace qcx::sim
