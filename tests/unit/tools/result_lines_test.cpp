/*
 * Checks the text forms of results. formatE matches printf "%E" with six decimals and an exponent
 * of at least two digits. readParameterLine shows one 32-bit pattern both as a float and as a
 * signed integer. readLimitLine shows a pair of limits as floats for type 0, as integers for type
 * 1, and as "Unknown Type" for anything else.
 */
#include "tools/result_lines.h"

#include <gtest/gtest.h>

namespace qcx::tools {
namespace {

// 3.4028234663852886e38 is the largest single, given as a double.
TEST(ResultLinesTest, ScientificFormatMatchesPrintfE) {
    const std::pair<double, const char*> cases[] = {
        {0.25, "2.500000E-01"},        {0.0, "0.000000E+00"},
        {-1.0, "-1.000000E+00"},       {1e100, "1.000000E+100"},
        {123456789.0, "1.234568E+08"}, {3.4028234663852886e38, "3.402823E+38"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatE(value), text);
    }
}

TEST(ResultLinesTest, ReadParameterShowsTheSameBitsAsFloatAndInteger) {
    EXPECT_EQ(readParameterLine(0x3F800000), "Float: 1.000000E+00, Int: 1065353216");
    // All bits set is a NaN with its sign bit on, shown as "-NAN"; as an integer it is -1.
    EXPECT_EQ(readParameterLine(0xFFFFFFFF), "Float: -NAN, Int: -1");
    // The pattern 5 is a denormal float.
    EXPECT_EQ(readParameterLine(0x00000005), "Float: 7.006492E-45, Int: 5");
}

TEST(ResultLinesTest, LimitLinesFollowTheType) {
    EXPECT_EQ(readLimitLine(0, 0x00000000, 0x41200000), "Float: 0.000000E+00, 1.000000E+01");
    // 0xFFFFFF9C is read as the signed value -100.
    EXPECT_EQ(readLimitLine(1, 0xFFFFFF9C, 0x000000FF), "Int: -100, 255");
    EXPECT_EQ(readLimitLine(2, 0, 0), "Unknown Type");
    EXPECT_EQ(readLimitLine(255, 0, 0), "Unknown Type");
}

} // namespace
} // namespace qcx::tools
