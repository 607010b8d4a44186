#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::platform {

// The operator's regional number format: decimal and group separators from the process
// locale (LC_NUMERIC). Window texts are parsed and written with it; INI files use invariant().
class NumberFormat {
public:
    NumberFormat(char decimalSeparator, char groupSeparator)
        : decimal_(decimalSeparator), group_(groupSeparator) {}
    static NumberFormat fromLocale(); // the current LC_NUMERIC of the process
    static NumberFormat invariant() { return NumberFormat('.', ','); }

    char decimalSeparator() const { return decimal_; }
    char groupSeparator() const { return group_; }

    // Integers: surrounding blanks, a leading sign and group separators are accepted.
    std::optional<int32_t> parseInt32(std::string_view text) const;
    std::optional<uint32_t> parseUInt32(std::string_view text) const;
    std::optional<int64_t> parseInt64(std::string_view text) const;

private:
    char decimal_;
    char group_;
};

} // namespace qcx::platform
