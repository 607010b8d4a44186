// Parsing window texts with both regional formats: no crash, and what parses as a number is
// written and read back to the same value.
#include "platform/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const qcx::platform::NumberFormat& format, std::string_view text) {
    (void)format.parseInt32(text);
    (void)format.parseUInt32(text);
    (void)format.parseFloat(text);
    const auto value = format.parseDouble(text);
    if (value && std::isfinite(*value)) {
        const auto again = format.parseDouble(format.formatGeneral(*value));
        // 15 significant digits may round the last bits away, nothing more.
        if (!again || std::fabs(*again - *value) > std::fabs(*value) * 1e-14) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(qcx::platform::NumberFormat('.', ','), text);
    check(qcx::platform::NumberFormat(',', '.'), text);
    return 0;
}
