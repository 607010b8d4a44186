// Feeds arbitrary text to the reader of sysfs id attributes and checks what it accepts.

#include "platform/usb_serial_scan.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto id = qcx::platform::parseUsbIdAttribute(text);
    if (!id) {
        return 0;
    }
    // Accepted: one to four hexadecimal digits, then only line-end characters and blanks.
    size_t digits = 0;
    while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits])) != 0) {
        ++digits;
    }
    if (digits == 0 || digits > 4) {
        std::abort();
    }
    for (size_t i = digits; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r' && text[i] != ' ') {
            std::abort();
        }
    }
    return 0;
}
