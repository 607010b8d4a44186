/*
 * Turns raw 32-bit answer words into result text, formatting floats as printf "%E" would,
 * independent of the locale.
 */
#include "tools/result_lines.h"

#include <bit>
#include <cctype>
#include <charconv>

namespace qcx::tools {

std::string formatE(double value) {
    char buffer[64];
    // Scientific with precision 6 gives "1.500000e+00" for 1.5, and uppercasing yields
    // "1.500000E+00" (also "INF" and "NAN"). If conversion fails, the text is empty.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string readParameterLine(uint32_t bits) {
    // The bits 0x3F800000 give "Float: 1.000000E+00, Int: 1065353216".
    return "Float: " + formatE(std::bit_cast<float>(bits)) +
           ", Int: " + std::to_string(static_cast<int32_t>(bits));
}

std::string readLimitLine(uint8_t type, uint32_t minimumBits, uint32_t maximumBits) {
    // The type is the first byte of the limit answer; any value other than 0 or 1 gives a fixed
    // text.
    switch (type) {
    case 0:
        return "Float: " + formatE(std::bit_cast<float>(minimumBits)) + ", " +
               formatE(std::bit_cast<float>(maximumBits));
    case 1:
        return "Int: " + std::to_string(static_cast<int32_t>(minimumBits)) + ", " +
               std::to_string(static_cast<int32_t>(maximumBits));
    default:
        return "Unknown Type";
    }
}

} // namespace qcx::tools
