#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers typed into the Control page's entry fields.
namespace qcx::tools {

// A decimal 32-bit signed integer: surrounding blanks and a leading sign allowed, digits only.
std::optional<int32_t> parseEntryInt32(std::string_view text);
// A decimal number with `decimalSeparator`, an optional sign and exponent, that fits a 32-bit
// float (values too small for it become 0, as any conversion to float does).
std::optional<float> parseEntryFloat32(std::string_view text, char decimalSeparator);

} // namespace qcx::tools
