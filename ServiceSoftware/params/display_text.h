#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::params {

// Longest display text the device keeps; its buffer adds the zero byte.
inline constexpr size_t kDisplayTextMaxLength = 231;

// True when a display format text has a syntax error. Placeholders are
// "{id;instance;fractional digits;digits}" with an optional ";type;argument" tail; a text that
// starts with "{ERRMSG}" or "{ERRINF}" is valid as a whole. `maxLength` bounds the scan.
bool check_DisplayString(std::span<const uint8_t> zrComDispString, int32_t maxLength);

// Field texts are UTF-8; device texts are single bytes read as ISO 8859-1.
std::string latin1ToUtf8(std::span<const uint8_t> bytes);

struct DeviceText {
    std::vector<uint8_t> bytes; // one byte per character; a character above 255 stays 0
    bool valid = true;          // false when a character was above 255 or not UTF-8
};
DeviceText utf8ToLatin1(std::string_view text);

} // namespace qcx::params
