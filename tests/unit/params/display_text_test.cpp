#include "params/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::params {
namespace {

bool syntaxError(const std::string& text) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return check_DisplayString(bytes, static_cast<int32_t>(bytes.size()));
}

struct CheckCase {
    std::string text;
    bool error;
};

TEST(CheckDisplayString, AcceptsPlaceholdersOfFourOrSixItems) {
    const CheckCase cases[] = {
        {"{1000;1;3;6}\xB0"
         "C",
         false},
        {"{1000;2;3;6;1;F}\xB0"
         "F",
         false},
        {"{1010;1;1;5;1;K} K", false},
        {"Temp {1000;1;3;6} C", false},
        {"plain text", false},
        {"", false},
        {"{1000;1;6;13}", false},
        {"{ 1000; +1; 3; 6}", false}, // blanks and a sign before a number
        {"{1000;1;3;6}{1001;2;0;4}", false},
        {"{1000;1;7;6}", true},   // 7 fractional digits
        {"{1000;1;3;14}", true},  // 14 digits
        {"{1000;1;3}", true},     // three items
        {"{1000;1;3;6;1}", true}, // five items
        {"{1000;1;3;6", true},    // no closing brace
        {"{1000;{1;3;6}", true},  // a brace inside
        {"{1000 ;1;3;6}", true},  // the separator must follow the number at once
        {"{1000;1;-1;6}", true},  // -1 read as an unsigned number is huge
        {"{}", true},
        {"x{ERRMSG}", true},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(syntaxError(c.text), c.error);
    }
}

TEST(CheckDisplayString, ErrorFormsAreValidWhateverFollows) {
    EXPECT_FALSE(syntaxError("{ERRMSG}"));
    EXPECT_FALSE(syntaxError("{ERRINF}{{{ garbage"));
    EXPECT_TRUE(syntaxError("{ERRMS}"));
}

TEST(CheckDisplayString, ClosingBraceMustStandAtIndex99OrEarlier) {
    const std::string placeholder = "{1000;1;3;6}";
    EXPECT_FALSE(syntaxError(std::string(99 - placeholder.size() + 1, 'a') + placeholder));
    EXPECT_TRUE(syntaxError(std::string(99 - placeholder.size() + 2, 'a') + placeholder));
}

TEST(CheckDisplayString, DigitCountsCarryOverToAPlaceholderThatReadsFewerItems) {
    // The second placeholder reads two items only: an error of its own, and the 14 digits of
    // the first stay in effect.
    EXPECT_TRUE(syntaxError("{1;1;3;6}{1;2}"));
    EXPECT_TRUE(syntaxError("{1;1;3;14}"));
}

TEST(CheckDisplayString, StopsAtMaxLengthAndNeverReadsBeyondTheBytes) {
    const std::string text = "{1000;1;3;6}";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_TRUE(check_DisplayString(bytes, 11)); // the closing brace lies beyond the length
    EXPECT_FALSE(check_DisplayString(bytes, 1000));
    EXPECT_FALSE(check_DisplayString({}, 5));
    const std::vector<uint8_t> open = {'{', '1', ';'};
    EXPECT_TRUE(check_DisplayString(open, 3));
}

TEST(DisplayTextCodec, BytesAboveOneTwentySevenRoundTripAsLatin1) {
    const std::vector<uint8_t> bytes = {'2', '2', 0xB0, 'C', 0xFF, 0x80};
    const std::string utf8 = latin1ToUtf8(bytes);
    EXPECT_EQ(utf8, "22\xC2\xB0"
                    "C\xC3\xBF\xC2\x80");
    const DeviceText back = utf8ToLatin1(utf8);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.bytes, bytes);
}

TEST(DisplayTextCodec, CharactersAboveTwoFiftyFiveOrBrokenUtf8AreInvalid) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a\xE2\x82\xAC"
         "b",
         {'a', 0, 'b'}},           // euro sign, U+20AC
        {"\xF0\x9F\x98\x80", {0}}, // four-byte character
        {"a\xC3", {'a', 0}},       // cut sequence
        {"\xE0\x80\xB0", {0}},     // overlong form of U+0030
        {"\xFF"
         "a",
         {0, 'a'}},
    };
    for (const Case& c : cases) {
        const DeviceText t = utf8ToLatin1(c.text);
        EXPECT_FALSE(t.valid);
        EXPECT_EQ(t.bytes, c.bytes);
    }
}

} // namespace
} // namespace qcx::params
