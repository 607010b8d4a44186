// The hints of bound fields: the device's limits with the caption's unit, the remote name, and
// for an entry outside the limits the value Write Config sends instead.

#include "app/field_hints.h"
#include "params/value_codec.h"
#include "support/null_operator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qcx::app {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr uint32_t kPidKp = 0x00010107; // float, shown × 100 in "PID Kp [%/A]"

class FieldHintsTest : public testing::Test {
protected:
    const std::string& hint(std::string_view name) { return fields.get(name).hint; }
    void storeKpLimits(float low, float high) {
        limits.PAR_LimitStoreSaveNewLimit(
            kPidKp, 1, {params::kLimitTypeFloat, params::floatBits(low), params::floatBits(high)});
    }
    void typeKp(std::string_view text, bool pink) {
        fields.setText("textBox_PAR_QCX_PID_KP", text);
        fields.setBackColor("textBox_PAR_QCX_PID_KP",
                            pink ? model::colors::Invalid : model::colors::Window);
        hints.refresh();
    }

    model::FieldModel fields;
    test::NullOperator operatorUi;
    params::LimitStore limits{operatorUi};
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

TEST_F(FieldHintsTest, APinkEntrySaysWhatWriteConfigWillSend) {
    storeKpLimits(0.0f, 10.0f);
    struct Case {
        std::string_view typed;
        bool pink;
        std::string_view says;
    };
    for (const Case& c :
         {Case{"5000", true, "will be written as 1000 %/A"},
          Case{"-5", true, "will be written as 0 %/A"}, Case{"abc", true, "not a number"}}) {
        typeKp(c.typed, c.pink);
        EXPECT_THAT(hint("textBox_PAR_QCX_PID_KP"), HasSubstr(c.says)) << c.typed;
    }
    typeKp("50", false);
    EXPECT_THAT(hint("textBox_PAR_QCX_PID_KP"), Not(HasSubstr("Pink")));
}

} // namespace
} // namespace qcx::app
