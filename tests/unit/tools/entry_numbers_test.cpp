/*
 * Checks the two entry parsers against tables of text and the value expected, where nullopt means
 * the text is refused. Integers are decimal with an optional sign, surrounding spaces are allowed,
 * and anything outside the int32 range or with stray characters is refused. Floats must use the
 * given decimal separator and fit a 32-bit float. Tiny values come out as 0 and are accepted,
 * while infinities, NaN and hex forms are refused.
 */
#include "tools/entry_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace qcx::tools {
namespace {

// The bounds are exact: INT32_MAX and INT32_MIN pass, one past either is refused, and so is a
// 20-digit value.
TEST(EntryNumbersTest, IntegersAreDecimalAndFit32Bits) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"1000", 1000},
        {" -5 ", -5},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"1 000", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseEntryInt32(text), expected) << "'" << text << "'";
    }
}

// A point is refused when the separator is a comma. "1e39" and "3.4028236e38" are refused because
// they pass the largest single.
TEST(EntryNumbersTest, FloatsUseTheRegionalSeparatorAndMustFitASingle) {
    struct Case {
        const char* text;
        char separator;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"1.5", '.', 1.5f},          {"1,5", ',', 1.5f},           {"1.5", ',', std::nullopt},
        {"-2.5e3", '.', -2500.f},    {"+.5", '.', 0.5f},           {"5.", '.', 5.f},
        {" 3 ", '.', 3.f},           {"1e-50", '.', 0.f},          {"1e-400", '.', 0.f},
        {"1e39", '.', std::nullopt}, {"1e400", '.', std::nullopt}, {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},  {"", '.', std::nullopt},      {".", '.', std::nullopt},
        {"1e", '.', std::nullopt},   {"1.2.3", '.', std::nullopt}, {"0x10", '.', std::nullopt},
        // The shortest text of the largest single rounds to it; a little more does not fit.
        {"3.4028235e38", '.', std::numeric_limits<float>::max()},
        {"-3.4028235E+38", '.', -std::numeric_limits<float>::max()},
        {"3.4028236e38", '.', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseEntryFloat32(c.text, c.separator), c.expected)
            << "'" << c.text << "' with '" << c.separator << "'";
    }
}

} // namespace
} // namespace qcx::tools
