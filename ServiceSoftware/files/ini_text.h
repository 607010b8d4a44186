#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qcx::files {

// Window texts are UTF-8; INI files are 8-bit text, one byte per character (ISO 8859-1).

// A window text as file bytes. Characters above 255 cannot be stored and become "?"; bytes that
// are not UTF-8 are taken as 8-bit characters already and kept.
std::string toFileText(std::string_view windowText);
// File bytes as a window text.
std::string fromFileText(std::string_view fileText);

// The number of characters of a UTF-8 text; a byte that is not UTF-8 counts as one.
size_t characterCount(std::string_view text);

// Why a path cannot be kept as the INI path: it holds 1024 or more characters, a zero byte, or a
// character beyond the 8-bit range. Nothing when it fits.
std::optional<std::string> iniPathRefusal(std::string_view path);

inline constexpr size_t kIniPathCapacity = 1024; // 8-bit characters, with the terminating zero
inline constexpr size_t kIniValueMax = 119;      // characters of a value read from a file
inline constexpr size_t kIniNameMax = 49; // characters of a section, key or default of one call

} // namespace qcx::files
