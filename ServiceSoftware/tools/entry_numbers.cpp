#include "tools/entry_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace qcx::tools {

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// For a number too large or too small for a double: true when it is too large. `plain` holds
// digits, at most one ".", and an optional exponent.
bool isOverflow(std::string_view plain) {
    const size_t ePos = plain.find('e');
    const std::string_view mantissa = plain.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view digits = plain.substr(ePos + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t firstNonZero = mantissa.find_first_of("123456789");
    // Decimal position of the leading digit: 0 for 1..9, 1 for 10..99, -1 for 0.1..0.9.
    const long long lead = firstNonZero < point ? static_cast<long long>(point - firstNonZero) - 1
                                                : -static_cast<long long>(firstNonZero - point);
    return exponent + lead > 0;
}

} // namespace

std::optional<int32_t> parseEntryInt32(std::string_view text) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : s) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<float> parseEntryFloat32(std::string_view text, char decimalSeparator) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only digits, one decimal separator and an exponent: no "inf", "nan" or hex forms.
    std::string plain;
    bool anyDigit = false;
    bool seenSeparator = false;
    size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (isDigit(s[i])) {
            anyDigit = true;
            plain.push_back(s[i]);
        } else if (s[i] == decimalSeparator && !seenSeparator) {
            seenSeparator = true;
            plain.push_back('.');
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < s.size()) {
        plain.push_back('e');
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            plain.push_back(s[j++]);
        }
        if (j == s.size()) {
            return std::nullopt;
        }
        for (; j < s.size(); ++j) {
            if (!isDigit(s[j])) {
                return std::nullopt;
            }
            plain.push_back(s[j]);
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size()) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow does not fit.
        if (isOverflow(plain)) {
            return std::nullopt;
        }
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // A value a little above the largest single still rounds to it; only one that rounds to
    // infinity does not fit.
    const float f = static_cast<float>(value);
    if (std::isinf(f)) {
        return std::nullopt;
    }
    return negative ? -f : f;
}

} // namespace qcx::tools
