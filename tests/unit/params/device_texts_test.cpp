#include "params/device_status.h"
#include "params/error_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace qcx::params {
namespace {

TEST(StatusLook, EveryStatusByteHasALook) {
    constexpr model::Color kSkyBlue{135, 206, 235};
    constexpr model::Color kGray{128, 128, 128};
    struct Case {
        int32_t status;
        const char* text;
        model::Color color;
    } named[] = {
        {0, "Init", kSkyBlue},
        {1, "Ready", model::colors::Orange},
        {2, "Run", model::colors::Lime},
        {3, "Error", model::colors::Red},
        {4, "Bootloader", model::colors::Yellow},
        {5, "Resetting...", kSkyBlue},
        {255, "", kGray}, // no status read
    };
    for (const auto& c : named) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(statusLook(c.status).text, c.text);
        EXPECT_EQ(statusLook(c.status).color, c.color);
    }
    for (int32_t status = 6; status <= 254; ++status) {
        SCOPED_TRACE(status);
        EXPECT_EQ(statusLook(status).text, "Unknow"); // without the final n
        EXPECT_EQ(statusLook(status).color, model::colors::Black);
    }
}

// What the error table must satisfy, rather than a copy of it.
TEST(GetErrorText, EveryNumberHasAText) {
    for (int32_t number : {INT32_MIN, -1000, INT32_MAX}) {
        EXPECT_EQ(GetErrorText(number), "...") << number;
    }
    std::map<std::string_view, int32_t> lastNumberOf;
    for (int32_t number = -1; number <= 189; ++number) {
        SCOPED_TRACE(number);
        const std::string_view text = GetErrorText(number);
        ASSERT_FALSE(text.empty());
        // Plain text of whole lines: nothing a label would show as a stray mark.
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), '\n');
        for (char c : text) {
            EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << static_cast<int>(c);
        }
        // A description covers one unbroken run of numbers; a text that comes back after a
        // gap is a row in the wrong place.
        if (text != "...") {
            const auto last = lastNumberOf.find(text);
            if (last != lastNumberOf.end()) {
                EXPECT_EQ(last->second, number - 1) << text;
            }
            lastNumberOf[text] = number;
        }
    }
    EXPECT_GT(lastNumberOf.size(), 40u) << "the table lost its rows";
}

TEST(GetErrorText, TheQuotedTextsReadAsQuoted) {
    EXPECT_EQ(GetErrorText(0), "No Error");
    EXPECT_EQ(GetErrorText(1), GetErrorText(10)) << "one text for 1 to 10";
    EXPECT_EQ(GetErrorText(1), "Processor Error:\nMCU system malfunction");
    for (int32_t gap : {-1, 13, 19, 185, 189}) {
        EXPECT_EQ(GetErrorText(gap), "...") << gap;
    }
    EXPECT_EQ(GetErrorText(184), "Display Format Argument String Syntax Error");
}

TEST(GetErrorText, Error22HasFourLinesWithAnEmptyThird) {
    std::vector<std::string> lines(1);
    for (char c : GetErrorText(22)) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "");
}

} // namespace
} // namespace qcx::params
