#include "platform/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

namespace qcx::platform {

std::optional<int64_t> parsePlainInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > (int64_t{1} << 40)) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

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

} // namespace

NumberFormat NumberFormat::fromLocale() {
    const std::lconv* lc = std::localeconv();
    char dec = '.';
    char grp = ',';
    if (lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0') {
        dec = lc->decimal_point[0];
    }
    if (lc != nullptr && lc->thousands_sep != nullptr && lc->thousands_sep[0] != '\0') {
        // A multi-byte separator (a narrow no-break space) is typed as a plain blank.
        const auto first = static_cast<unsigned char>(lc->thousands_sep[0]);
        grp = first < 0x80 ? lc->thousands_sep[0] : ' ';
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
    if (!v || *v < std::numeric_limits<int32_t>::min() ||
        *v > std::numeric_limits<int32_t>::max()) {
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

std::optional<double> NumberFormat::parseDouble(std::string_view text) const {
    const std::string_view s = trim(text);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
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
    size_t mantissaDigits = 0;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            norm += s[i];
            ++mantissaDigits;
        } else if (s[i] != group_ || group_ == decimal_ || mantissaDigits == 0) {
            break;
        }
    }
    if (i < s.size() && s[i] == decimal_) {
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

std::optional<float> NumberFormat::parseFloat(std::string_view text) const {
    const auto value = parseDouble(text);
    if (!value) {
        return std::nullopt;
    }
    const auto narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed)) {
        return std::nullopt;
    }
    return narrowed;
}

namespace {

// Texts of values that have no digits.
std::optional<std::string> nonFinite(double value) {
    if (std::isnan(value)) {
        return std::string("NaN");
    }
    if (std::isinf(value)) {
        return std::string(value < 0 ? "-Infinity" : "Infinity");
    }
    return std::nullopt;
}

// Applies the decimal separator; a negative zero ("-0", "-0.00") loses its sign.
std::string localise(std::string_view invariantText, char decimal) {
    std::string out(invariantText);
    bool anyNonZero = false;
    for (char& c : out) {
        if (c == '.') {
            c = decimal;
        } else if (c == 'e') {
            c = 'E';
        }
        if (c >= '1' && c <= '9') {
            anyNonZero = true;
        }
    }
    if (!anyNonZero && !out.empty() && out.front() == '-') {
        out.erase(0, 1);
    }
    return out;
}

// Decimal digits of a magnitude: digits[0] stands at 10^exponent.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// An upper bound of the significant digits of a finite magnitude's exact decimal expansion, so
// that printing it costs digits in proportion to the value rather than the 767 of the worst
// case. With the magnitude written as m * 2^e (m odd), the expansion of m * 5^-e / 10^-e has the
// digits of m * 5^-e when e < 0, and those of an integer when e >= 0.
int exactSignificantDigits(double magnitude) {
    if (magnitude == 0.0) {
        return 1;
    }
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    const double mantissaDigits = std::floor(std::log10(static_cast<double>(mantissa))) + 1;
    const double digits = exponent >= 0
                              ? std::floor(std::log10(magnitude)) + 1
                              : mantissaDigits + std::ceil(-exponent * 0.69897000433601886);
    return std::clamp(static_cast<int>(digits) + 2, 1, 770);
}

// The exact decimal expansion of a finite magnitude (at most 767 significant digits).
Digits exactDigits(double magnitude) {
    char buffer[800];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific,
                                         exactSignificantDigits(magnitude) - 1);
    Digits d;
    if (ec != std::errc()) {
        d.digits = "0";
        return d;
    }
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            d.digits += c;
        }
    }
    const std::string_view exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    std::from_chars(exponent.data() + 1, exponent.data() + exponent.size(), d.exponent);
    if (negative) {
        d.exponent = -d.exponent;
    }
    return d;
}

// Keeps the first `keep` digits and rounds on the first dropped one, halves away from zero; a
// carry out of the first digit puts a 1 in front.
void roundDigits(Digits& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<size_t>(keep) >= d.digits.size()) {
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (!up) {
        return;
    }
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') {
        d.digits[--i] = '0';
    }
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
}

} // namespace

std::string NumberFormat::fixed(double value, int decimals, int significant) const {
    if (auto text = nonFinite(value)) {
        return *text;
    }
    decimals = decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals);
    Digits d = exactDigits(std::fabs(value));
    roundDigits(d, significant);
    roundDigits(d, d.exponent + decimals + 1);
    auto digitAt = [&d](int power) {
        const int index = d.exponent - power;
        return index >= 0 && static_cast<size_t>(index) < d.digits.size()
                   ? d.digits[static_cast<size_t>(index)]
                   : '0';
    };
    std::string out;
    for (int power = std::max(d.exponent, 0); power >= 0; --power) {
        out += digitAt(power);
    }
    if (decimals > 0) {
        out += decimal_;
        for (int power = -1; power >= -decimals; --power) {
            out += digitAt(power);
        }
    }
    // A value that rounds to zero loses its sign ("-0", "-0.00").
    if (value < 0 && d.digits.find_first_not_of('0') != std::string::npos) {
        out.insert(out.begin(), '-');
    }
    return out;
}

std::string NumberFormat::formatFixed(double value, int decimals) const {
    return fixed(value, decimals, 15);
}

std::string NumberFormat::formatFixed(float value, int decimals) const {
    return fixed(static_cast<double>(value), decimals, 7);
}

std::string NumberFormat::general(double value, int precision) const {
    if (auto text = nonFinite(value)) {
        return *text;
    }
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (ec != std::errc()) {
        return {};
    }
    return localise(std::string_view(buffer, static_cast<size_t>(end - buffer)), decimal_);
}

std::string NumberFormat::formatGeneral(double value) const {
    return general(value, 15);
}

std::string NumberFormat::formatGeneral(float value) const {
    return general(static_cast<double>(value), 7);
}

} // namespace qcx::platform
