// The hints of bound fields: the device's limits with the caption's unit, the remote name, and
// for a typed entry what Write Config sends, clamped or not, or that the text is no number.

#include "app/field_hints.h"
#include "params/value_codec.h"
#include "support/null_operator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qcx::app {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr uint32_t kPidKp = 0x00010107;        // float, shown × 100 in "PID Kp [%/A]"
constexpr uint32_t kRs485Address = 0x00010012; // integer, no unit

class FieldHintsTest : public testing::Test {
protected:
    const std::string& hint(std::string_view name) { return fields.get(name).hint; }
    void storeKpLimits(float low, float high) {
        limits.PAR_LimitStoreSaveNewLimit(
            kPidKp, 1, {params::kLimitTypeFloat, params::floatBits(low), params::floatBits(high)});
    }
    void type(std::string_view entry, std::string_view text, bool pink) {
        fields.setText(entry, text);
        fields.setBackColor(entry, pink ? model::colors::Invalid : model::colors::Window);
        hints.refresh();
    }

    model::FieldModel fields;
    test::NullOperator toFrontEnd;
    params::LimitStore limits{toFrontEnd};
    platform::NumberFormat nf = platform::NumberFormat::invariant();
    FieldHints hints{fields, limits, nf};
};

TEST_F(FieldHintsTest, LimitsAreShownOnceReadWithTheUnitAndRemoteName) {
    hints.refresh();
    EXPECT_THAT(hint("textBox_PAR_QCX_PID_KP"), HasSubstr("not read from the device yet"));
    storeKpLimits(0.0f, 10.0f);
    hints.refresh();
    for (std::string_view name : {"label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP"}) {
        EXPECT_THAT(hint(name), HasSubstr("Limits read from the device: 0 to 1000 %/A")) << name;
    }
    EXPECT_THAT(hint("textBox_PAR_QCX_PID_KP"),
                HasSubstr("Remote name: Operation.Current Controller Settings.Kp"));
    EXPECT_THAT(hint("label_PAR_MPWR"),
                HasSubstr("Monitor.Power Supplies and Temperature.Driver Input Voltage"));
}

TEST_F(FieldHintsTest, EveryTypedEntrySaysWhatWriteConfigWillSend) {
    storeKpLimits(0.0f, 10.0f);
    limits.PAR_LimitStoreSaveNewLimit(kRs485Address, 1, {params::kLimitTypeInteger, 0, 255});
    const platform::NumberFormat english('.', ',');
    const platform::NumberFormat german(',', '.');
    struct Case {
        const platform::NumberFormat* format;
        std::string_view entry;
        std::string_view typed;
        bool pink; // as the validation pass paints it
        std::string_view says;
    };
    constexpr std::string_view kp = "textBox_PAR_QCX_PID_KP";
    constexpr std::string_view address = "textBox_PAR_RS485_1_ADDRESS";
    const Case cases[] = {
        {&english, kp, "2.5", false, "This entry will be written as 2.5 %/A"},
        {&english, kp, "1,000", false, "This entry will be written as 1000 %/A"},
        {&german, kp, "2,5", false, "This entry will be written as 2,5 %/A"},
        {&german, kp, "1.000", false, "This entry will be written as 1000 %/A"},
        {&english, kp, "5000", true,
         "Pink: outside the device's limits; will be written as 1000 %/A (clamped to the "
         "maximum)"},
        {&english, kp, "-5", true,
         "Pink: outside the device's limits; will be written as 0 %/A (clamped to the minimum)"},
        // A decimal mark of the other convention is not a number, never a tenfold value.
        {&english, kp, "2,5", true, "Pink: not a number; Write Config leaves this setting"},
        {&german, kp, "2.5", true, "Pink: not a number; Write Config leaves this setting"},
        {&english, kp, "abc", true, "Pink: not a number"},
        {&english, kp, "1e39", true, "Pink: beyond what the device can take"},
        // An integer setting is rounded as the write pass rounds it.
        {&english, address, "10.6", false, "This entry will be written as 11\n"},
        {&english, address, "1,5", true, "Pink: not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " '" << c.typed << "'");
        type(c.entry, "", false);
        nf = *c.format;
        type(c.entry, c.typed, c.pink);
        EXPECT_THAT(hint(c.entry), HasSubstr(c.says));
    }
    type(kp, "", false);
    EXPECT_THAT(hint(kp), Not(HasSubstr("written")));
    EXPECT_THAT(hint(kp), Not(HasSubstr("Pink")));
}

} // namespace
} // namespace qcx::app
