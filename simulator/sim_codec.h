#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The device side of the frame format: CRC-16/XMODEM, strict hexadecimal fields and the answer
// frames. Kept apart from the program's link layer so that each checks the other.
namespace qcx::sim {

inline constexpr char kServiceStart = '%';
inline constexpr char kControlStart = '#';
inline constexpr char kAnswerStart = '!';
inline constexpr char kFrameEnd = '\r';
inline constexpr uint8_t kBroadcastAddress = 255;

uint16_t crc16(std::string_view bytes, uint16_t crc = 0);

// Strict reader: exactly digits.size() hexadecimal digits of either case, at most 8.
bool parseHex(std::string_view digits, uint32_t& value);
// Appends `digits` upper-case digits of the low bits of value, most significant first.
void appendHex(std::string& out, uint32_t value, int digits);

// "!" address sequence payload CRC CR. The payload must hold neither "!" nor CR.
void appendDataAnswer(std::string& out, uint8_t address, uint16_t sequence,
                      std::string_view payload);
// "!" address sequence and the request's four CRC digits echoed, CR: 11 characters and CR.
void appendAcknowledge(std::string& out, uint8_t address, uint16_t sequence,
                       std::string_view requestCrcDigits);
// A request frame as the program sends it; used by the benchmark and the command-line tools.
std::string buildRequest(char start, uint8_t address, uint16_t sequence, std::string_view payload);

} // namespace qcx::sim
