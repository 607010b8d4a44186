#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace qcx::platform {
namespace {

const NumberFormat kPoint('.', ',');
const NumberFormat kComma(',', '.');

struct ParseCase {
    const char* text;
    std::optional<double> point; // expected with '.' decimal and ',' groups
    std::optional<double> comma; // expected with ',' decimal and '.' groups
};

TEST(NumberFormatParseDouble, AcceptsBlanksSignGroupsAndExponent) {
    const ParseCase cases[] = {
        {"1.5", 1.5, 15},
        {"1,5", 15, 1.5},
        {"  -2.25  ", -2.25, -225},
        {"+3", 3, 3},
        {"1,234.5", 1234.5, std::nullopt},
        {"1.234,5", std::nullopt, 1234.5},
        {"1.5E-3", 0.0015, 0.015},
        {"1,5e+3", 15000, 1500},
        {"2e3", 2000, 2000},
        {".5", 0.5, std::nullopt}, // a group separator needs a digit before it
        {",5", std::nullopt, 0.5},
        {"5.", 5, 5},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1.5x", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"NaN", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"1e-999", 0.0, 0.0}, // too small for a double: zero, not "no number"
        {"-0.0001e-330", 0.0, 0.0},
        {"123e-326", 0.0, 0.0},
        {"1000e306", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kPoint.parseDouble(c.text), c.point);
        EXPECT_EQ(kComma.parseDouble(c.text), c.comma);
    }
}

TEST(NumberFormatParseDouble, GroupSeparatorNeedsALeadingDigit) {
    EXPECT_EQ(kPoint.parseDouble(",5"), std::nullopt);
    EXPECT_EQ(kPoint.parseDouble("1,,000"), 1000.0);
    EXPECT_EQ(kPoint.parseDouble("1.2,3"), std::nullopt); // no groups after the separator
}

TEST(NumberFormatParseFloat, RefusesValuesBeyondTheFloatRange) {
    EXPECT_EQ(kPoint.parseFloat("1e39"), std::nullopt);
    EXPECT_EQ(kPoint.parseFloat("-1e39"), std::nullopt);
    EXPECT_EQ(kPoint.parseFloat("3.4e38"), 3.4e38f);
    EXPECT_EQ(kComma.parseFloat("12,5"), 12.5f);
}

struct FixedCase {
    double value;
    int decimals;
    const char* point;
    const char* comma;
};

TEST(NumberFormatFixed, RoundsToTheDecimalsWithTheRegionalSeparator) {
    const FixedCase cases[] = {
        {1.15, 2, "1.15", "1,15"},
        {115 * 0.01, 2, "1.15", "1,15"},
        {22.1316, 3, "22.132", "22,132"},
        {-1, 0, "-1", "-1"},
        {0.5, 0, "1", "1"}, // halves away from zero
        {1.5, 0, "2", "2"},
        {2.5, 0, "3", "3"},
        {-2.5, 0, "-3", "-3"},
        {0.125, 2, "0.13", "0,13"},
        {1.005, 2, "1.01", "1,01"}, // rounded as its 15 digits read, not as 1.00499999...
        {9.995, 2, "10.00", "10,00"},
        {0.05, 0, "0", "0"},
        {-0.5, 0, "-1", "-1"},
        {999.9996, 3, "1000.000", "1000,000"},
        {0.0, 2, "0.00", "0,00"},
        {1e20, 1, "100000000000000000000.0", "100000000000000000000,0"},
        {-0.001, 2, "0.00", "0,00"},                // no negative zero
        {1234567.891, 1, "1234567.9", "1234567,9"}, // never grouped
        {0.000012345, 5, "0.00001", "0,00001"},
        {2.0, -1, "2", "2"}, // negative decimals act as none
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(kPoint.formatFixed(c.value, c.decimals), c.point);
        EXPECT_EQ(kComma.formatFixed(c.value, c.decimals), c.comma);
    }
}

TEST(NumberFormatFixed, AFloatIsRoundedAsItsSevenDigitsRead) {
    const struct {
        float value;
        int decimals;
        const char* text;
    } cases[] = {
        {22.25f, 1, "22.3"}, // a tie, away from zero
        {-22.75f, 1, "-22.8"},
        {1.005f, 2, "1.01"}, // 1.00499999523... in binary, 1.005000 in 7 digits
        {0.98765f, 5, "0.98765"},
        {1234.567f, 5, "1234.56700"}, // no digits beyond the seventh
        {22.1316f, 3, "22.132"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kPoint.formatFixed(c.value, c.decimals), c.text);
    }
}

struct GeneralCase {
    double value;
    const char* point;
    const char* comma;
};

TEST(NumberFormatGeneral, DoubleUsesUpToFifteenSignificantDigits) {
    const GeneralCase cases[] = {
        {10, "10", "10"},
        {0.5, "0.5", "0,5"},
        {1.15, "1.15", "1,15"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {0.0001, "0.0001", "0,0001"},
        {0.000015, "1.5E-05", "1,5E-05"},
        {-2.5, "-2.5", "-2,5"},
        {-0.0, "0", "0"},
    };
    for (const GeneralCase& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(kPoint.formatGeneral(c.value), c.point);
        EXPECT_EQ(kComma.formatGeneral(c.value), c.comma);
    }
}

TEST(NumberFormatGeneral, FloatUsesUpToSevenSignificantDigits) {
    EXPECT_EQ(kPoint.formatGeneral(0.1f), "0.1");
    EXPECT_EQ(kComma.formatGeneral(22.13f), "22,13");
    EXPECT_EQ(kPoint.formatGeneral(1.0f / 3), "0.3333333");
    EXPECT_EQ(kPoint.formatGeneral(12345678.0f), "1.234568E+07");
    EXPECT_EQ(kPoint.formatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(NumberFormatGeneral, ParsesBackWhatItWrites) {
    for (double v : {1.15, -273.15, 1e-7, 6.02214076e23, 0.1}) {
        EXPECT_DOUBLE_EQ(*kComma.parseDouble(kComma.formatGeneral(v)), v);
        EXPECT_DOUBLE_EQ(*kPoint.parseDouble(kPoint.formatGeneral(v)), v);
    }
}

TEST(NumberFormatInteger, KeepsItsRules) {
    EXPECT_EQ(kPoint.parseInt32(" -12 "), -12);
    EXPECT_EQ(kComma.parseInt32("1.000"), 1000);
    EXPECT_EQ(kPoint.parseInt32("1.5"), std::nullopt);
    EXPECT_EQ(kPoint.parseInt32("2147483648"), std::nullopt);
    EXPECT_EQ(kPoint.parseUInt32("-1"), std::nullopt);
}

} // namespace
} // namespace qcx::platform
