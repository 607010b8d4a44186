#pragma once

#include "platform/number_format.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The rules by which the program reads numbers out of text, one reader per rule. A reader takes
// the whole text or nothing: white space may surround the number, anything else that is not
// part of it makes the text no number. White space is blank, tab, CR, LF, VT and FF.
//
// The regional readers read every text an operator types, whatever the front end. They take a
// group separator only where it groups the digits left of the decimal separator in threes
// ("1,000.5" and "12,345" with "," as the group separator, "1.000,5" with "."): one to three
// digits, not starting with 0, then groups of three digits each led by one separator. Anywhere
// else ("2,5", ",5", "1,,000", "1,0000", "1,000,00", "0,500", after the decimal separator, in
// the exponent) the text is no number, so a decimal mark typed in the other convention is
// refused rather than read as a value ten or a thousand times too large.
namespace qcx::platform {

// A whole number as its sign and magnitude; the magnitude may exceed every integer type.
struct WholeNumber {
    bool negative = false;
    uint64_t magnitude = 0;
};

// Plain integer: an optional sign and decimal digits, no separators of any kind. Command
// lines, INI files, remote requests and the integer entry fields are read this way.
std::optional<WholeNumber> readPlainWholeNumber(std::string_view text);
// Regional integer: as a plain integer, or grouped as above ("1.000" with "." as the group
// separator). Integer texts the program itself shows.
std::optional<WholeNumber> readRegionalWholeNumber(std::string_view text,
                                                   const NumberFormat& format);

// The number as a T; nothing when it lies outside T's range. "-0" is 0 for unsigned types.
template <std::integral T>
std::optional<T> fitWholeNumber(const std::optional<WholeNumber>& number) {
    if (!number) {
        return std::nullopt;
    }
    if (!number->negative) {
        if (number->magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            return std::nullopt;
        }
        return static_cast<T>(number->magnitude);
    }
    if (number->magnitude == 0) {
        return T{0};
    }
    if constexpr (std::is_unsigned_v<T>) {
        return std::nullopt;
    } else {
        // The magnitude of the type's minimum, computed without overflowing T.
        const uint64_t limit = static_cast<uint64_t>(-(std::numeric_limits<T>::min() + 1)) + 1;
        if (number->magnitude > limit) {
            return std::nullopt;
        }
        return static_cast<T>(-static_cast<T>(number->magnitude - 1) - 1);
    }
}

template <std::integral T = int64_t> std::optional<T> parsePlainInteger(std::string_view text) {
    return fitWholeNumber<T>(readPlainWholeNumber(text));
}

template <std::integral T = int64_t>
std::optional<T> parseRegionalInteger(std::string_view text, const NumberFormat& format) {
    return fitWholeNumber<T>(readRegionalWholeNumber(text, format));
}

// Regional real number, the form of the window's number entries: an optional sign, digits
// grouped as above or not at all, one decimal separator followed by digits without groups, and
// an exponent without groups ("1.5E-3", "2e+3"). Infinite results, NaN, hex forms
// and anything else give nothing; a value too small for a double reads as zero. A format whose
// group separator equals its decimal separator has no grouping.
std::optional<double> parseRegionalDouble(std::string_view text, const NumberFormat& format);
// As parseRegionalDouble, narrowed to a float; nothing when that is infinite (a value a little
// above the largest float still rounds to it).
std::optional<float> parseRegionalFloat(std::string_view text, const NumberFormat& format);

// Plain real number, as INI files and command lines carry it: "." as the decimal separator and
// no grouping, otherwise as parseRegionalDouble.
std::optional<double> parsePlainDouble(std::string_view text);

} // namespace qcx::platform
