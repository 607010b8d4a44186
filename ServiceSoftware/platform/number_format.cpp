#include "platform/number_format.h"

#include <cctype>
#include <clocale>
#include <limits>

namespace qcx::platform {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

NumberFormat NumberFormat::fromLocale() {
    const std::lconv* lc = std::localeconv();
    char dec = '.';
    char grp = ',';
    if (lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0') {
        dec = lc->decimal_point[0];
    }
    if (lc != nullptr && lc->thousands_sep != nullptr && lc->thousands_sep[0] != '\0') {
        grp = lc->thousands_sep[0];
    } else {
        grp = dec == ',' ? '.' : ',';
    }
    return NumberFormat(dec, grp);
}

std::optional<int64_t> NumberFormat::parseInt64(std::string_view text) const {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    bool anyDigit = false;
    for (char c : s) {
        if (c == group_ && anyDigit) {
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        anyDigit = true;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > (uint64_t{1} << 62)) {
            return std::nullopt;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    int64_t v = static_cast<int64_t>(value);
    return negative ? -v : v;
}

std::optional<int32_t> NumberFormat::parseInt32(std::string_view text) const {
    auto v = parseInt64(text);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

std::optional<uint32_t> NumberFormat::parseUInt32(std::string_view text) const {
    auto v = parseInt64(text);
    if (!v || *v < 0 || *v > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*v);
}

} // namespace qcx::platform
