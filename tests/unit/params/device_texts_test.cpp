#include "params/device_status.h"
#include "params/error_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::params {
namespace {

TEST(StatusLook, EveryStatusClassHasItsTextAndColour) {
    constexpr model::Color kSkyBlue{135, 206, 235};
    constexpr model::Color kGray{128, 128, 128};
    struct Case {
        int32_t status;
        const char* text;
        model::Color color;
    } cases[] = {
        {0, "Init", kSkyBlue},
        {1, "Ready", model::colors::Orange},
        {2, "Run", model::colors::Lime},
        {3, "Error", model::colors::Red},
        {4, "Bootloader", model::colors::Yellow},
        {5, "Resetting...", kSkyBlue},
        {6, "Unknow", model::colors::Black},
        {7, "Unknow", model::colors::Black},
        {254, "Unknow", model::colors::Black},
        {255, "", kGray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const StatusLook look = statusLook(c.status);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.color, c.color);
    }
}

TEST(GetErrorText, CoversListedNumbersRangesAndGaps) {
    struct Case {
        int32_t number;
        const char* text;
    } cases[] = {
        {0, "No Error"},
        {1, "Processor Error:\nMCU system malfunction"},
        {10, "Processor Error:\nMCU system malfunction"},
        {13, "..."},
        {21, "Parameter Error:\nInternal parameter system malfunction"},
        {22, "Parameter Error:\nParameter set corrupt (Configuration flash empty or defect)\n\n"
             "Load .ini file saved prior to FW update, or Default.ini"},
        {53, "UART Error:\nSend buffer overflow error"},
        {140,
         "Ext Temperature Measurement Error:\n12bit ADC raw value below safety margin\n(< 5%)"},
        {143, "Ext Temperature Measurement Error:\nMeasured ext temperature > 'Upper Error "
              "Threshold' [user set]"},
        {183, "Communication Watchdog"},
        {184, "Display Format Argument String Syntax Error"},
        {185, "..."},
        {-1, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetErrorText(c.number), c.text);
    }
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
