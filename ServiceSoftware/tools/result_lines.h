#pragma once

#include <cstdint>
#include <string>

// Result texts of the control-channel reads, formatted like C printf with "." as the decimal
// separator whatever the regional settings.
namespace qcx::tools {

// "%E": one digit, ".", six digits, "E", sign, at least two exponent digits.
std::string formatE(double value);
// "Float: %E, Int: %d": the same 32 bits as a single and as a signed integer.
std::string readParameterLine(uint32_t bits);
// "Float: %E, %E" for type 0, "Int: %d, %d" for type 1, else "Unknown Type".
std::string readLimitLine(uint8_t type, uint32_t minimumBits, uint32_t maximumBits);

} // namespace qcx::tools
