#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::platform {

// The operator's regional number format: decimal and group separators from the process
// locale (LC_NUMERIC). Window texts are parsed (platform/number_readers.h) and written with it;
// INI files use invariant(). Independent of the C library's current locale: the separators are
// the object's own.
class NumberFormat {
public:
    NumberFormat(char decimalSeparator, char groupSeparator)
        : decimal_(decimalSeparator), group_(groupSeparator) {}
    static NumberFormat fromLocale(); // the current LC_NUMERIC of the process
    static NumberFormat invariant() { return NumberFormat('.', ','); }

    char decimalSeparator() const { return decimal_; }
    char groupSeparator() const { return group_; }

    // Fixed-point with exactly `decimals` digits after the separator; no grouping. The value
    // is rounded as its 15 significant digits (7 for a float) read, halves away from zero, so
    // 22.25 with one decimal shows 22.3 and the float 1.005 with two shows 1.01.
    std::string formatFixed(double value, int decimals) const;
    std::string formatFixed(float value, int decimals) const;
    // General notation: the shortest text of up to 15 significant digits (7 for a float);
    // exponent form ("1.5E-05", "1E+15") only below 1E-04 or at the precision and above.
    std::string formatGeneral(double value) const;
    std::string formatGeneral(float value) const;

private:
    std::string general(double value, int precision) const;
    std::string fixed(double value, int decimals, int significant) const;

    char decimal_;
    char group_;
};

} // namespace qcx::platform
