/*
 * Checks the value codec, which turns entry text into device bits under a parameter's limits and
 * factor. It also validates entries, formats device bits for display and maps choice values to
 * item indexes. A limit record carries a type and two 32-bit fields holding either signed integers
 * or float bit patterns. The regional format decides which character is the decimal separator and
 * which is the group separator.
 */
#include "params/value_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace qcx::params {
namespace {

// Decimal point with comma grouping, and kComma is the reverse, so "1,000" reads as 1000 here and
// "12,5" reads as 12.5 there.
const platform::NumberFormat kPoint('.', ',');
const platform::NumberFormat kComma(',', '.');

// Signed bounds are stored as their two's-complement bits, so -100 is kept as 0xFFFFFF9C.
sParLimits intLimits(int32_t min, int32_t max) {
    return {kLimitTypeInteger, static_cast<uint32_t>(min), static_cast<uint32_t>(max)};
}
sParLimits floatLimits(float min, float max) {
    return {kLimitTypeFloat, std::bit_cast<uint32_t>(min), std::bit_cast<uint32_t>(max)};
}
const sParLimits kWideInt =
    intLimits(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());

struct IntegerWriteCase {
    const char* entry;
    double factor;
    sParLimits limits;
    int32_t sent;
    double shown;
};

// The device value is the entry divided by the factor (1.15 / 0.01 gives 115), rounded half to
// even. It is then clamped to the maximum and after that to the minimum, and shown is the sent
// value times the factor.
TEST(EntryToDevice, IntegerRoundsHalfToEvenThenClampsMaximumFirst) {
    const IntegerWriteCase cases[] = {
        {"2.5", 1, kWideInt, 2, 2},
        {"3.5", 1, kWideInt, 4, 4},
        {"-2.5", 1, kWideInt, -2, -2},
        {"1.15", 0.01, kWideInt, 115, 1.15},
        {"0.25", 100, kWideInt, 0, 0}, // 0.0025 rounds to 0
        {"250", 1, intLimits(0, 100), 100, 100},
        {"-5", 1, intLimits(0, 100), 0, 0},
        {"50", 1, intLimits(80, 20), 80, 80}, // minimum above maximum: the minimum wins
        {"1,000", 1, kWideInt, 1000, 1000},   // group separator
        {" 7e2 ", 1, kWideInt, 700, 700},
        {"-1", 1, kWideInt, -1, -1},
    };
    // With limits 80 to 20, an entry of 50 is first cut to 20 and then raised to 80, so the
    // minimum wins.
    for (const IntegerWriteCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const EntryResult r = entryToDevice(c.entry, c.factor, c.limits, kPoint);
        ASSERT_TRUE(r.value);
        EXPECT_EQ(static_cast<int32_t>(r.value->bits), c.sent);
        EXPECT_DOUBLE_EQ(r.value->shown, c.shown);
    }
}

TEST(EntryToDevice, TextsThatAreNoNumberOrBeyond32BitsAreSkipped) {
    // No value comes from empty or blank text, letters, a second decimal point, or anything beyond
    // the int32 range, such as 2147483648 or 1e10.
    for (const char* entry : {"", "  ", "abc", "1.5.5", "2147483648", "-2147483649", "1e10"}) {
        SCOPED_TRACE(entry);
        const EntryResult r = entryToDevice(entry, 1, kWideInt, kPoint);
        EXPECT_FALSE(r.value);
        EXPECT_EQ(r.error, EntryError::Unparsable);
    }
    EXPECT_TRUE(entryToDevice("2147483647", 1, kWideInt, kPoint).value);
}

TEST(EntryToDevice, FloatDividesNarrowsAndClamps) {
    const sParLimits tenTen = floatLimits(-10, 10);
    struct Case {
        const char* entry;
        double factor;
        float sent;
    } cases[] = {
        {"12,5", 1, 10},   {"-12,5", 1, -10},   {"2,5", 1, 2.5f},
        {"50", 100, 0.5f}, {"1e-3", 1, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Floats are divided by the factor, narrowed to float and clamped: 50 / 100 gives 0.5, and
        // 12,5 clamps to 10. shownFloat is the sent float times the factor.
        const EntryResult r = entryToDevice(c.entry, c.factor, tenTen, kComma);
        ASSERT_TRUE(r.value);
        EXPECT_EQ(std::bit_cast<float>(r.value->bits), c.sent);
        EXPECT_FLOAT_EQ(r.value->shownFloat, static_cast<float>(c.sent * c.factor));
    }
    EXPECT_FALSE(entryToDevice("1e39", 1, tenTen, kComma).value) << "beyond the float range";
}

TEST(EntryToDevice, WithoutLimitsEveryEntryIsATypeError) {
    for (const char* entry : {"", "5", "abc"}) {
        // Even "abc" gives TypeError here, so the type is judged before the text is parsed.
        const EntryResult r = entryToDevice(entry, 1, sParLimits{}, kPoint);
        EXPECT_FALSE(r.value);
        EXPECT_EQ(r.error, EntryError::TypeError);
    }
}

struct ValidateCase {
    const char* entry;
    double factor;
    sParLimits limits;
    Validity expected;
};

TEST(ValidateEntry, CutsTowardZeroAndComparesWithTheLimits) {
    // Unlike a write, validation cuts toward zero and only compares with the limits, without
    // clamping. With no limits, a parsable entry is Unknown and an unparsable one is Invalid.
    const ValidateCase cases[] = {
        {"2.5", 1, intLimits(0, 2), Validity::Valid},   // cut to 2, not rounded to 2
        {"3.5", 1, intLimits(0, 2), Validity::Invalid}, // cut to 3
        {"2.9", 1, intLimits(0, 2), Validity::Valid},   // a write would send 3, clamped to 2
        {"-0.9", 1, intLimits(0, 2), Validity::Valid},  // cut to 0
        {"250", 1, intLimits(0, 100), Validity::Invalid},
        {"1.15", 0.01, intLimits(0, 115), Validity::Valid},
        {"5000000000", 1, kWideInt, Validity::Invalid}, // beyond 32 bits counts as outside
        {"abc", 1, intLimits(0, 100), Validity::Invalid},
        {"50", 1, intLimits(80, 20), Validity::Invalid},
        {"10", 1, floatLimits(-10, 10), Validity::Valid},
        {"12.5", 1, floatLimits(-10, 10), Validity::Invalid},
        {"-10.5", 1, floatLimits(-10, 10), Validity::Invalid},
        {"1e39", 1, floatLimits(-10, 10), Validity::Invalid},
        {"5", 1, sParLimits{}, Validity::Unknown},
        {"abc", 1, sParLimits{}, Validity::Invalid},
    };
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(validateEntry(c.entry, c.factor, c.limits, kPoint), c.expected);
    }
}

struct BulkCase {
    uint32_t bits;
    double factor;
    int32_t decimals;
    sParLimits limits;
    const char* text;
    const char* tag;
};

// Integer bits read as signed and are multiplied by the factor. For a float, a negative factor
// divides by its magnitude, so 4 with -2 gives 0.5. The text rounds to the decimals, and negative
// decimals give the plain form (1234). A float's tag keeps its general form, such as 22,1316,
// while an integer's tag equals its text.
TEST(BulkNumberText, FormatsByTypeFactorAndDecimals) {
    const sParLimits anyFloat = floatLimits(-1e30f, 1e30f);
    const BulkCase cases[] = {
        {0xFFFFFFFF, 1, 0, kWideInt, "-1", "-1"},
        {115, 0.01, 2, kWideInt, "1,15", "1,15"},
        {1234, 1, -1, kWideInt, "1234", "1234"},
        {std::bit_cast<uint32_t>(4.0f), -2, -1, anyFloat, "0,5", "0,5"}, // reciprocal scale
        {std::bit_cast<uint32_t>(0.42f), 100, 3, anyFloat, "42,000", "42"},
        {std::bit_cast<uint32_t>(22.1316f), 1, 1, anyFloat, "22,1", "22,1316"},
        {std::bit_cast<uint32_t>(22.25f), 1, 1, anyFloat, "22,3", "22,25"},
        {std::bit_cast<uint32_t>(1.005f), 1, 2, anyFloat, "1,01", "1,005"},
        {0x7FC00000, 1, 2, anyFloat, "NA", ""},
        {0xFF800001, 1, 2, anyFloat, "NA", ""},
        {42, 1, 0, sParLimits{}, "Typ Err", "Typ Err"},
        {42, 1, 0, sParLimits{7, 0, 0}, "Typ Err", "Typ Err"},
    };
    // Both NaN bit patterns show NA with an empty tag. Any type other than integer or float, the
    // empty record and type 7 included, shows Typ Err in both text and tag.
    for (const BulkCase& c : cases) {
        SCOPED_TRACE(c.text);
        const DisplayValue v = bulkNumberText(c.bits, c.factor, c.decimals, c.limits, kComma);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.tag, c.tag);
    }
}

TEST(ChoiceItemIndex, MapsDeviceValuesThroughTheOffset) {
    struct Case {
        int32_t value;
        int32_t offset;
        std::optional<size_t> index;
    } cases[] = {
        {2, 0, 3},
        {-1, 0, 0},
        {3, 0, 4},
        {4, 0, std::nullopt},
        {-2, 0, std::nullopt},
        {3, 1, 3},
        {10, 1, 10},
        {11, 1, std::nullopt},
        {std::numeric_limits<int32_t>::min(), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The item index is value + 1 - offset and must lie below the item count. With offset 0
        // and 5 items, -1 maps to 0 and 4 is out of range. With offset 1 and 11 items, 10 maps to
        // 10, and INT32_MIN finds no index.
        EXPECT_EQ(choiceItemIndex(c.value, c.offset, c.offset == 0 ? 5 : 11), c.index);
    }
}

} // namespace
} // namespace qcx::params
