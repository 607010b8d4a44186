#include "platform/number_readers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qcx::platform {

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isWhiteSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isWhiteSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The length of the integer part at the front of `s`: plain digits, or one to three digits
// (not starting with 0) followed by groups of exactly three digits, each led by `group` (0: no
// grouping). Nothing when a group separator stands anywhere else: "2,5" in a format that groups
// with "," is a slip of the other convention, never twenty-five.
std::optional<size_t> integerPartLength(std::string_view s, char group) {
    size_t i = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    if (group == 0 || i == s.size() || s[i] != group) {
        return i;
    }
    if (i == 0 || i > 3 || s.front() == '0') {
        return std::nullopt;
    }
    while (i < s.size() && s[i] == group) {
        size_t end = i + 1;
        while (end < s.size() && isDigit(s[end])) {
            ++end;
        }
        if (end - i - 1 != 3) {
            return std::nullopt;
        }
        i = end;
    }
    return i;
}

// Reads sign and digits, grouped by `group` (0: no grouping) as integerPartLength allows.
std::optional<WholeNumber> readWholeNumber(std::string_view text, char group) {
    std::string_view s = trim(text);
    WholeNumber number;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        number.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto length = integerPartLength(s, group);
    if (!length || *length == 0 || *length != s.size()) {
        return std::nullopt;
    }
    for (char c : s) {
        if (c == group) {
            continue;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        if (number.magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        number.magnitude = number.magnitude * 10 + digit;
    }
    return number;
}

// Whether an invariant number text that std::from_chars found out of range is too small
// rather than too large: its first significant digit stands below the smallest double.
bool underflows(std::string_view norm) {
    const size_t e = norm.find('e');
    long digitsBeforePoint = 0;
    long index = 0;
    long firstNonZero = -1;
    bool afterPoint = false;
    for (char c : norm.substr(0, e)) {
        if (c == '-') {
            continue;
        }
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (firstNonZero < 0 && c != '0') {
            firstNonZero = index;
        }
        ++index;
        digitsBeforePoint += afterPoint ? 0 : 1;
    }
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = norm.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    return firstNonZero >= 0 && digitsBeforePoint - 1 - firstNonZero + exponent < 0;
}

std::optional<double> readReal(std::string_view text, char decimal, char group) {
    const std::string_view s = trim(text);
    const bool grouping = group != decimal;
    // Rewritten into the invariant form that std::from_chars reads, whatever the C locale.
    std::string norm;
    norm.reserve(s.size() + 1);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') {
            norm += '-';
        }
        ++i;
    }
    const auto integerLength = integerPartLength(s.substr(i), grouping ? group : 0);
    if (!integerLength) {
        return std::nullopt;
    }
    size_t mantissaDigits = 0;
    for (const size_t end = i + *integerLength; i < end; ++i) {
        if (isDigit(s[i])) {
            norm += s[i];
            ++mantissaDigits;
        }
    }
    if (i < s.size() && s[i] == decimal) {
        norm += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            norm += s[i];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            norm += s[i];
            ++i;
        }
        size_t exponentDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            norm += s[i];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != s.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), value);
    if (ec == std::errc::result_out_of_range && underflows(norm)) {
        return norm.front() == '-' ? -0.0 : 0.0; // a number too small for a double is zero
    }
    if (ec != std::errc() || end != norm.data() + norm.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<WholeNumber> readPlainWholeNumber(std::string_view text) {
    return readWholeNumber(text, 0);
}

std::optional<WholeNumber> readRegionalWholeNumber(std::string_view text,
                                                   const NumberFormat& format) {
    const char group = format.groupSeparator();
    return readWholeNumber(text, group == format.decimalSeparator() ? 0 : group);
}

std::optional<double> parseRegionalDouble(std::string_view text, const NumberFormat& format) {
    return readReal(text, format.decimalSeparator(), format.groupSeparator());
}

std::optional<float> parseRegionalFloat(std::string_view text, const NumberFormat& format) {
    const auto value = parseRegionalDouble(text, format);
    if (!value) {
        return std::nullopt;
    }
    const auto narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed)) {
        return std::nullopt;
    }
    return narrowed;
}

std::optional<double> parsePlainDouble(std::string_view text) {
    return readReal(text, '.', '.');
}

} // namespace qcx::platform
