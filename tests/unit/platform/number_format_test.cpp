/*
 * Pins the regional number formatting. formatFixed rounds to a given count of decimals, half away
 * from zero, as the value reads at 15 significant digits for a double and 7 for a float.
 * formatGeneral writes up to 15 or 7 significant digits and switches to an exponent form beyond
 * them. Both use the format's decimal separator and neither groups digits.
 */
#include "platform/number_format.h"
#include "platform/number_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace qcx::platform {
namespace {

// kPoint uses a point as decimal separator and a comma for groups, and kComma is the reverse.
const NumberFormat kPoint('.', ',');
const NumberFormat kComma(',', '.');

struct FixedCase {
    double value;
    int decimals;
    const char* point;
    const char* comma;
};

TEST(NumberFormatFixed, RoundsToTheDecimalsWithTheRegionalSeparator) {
    // Rounding can carry into a new integer digit: 999.9996 gives 1000.000 and 9.995 gives 10.00.
    // 1e20 is written out in full, never in exponent form.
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
    // 22.25f is an exact tie and rounds away from zero. 1234.567f gains only zeros beyond its
    // seventh digit.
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
    // Once a value needs more than 15 significant digits, the exponent form takes over, so 1e15
    // gives 1E+15. Exponents carry a sign and at least two digits (1.5E-05). 0.1 + 0.2 reads as
    // 0.3 because its 15-digit reading is 0.300000000000000.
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
    // 12345678 needs eight significant digits, one more than a float gets, so it switches to the
    // exponent form 1.234568E+07.
    EXPECT_EQ(kPoint.formatGeneral(12345678.0f), "1.234568E+07");
    EXPECT_EQ(kPoint.formatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(NumberFormatGeneral, ParsesBackWhatItWrites) {
    // Each value written in general form parses back with the same format to a double that
    // EXPECT_DOUBLE_EQ accepts, for both separators.
    for (double v : {1.15, -273.15, 1e-7, 6.02214076e23, 0.1}) {
        EXPECT_DOUBLE_EQ(*parseRegionalDouble(kComma.formatGeneral(v), kComma), v);
        EXPECT_DOUBLE_EQ(*parseRegionalDouble(kPoint.formatGeneral(v), kPoint), v);
    }
}

} // namespace
} // namespace qcx::platform
