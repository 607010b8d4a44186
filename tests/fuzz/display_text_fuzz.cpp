// The display text check and the text conversions on arbitrary bytes.
#include "params/display_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    (void)qcx::params::check_DisplayString(bytes, 231);
    (void)qcx::params::check_DisplayString(bytes, static_cast<int32_t>(size));

    // Device text to window text and back gives the same bytes.
    const std::string text = qcx::params::latin1ToUtf8(bytes);
    const auto back = qcx::params::utf8ToLatin1(text);
    if (!back.valid || back.bytes.size() != size ||
        !std::equal(back.bytes.begin(), back.bytes.end(), data)) {
        std::abort();
    }
    (void)qcx::params::utf8ToLatin1(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
