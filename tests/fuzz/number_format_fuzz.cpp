// Every number reader over arbitrary text, with both regional formats: no crash; a typed
// reader agrees with the wide one; what reads as a real number is written and read back to the
// same value; an integer text reads as the same real number; group separators stand only
// between groups of three digits before the decimal separator.
#include "platform/number_format.h"
#include "platform/number_readers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace qcx::platform;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <typename T> void checkTyped(std::optional<T> typed, std::optional<int64_t> wide) {
    require(typed.has_value() == (wide && std::in_range<T>(*wide)));
    require(!typed || static_cast<int64_t>(*typed) == *wide);
}

void checkReal(const NumberFormat& format, std::optional<double> value) {
    if (value) {
        require(std::isfinite(*value));
        const auto again = parseRegionalDouble(format.formatGeneral(*value), format);
        // 15 significant digits may round the last bits away, nothing more.
        require(again && std::fabs(*again - *value) <= std::fabs(*value) * 1e-14);
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text that reads as a number has its group separators only between groups of three digits
// left of the decimal separator, after a first group of one to three digits that does not
// start with 0; without them it reads as the same number.
void checkGrouping(const NumberFormat& format, std::string_view text, std::optional<double> value) {
    if (!value) {
        return;
    }
    const char group = format.groupSeparator();
    std::string ungrouped;
    bool fraction = false;
    bool first = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == format.decimalSeparator() || c == 'e' || c == 'E') {
            fraction = true;
        }
        if (c != group) {
            ungrouped += c;
            continue;
        }
        require(!fraction);
        require(i + 3 < text.size() && isDigit(text[i + 1]) && isDigit(text[i + 2]) &&
                isDigit(text[i + 3]) && (i + 4 == text.size() || !isDigit(text[i + 4])));
        if (first) {
            size_t lead = 0;
            while (lead < i && isDigit(text[i - lead - 1])) {
                ++lead;
            }
            require(lead >= 1 && lead <= 3 && text[i - lead] != '0');
            first = false;
        } else {
            require(i >= 3 && isDigit(text[i - 1]) && isDigit(text[i - 2]) &&
                    isDigit(text[i - 3]) && (i == 3 || !isDigit(text[i - 4])));
        }
    }
    const auto again = parseRegionalDouble(ungrouped, format);
    require(again && *again == *value);
}

void checkRegional(const NumberFormat& format, std::string_view text) {
    const auto wide = parseRegionalInteger(text, format);
    checkTyped(parseRegionalInteger<int32_t>(text, format), wide);
    checkTyped(parseRegionalInteger<uint32_t>(text, format), wide);
    const auto value = parseRegionalDouble(text, format);
    checkReal(format, value);
    checkGrouping(format, text, value);
    // Every integer text is also a real text of the same value.
    require(!wide || (value && *value == static_cast<double>(*wide)));
    const auto single = parseRegionalFloat(text, format);
    require(!single || (value && std::isfinite(*single)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto plain = parsePlainInteger(text);
    checkTyped(parsePlainInteger<int32_t>(text), plain);
    checkTyped(parsePlainInteger<uint16_t>(text), plain);
    const auto plainReal = parsePlainDouble(text);
    checkReal(NumberFormat::invariant(), plainReal);
    require(!plain || (plainReal && *plainReal == static_cast<double>(*plain)));
    checkRegional(NumberFormat('.', ','), text);
    checkRegional(NumberFormat(',', '.'), text);
    return 0;
}
