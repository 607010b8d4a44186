#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

namespace qcx::platform {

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
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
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
