/*
 * Checks the text-to-number readers against tables that give, for each text, what every reader
 * must return: plain and regional integers, plain and regional doubles, and the regional float,
 * with a point or a comma as decimal separator. A second table states the grouping rules in the
 * point convention, and the test reads each text again with the two marks swapped, so every rule
 * is tried in both conventions. The typed integer readers are checked against the wide int64
 * result cut to their type by within. Two short tests cover a format taken from the C locale and a
 * format whose decimal separator equals its group separator.
 */
#include "platform/number_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qcx::platform {
namespace {

// The two formats mirror each other, so a text written for kPointFormat becomes its kCommaFormat
// twin by swapping "." and ",", which is what swapMarks does.
const NumberFormat kPointFormat('.', ','); // "." decimal separator, "," groups
// Under this format "1.000" is a grouped thousand and "1,000" is one with a decimal part, so the
// two columns for these texts trade results.
const NumberFormat kCommaFormat(',', '.'); // "," decimal separator, "." groups

// Lets a rejected text be written as one short word that keeps the table columns aligned.
constexpr auto no = std::nullopt;
// The expected float for the shortest decimal text of the largest float, and its negative, in the
// magnitude rows.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// What each reader makes of one text.
struct Case {
    // Handed unchanged to every reader, so the rows include surrounding whitespace, signs, control
    // characters and the empty text.
    std::string_view text;
    // An empty optional means the reader rejects the text; results are compared with EXPECT_EQ, so
    // a double must equal the literal in its column exactly, after that literal's own rounding.
    std::optional<int64_t> plain;        // parsePlainInteger
    std::optional<int64_t> integerPoint; // parseRegionalInteger with kPointFormat
    std::optional<int64_t> integerComma; // parseRegionalInteger with kCommaFormat
    std::optional<double> plainReal;     // parsePlainDouble
    std::optional<double> realPoint;     // parseRegionalDouble with kPointFormat
    std::optional<double> realComma;     // parseRegionalDouble with kCommaFormat
    std::optional<float> floatPoint;     // parseRegionalFloat with kPointFormat
};

// clang-format off
const Case kCases[] = {
    // text                   plain  int .  int ,  plain real  real .   real ,   float .
    {"0",                     0,     0,     0,     0.0,        0.0,     0.0,     0.0f},
    {"1000",                  1000,  1000,  1000,  1000.0,     1000.0,  1000.0,  1000.0f},
    {" -5 ",                  -5,    -5,    -5,    -5.0,       -5.0,    -5.0,    -5.0f},
    {"+7",                    7,     7,     7,     7.0,        7.0,     7.0,     7.0f},
    {"\t12\r\n",              12,    12,    12,    12.0,       12.0,    12.0,    12.0f},
    {"-0",                    0,     0,     0,     0.0,        0.0,     0.0,     0.0f},
    {"00000000000000000000042", 42,  42,    42,    42.0,       42.0,    42.0,    42.0f},
    // Separators: groups of three only in the regional forms, before the decimal one.
    {"1.5",                   no,    no,    no,    1.5,        1.5,     no,      1.5f},
    {"1,5",                   no,    no,    no,    no,         no,      1.5,     no},
    {"1,000",                 no,    1000,  no,    no,         1000.0,  1.0,     1000.0f},
    {"1.000",                 no,    no,    1000,  1.0,        1.0,     1000.0,  1.0f},
    {"1,000.5",               no,    no,    no,    no,         1000.5,  no,      1000.5f},
    {"1.234,5",               no,    no,    no,    no,         no,      1234.5,  no},
    {"1,,000",                no,    no,    no,    no,         no,      no,      no},
    {"5.",                    no,    no,    no,    5.0,        5.0,     no,      5.0f},
    {".5",                    no,    no,    no,    0.5,        0.5,     no,      0.5f},
    {"+.5",                   no,    no,    no,    0.5,        0.5,     no,      0.5f},
    {",5",                    no,    no,    no,    no,         no,      0.5,     no},
    {"1.2,3",                 no,    no,    no,    no,         no,      no,      no},
    {"1.2.3",                 no,    no,    no,    no,         no,      no,      no},
    {"1 000",                 no,    no,    no,    no,         no,      no,      no},
    // Exponents belong to the real numbers alone.
    {"2e3",                   no,    no,    no,    2000.0,     2000.0,  2000.0,  2000.0f},
    {"1.5E-3",                no,    no,    no,    0.0015,     0.0015,  no,      0.0015f},
    {"1,5e+3",                no,    no,    no,    no,         no,      1500.0,  no},
    {"-2.5e3",                no,    no,    no,    -2500.0,    -2500.0, no,      -2500.0f},
    {"1e",                    no,    no,    no,    no,         no,      no,      no},
    {"1e+",                   no,    no,    no,    no,         no,      no,      no},
    {"e5",                    no,    no,    no,    no,         no,      no,      no},
    // Texts that are no number under any rule.
    {"",                      no,    no,    no,    no,         no,      no,      no},
    {"   ",                   no,    no,    no,    no,         no,      no,      no},
    {"-",                     no,    no,    no,    no,         no,      no,      no},
    {".",                     no,    no,    no,    no,         no,      no,      no},
    {"--1",                   no,    no,    no,    no,         no,      no,      no},
    {"+-1",                   no,    no,    no,    no,         no,      no,      no},
    {"1 2",                   no,    no,    no,    no,         no,      no,      no},
    {"12a",                   no,    no,    no,    no,         no,      no,      no},
    {"0x10",                  no,    no,    no,    no,         no,      no,      no},
    {"NaN",                   no,    no,    no,    no,         no,      no,      no},
    {"inf",                   no,    no,    no,    no,         no,      no,      no},
    {"Infinity",              no,    no,    no,    no,         no,      no,      no},
    // Magnitudes: too small reads as zero, too large as no number.
    {"1e999",                 no,    no,    no,    no,         no,      no,      no},
    {"1000e306",              no,    no,    no,    no,         no,      no,      no},
    {"1e-999",                no,    no,    no,    0.0,        0.0,     0.0,     0.0f},
    {"-0.0001e-330",          no,    no,    no,    -0.0,       -0.0,    no,      -0.0f},
    {"123e-326",              no,    no,    no,    0.0,        0.0,     0.0,     0.0f},
    {"1e-50",                 no,    no,    no,    1e-50,      1e-50,   1e-50,   0.0f},
    {"1e39",                  no,    no,    no,    1e39,       1e39,    1e39,    no},
    {"-1e39",                 no,    no,    no,    -1e39,      -1e39,   -1e39,   no},
    {"3.4e38",                no,    no,    no,    3.4e38,     3.4e38,  no,      3.4e38f},
    // The shortest text of the largest float rounds to it; a little more does not fit.
    {"3.4028235e38",          no,    no,    no,    3.4028235e38, 3.4028235e38, no, kFloatMax},
    {"-3.4028235E+38",        no,    no,    no,    -3.4028235e38, -3.4028235e38, no, -kFloatMax},
    {"3.4028236e38",          no,    no,    no,    3.4028236e38, 3.4028236e38, no, no},
    // Integer range edges: the typed readers below cut these to their types.
    {"65535",                 65535, 65535, 65535, 65535.0,    65535.0, 65535.0, 65535.0f},
    {"65536",                 65536, 65536, 65536, 65536.0,    65536.0, 65536.0, 65536.0f},
    {"-1",                    -1,    -1,    -1,    -1.0,       -1.0,    -1.0,    -1.0f},
    {"2147483647",            2147483647, 2147483647, 2147483647, 2147483647.0, 2147483647.0,
                              2147483647.0, 2147483648.0f},
    {"2147483648",            2147483648, 2147483648, 2147483648, 2147483648.0, 2147483648.0,
                              2147483648.0, 2147483648.0f},
    {"-2147483648",           -2147483648, -2147483648, -2147483648, -2147483648.0,
                              -2147483648.0, -2147483648.0, -2147483648.0f},
    {"-2147483649",           -2147483649, -2147483649, -2147483649, -2147483649.0,
                              -2147483649.0, -2147483649.0, -2147483649.0f},
    {"4294967295",            4294967295, 4294967295, 4294967295, 4294967295.0, 4294967295.0,
                              4294967295.0, 4294967296.0f},
    {"4294967296",            4294967296, 4294967296, 4294967296, 4294967296.0, 4294967296.0,
                              4294967296.0, 4294967296.0f},
    {"4,294,967,296",         no,    4294967296, no, no,       4294967296.0, no, 4294967296.0f},
    {"9223372036854775807",   INT64_MAX, INT64_MAX, INT64_MAX, 9223372036854775807.0,
                              9223372036854775807.0, 9223372036854775807.0, 9223372036854775807.0f},
    {"-9223372036854775808",  INT64_MIN, INT64_MIN, INT64_MIN, -9223372036854775808.0,
                              -9223372036854775808.0, -9223372036854775808.0,
                              -9223372036854775808.0f},
    {"9223372036854775808",   no,    no,    no,    9223372036854775808.0, 9223372036854775808.0,
                              9223372036854775808.0, 9223372036854775808.0f},
    {"99999999999999999999",  no,    no,    no,    1e20,       1e20,    1e20,    1e20f},
};
// clang-format on

// A typed reader gives the wide reader's value when it fits its type, and nothing otherwise.
template <typename T> std::optional<T> within(std::optional<int64_t> value) {
    // std::in_range compares the values themselves, not their converted forms, so -1 is out of
    // range for every unsigned type instead of becoming its largest value, and 65536 is out of
    // range for uint16_t.
    if (!value || !std::in_range<T>(*value)) {
        return std::nullopt;
    }
    // The cast keeps the value, since in_range has just shown that it fits T.
    return static_cast<T>(*value);
}

// Every reader runs on every row, so each row states the outcome for all seven readers, even where
// only one column is of interest.
TEST(NumberReaders, EachReaderFollowsItsRule) {
    for (const Case& c : kCases) {
        // One loop covers all rows, so the trace names the failing text in every expectation's
        // message.
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(parsePlainInteger(c.text), c.plain);
        EXPECT_EQ(parseRegionalInteger(c.text, kPointFormat), c.integerPoint);
        EXPECT_EQ(parseRegionalInteger(c.text, kCommaFormat), c.integerComma);
        EXPECT_EQ(parsePlainDouble(c.text), c.plainReal);
        EXPECT_EQ(parseRegionalDouble(c.text, kPointFormat), c.realPoint);
        EXPECT_EQ(parseRegionalDouble(c.text, kCommaFormat), c.realComma);
        // Float results are those of the nearest float: "2147483647" gives 2147483648.0f and
        // "1e-50" gives 0.0f, while "1e39" lies beyond the float range and gives nothing, though
        // the double readers accept it.
        EXPECT_EQ(parseRegionalFloat(c.text, kPointFormat), c.floatPoint);

        // A typed reader must agree with the wide result cut by within: "65536" gives 65536 for
        // int32_t and uint32_t but nothing for uint16_t, "-1" gives nothing for either unsigned
        // type, and "2147483648" gives nothing for int32_t.
        EXPECT_EQ(parsePlainInteger<int32_t>(c.text), within<int32_t>(c.plain));
        EXPECT_EQ(parsePlainInteger<uint32_t>(c.text), within<uint32_t>(c.plain));
        EXPECT_EQ(parsePlainInteger<uint16_t>(c.text), within<uint16_t>(c.plain));
        // Only two of the format and type pairings are tried: int32_t with the point format, where
        // "4,294,967,296" reads as 4294967296 wide and so gives nothing, and uint32_t with the
        // comma format.
        EXPECT_EQ(parseRegionalInteger<int32_t>(c.text, kPointFormat),
                  within<int32_t>(c.integerPoint));
        EXPECT_EQ(parseRegionalInteger<uint32_t>(c.text, kCommaFormat),
                  within<uint32_t>(c.integerComma));
    }
}

// Grouping, written in the English convention ("." decimal, "," groups); each text is also
// read in the German one with the two marks swapped ("1.000,5").
struct GroupingCase {
    // Written in the point convention; the test builds the comma-convention text from it with
    // swapMarks.
    std::string_view text;
    // No float column is needed: the expected float is this value rounded to float.
    std::optional<double> real;     // parseRegionalDouble
    // Only texts without a decimal part or an exponent give an integer, so "1,000." and "1,000e3"
    // give nothing here, though the double reader reads them as whole numbers.
    std::optional<int64_t> integer; // parseRegionalInteger
};

// clang-format off
const GroupingCase kGroupingCases[] = {
    // Well-formed groups read as the number they group.
    {"1,000",          1000.0,      1000},
    {"12,345",         12345.0,     12345},
    {"1,234,567",      1234567.0,   1234567},
    {"1,000.5",        1000.5,      no},
    {"999,999.999",    999999.999,  no},
    {"-1,000",         -1000.0,     -1000},
    {"+1,000.25",      1000.25,     no},
    {" \t1,000 ",      1000.0,      1000},
    {"1,000.",         1000.0,      no},
    {"1,000e3",        1e6,         no},
    {"-1,000.5E-1",    -100.05,     no},
    {"2.5",            2.5,         no},
    // A group separator anywhere else: the text is no number, never a larger one.
    {"2,5",            no,          no},
    {"1,5",            no,          no},
    {"-1,5",           no,          no},
    {"1,00",           no,          no},
    {"1,0000",         no,          no},
    {"1000,000",       no,          no},
    {"0,500",          no,          no},
    {"-0,500",         no,          no},
    {",5",             no,          no},
    {",500",           no,          no},
    {"-,500",          no,          no},
    {"1,,000",         no,          no},
    {"1,000,00",       no,          no},
    {"1,000,",         no,          no},
    {"1,000,.5",       no,          no},
    {"1, 000",         no,          no},
    {"1 ,000",         no,          no},
    {"1.000,5",        no,          no},
    {"0.123,456",      no,          no},
    {"1e1,000",        no,          no},
    {"1,000e1,000",    no,          no},
    {"1e,5",           no,          no},
    {"1,5e3",          no,          no},
    {"- 1,000",        no,          no},
    {"1,000-",         no,          no},
    {",",              no,          no},
};
// clang-format on

// The text in the other convention: "." and "," swapped.
std::string swapMarks(std::string_view text) {
    // Works on a copy, since the characters are rewritten in place.
    std::string out(text);
    for (char& c : out) {
        // Both marks swap in the same pass, so a point just turned into a comma is never turned
        // back: "1,000.5" becomes "1.000,5".
        c = c == '.' ? ',' : (c == ',' ? '.' : c);
    }
    return out;
}

// Each row runs twice, in the point convention and, with the marks swapped, in the comma
// convention, and must give the same results both times.
TEST(NumberReaders, AGroupSeparatorIsTakenOnlyBetweenGroupsOfThree) {
    for (const GroupingCase& c : kGroupingCases) {
        for (const bool german : {false, true}) {
            // The swapped text is kept for the whole iteration, so the readers and the trace see
            // the same characters.
            const std::string text = german ? swapMarks(c.text) : std::string(c.text);
            const NumberFormat& format = german ? kCommaFormat : kPointFormat;
            SCOPED_TRACE(testing::Message() << "'" << text << "'");
            // The same expectation serves both conventions, since swapping the marks in both the
            // text and the format must not change the number read.
            EXPECT_EQ(parseRegionalDouble(text, format), c.real);
            EXPECT_EQ(parseRegionalInteger(text, format), c.integer);
            // The float expectation is the double expectation rounded to float, and it is empty
            // when the double is: "999,999.999" expects the float nearest 999999.999.
            const std::optional<float> single =
                c.real ? std::optional<float>(static_cast<float>(*c.real)) : std::nullopt;
            EXPECT_EQ(parseRegionalFloat(text, format), single);
        }
    }
}

// fromLocale takes its marks from the current locale; with the C locale, the results must match
// those of kPointFormat for the same texts.
TEST(NumberReaders, TheCLocaleReadsTheEnglishGrouping) {
    // The test process keeps the C locale, which names no group separator of its own.
    const NumberFormat format = NumberFormat::fromLocale();
    EXPECT_EQ(parseRegionalDouble("1,000.5", format), 1000.5);
    // "2,5" is no number, as in the grouping table, so the comma here is a group separator that is
    // misplaced, and never a decimal separator.
    EXPECT_EQ(parseRegionalDouble("2,5", format), no);
}

TEST(NumberReaders, AFormatWithoutGroupingTakesNoGroupSeparator) {
    // The decimal separator doubling as group separator means: no grouping at all.
    const NumberFormat ungrouped(',', ',');
    // With the same character for both marks, the comma reads only as the decimal separator, so
    // "1,000,5" holds a second decimal separator and "1,000" is not a whole number.
    EXPECT_EQ(parseRegionalDouble("1,5", ungrouped), 1.5);
    EXPECT_EQ(parseRegionalDouble("1,000,5", ungrouped), no);
    EXPECT_EQ(parseRegionalInteger("1,000", ungrouped), no);
}

} // namespace
} // namespace qcx::platform
