/*
 * Checks the parameter commands against the stack's field model. The remote name tables must each
 * point at a field of the matching kind. Set Parameter writes entry or choice fields and replies
 * according to whether the value is valid. Get Parameter answers a label's stored tag, and Import
 * Calibration toggles the serial number switches. Read ZrComParameter checks its numeric arguments
 * before it needs a device.
 */
#include "remote/dispatcher.h"
#include "remote/parameter_handlers.h"
#include "remote/parameter_names.h"

#include "platform/clock.h"
#include "support/null_operator.h"
#include "support/remote_stack.h"

#include <gtest/gtest.h>

#include <set>

namespace qcx::remote {
namespace {

class ParameterHandlersTest : public ::testing::Test {
protected:
    std::string reply(std::string_view request) {
        TxMessage tx;
        tx.begin();
        ProcessMessage(s.remoteContext, request, tx);
        return tx.complete(s.conn.gbServiceComOK, s.conn.gbWrongVersionConnected);
    }
    // Looks a field up by name on the stack's model; the tests read its text, colour, selection
    // and check state.
    const model::Field& field(std::string_view name) { return s.fields.get(name); }
    platform::SystemClock clock;
    test::NullOperator ui;
    test::RemoteStack s{clock, ui};
};

TEST_F(ParameterHandlersTest, EveryRemoteNameResolvesToAFieldOfTheRightKind) {
    const model::FieldModel& model = s.fields;
    std::set<std::string_view> names;
    // Names must be unique within kWriteNames. Accepted entries have no field to check, Entry
    // names need a TextBox and Choice names a ComboBox.
    for (const WriteName& w : kWriteNames) {
        EXPECT_TRUE(names.insert(w.name).second) << "written twice: " << w.name;
        if (w.target == WriteTarget::Accepted) {
            continue;
        }
        ASSERT_TRUE(model.contains(w.field)) << w.name << " -> " << w.field;
        const model::FieldKind expected =
            w.target == WriteTarget::Entry ? model::FieldKind::TextBox : model::FieldKind::ComboBox;
        EXPECT_EQ(model.get(w.field).kind, expected) << w.field;
    }
    // The set is emptied between tables, so only duplicates within kReadNames fail, not a read
    // name equal to a write name.
    names.clear();
    for (const ReadName& r : kReadNames) {
        EXPECT_TRUE(names.insert(r.name).second) << "read twice: " << r.name;
        ASSERT_TRUE(model.contains(r.field)) << r.name << " -> " << r.field;
        EXPECT_EQ(model.get(r.field).kind, model::FieldKind::Label) << r.field;
    }
    // Every calibration switch is a CheckBox that starts checked, which the Import Calibration
    // cases rely on.
    for (const CalibrationSwitch& c : kCalibrationSwitches) {
        ASSERT_TRUE(model.contains(c.field)) << c.field;
        EXPECT_EQ(model.get(c.field).kind, model::FieldKind::CheckBox);
        EXPECT_TRUE(model.get(c.field).checked) << c.field << " starts on";
    }
}

TEST_F(ParameterHandlersTest, ChoiceNamesOfferTheirItemsAfterABlankFirstItem) {
    for (const WriteName& w : kWriteNames) {
        if (w.target == WriteTarget::Choice) {
            const model::Field& f = field(w.field);
            // At least the blank first item plus one real choice. The blank item is what an empty
            // value selects, index 0.
            ASSERT_GE(f.items.size(), 2u) << w.field;
            EXPECT_EQ(f.items.front(), "") << w.field;
        }
    }
}

TEST_F(ParameterHandlersTest, SetParameterFillsTheEntryFieldAndAnswersItsValidity) {
    const std::string kp = "Set Parameter|Operation.Current Controller Settings.Kp|";
    EXPECT_EQ(reply(kp + "0.5"), ">OK\r\n");
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").text, "0.5");

    // Text that is no number is refused: the field keeps its previous text, and its back colour
    // stays Window.
    EXPECT_EQ(reply(kp + "abc"), ">Error value out of Range\r\n");
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").text, "0.5") << "a refused text is not kept";
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").backColor, model::colors::Window);

    // An empty value is accepted and clears the field.
    EXPECT_EQ(reply(kp), ">OK\r\n") << "an empty value means no new value";
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").text, "");
}

TEST_F(ParameterHandlersTest, AnEscapedStartMarkerMakesTheValueNoNumber) {
    // "$3E" stands for ">", which no number holds: refused, and nothing is left behind.
    for (const char* value : {"1$3E2", "1$3e2", "$3E"}) {
        // Each variant, with either hex case, is refused, and the field stays empty.
        EXPECT_EQ(reply(std::string("Set Parameter|ZR.System Settings.Device Type|") + value),
                  ">Error value out of Range\r\n")
            << value;
        EXPECT_EQ(field("textBox_PAR_DEVICE_TYPE").text, "") << value;
    }
}

TEST_F(ParameterHandlersTest, SetParameterSelectsAChoiceItemByItsExactText) {
    const std::string enable = "Set Parameter|Operation.Input Source Selection.Output Enable|";
    EXPECT_EQ(reply(enable + "Static ON"), ">OK\r\n");
    EXPECT_EQ(field("comboBox_PAR_QCX_ENABLE_SOURCE").text, "Static ON");

    // Choice items are matched case-sensitively; a miss keeps the earlier selection.
    EXPECT_EQ(reply(enable + "static on"), ">Error value not available\r\n");
    EXPECT_EQ(field("comboBox_PAR_QCX_ENABLE_SOURCE").text, "Static ON") << "unchanged";

    EXPECT_EQ(reply(enable), ">OK\r\n");
    EXPECT_EQ(field("comboBox_PAR_QCX_ENABLE_SOURCE").selectedIndex, 0);
}

TEST_F(ParameterHandlersTest, SetParameterRepliesToBadRequests) {
    // A missing value is reported before the name is looked up, so even an unknown name without a
    // value gets 'field 2 (value) is missing'. Only with a value present is the name refused, and
    // lookup is case-sensitive. Monitor.UniqueId is no settable name.
    const std::pair<const char*, const char*> cases[] = {
        {"Set Parameter", ">ERROR Exception: field 1 (parameter name) is missing\r\n"},
        {"Set Parameter|Operation.Current Controller Settings.Kp",
         ">ERROR Exception: field 2 (value) is missing\r\n"},
        {"Set Parameter|ZR.Sink Temperature Measurement.ResetFilter Start",
         ">ERROR Exception: field 2 (value) is missing\r\n"},
        {"Set Parameter|No.Such.Name", ">ERROR Exception: field 2 (value) is missing\r\n"},
        {"Set Parameter|ZR.Sink Temperature Measurement.ResetFilter Start|1", ">OK\r\n"},
        {"Set Parameter|operation.current controller settings.kp|1",
         ">Error Parameter not supported\r\n"},
        {"Set Parameter|Monitor.UniqueId|1", ">Error Parameter not supported\r\n"},
    };
    for (const auto& [request, expected] : cases) {
        EXPECT_EQ(reply(request), expected) << request;
    }
}

TEST_F(ParameterHandlersTest, GetParameterAnswersTheStoredTextOfTheDisplayField) {
    // Get Parameter answers the field's tag, not its shown text: with text 12.35 and tag 12.34567
    // the reply carries 12.34567. A field never read yields an empty element.
    EXPECT_EQ(reply("Get Parameter|Monitor.Output Stage Monitoring.Actual Output Current"), ">\r\n")
        << "nothing read yet";
    EXPECT_EQ(reply("Get Parameter|Device Status"), ">\r\n");
    s.fields.setText("label_PAR_QCX_CURRENT_ACT_AVG", "12.35");
    s.fields.setTag("label_PAR_QCX_CURRENT_ACT_AVG", "12.34567");
    EXPECT_EQ(reply("Get Parameter|Monitor.Output Stage Monitoring.Actual Output Current"),
              ">12.34567\r\n");
    EXPECT_EQ(reply("Get Parameter|Nope"), ">Error Parameter not supported\r\n");
    EXPECT_EQ(reply("Get Parameter"), ">ERROR Exception: field 1 (parameter name) is missing\r\n");
}

TEST_F(ParameterHandlersTest, ImportCalibrationSetsTheSerialNumberSwitches) {
    struct Case {
        const char* request;
        const char* reply;
        const char* field;
        bool checked;
    };
    // The cases run in order on one stack, so each expected state follows from the earlier ones.
    // Yes unchecks the group's switch and No checks it again. Refused requests leave it as it was;
    // 'yes' in lowercase is refused.
    const Case cases[] = {
        {"Import Calibration|Analog Interface|Yes", ">OK\r\n", "checkBox_ImportExpertSettings_AIO",
         false},
        {"Import Calibration|Analog Interface|No", ">OK\r\n", "checkBox_ImportExpertSettings_AIO",
         true},
        {"Import Calibration|Ext Temp|Yes", ">OK\r\n", "checkBox_ImportExpertSettings_EXTT", false},
        {"Import Calibration|QCX Measurement|Yes", ">OK\r\n",
         "checkBox_ImportExpertSettings_QcxMeas", false},
        {"Import Calibration|QCX Measurement|yes", ">Error Field 2 Parameter not supported\r\n",
         "checkBox_ImportExpertSettings_QcxMeas", false},
        {"Import Calibration|Ext Temp", ">ERROR Exception: field 2 (Yes or No) is missing\r\n",
         "checkBox_ImportExpertSettings_EXTT", false},
        {"Import Calibration|Analog", ">Error Field 1 Parameter not supported\r\n",
         "checkBox_ImportExpertSettings_AIO", true},
        {"Import Calibration", ">ERROR Exception: field 1 (calibration group) is missing\r\n",
         "checkBox_ImportExpertSettings_AIO", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reply(c.request), c.reply) << c.request;
        EXPECT_EQ(field(c.field).checked, c.checked) << c.request;
    }
}

TEST_F(ParameterHandlersTest, ReadZrComParameterRefusesArgumentsThatAreNoNumbers) {
    // Both arguments must be unsigned 32-bit decimal text, and the offending text is quoted in the
    // error. Only valid arguments get as far as the device, which answers ERROR COM with nothing
    // connected.
    const std::pair<const char*, const char*> cases[] = {
        {"Read ZrComParameter", ">ERROR Exception: field 1 (parameter id) is missing\r\n"},
        {"Read ZrComParameter|263", ">ERROR Exception: field 2 (instance) is missing\r\n"},
        {"Read ZrComParameter|abc|1",
         ">ERROR Exception: field 1 (parameter id) is not an unsigned 32-bit decimal number: "
         "'abc'\r\n"},
        {"Read ZrComParameter|263|-1",
         ">ERROR Exception: field 2 (instance) is not an unsigned 32-bit decimal number: "
         "'-1'\r\n"},
        {"Read ZrComParameter|263|1", ">ERROR COM\r\n"}, // no device connected
    };
    for (const auto& [request, expected] : cases) {
        EXPECT_EQ(reply(request), expected) << request;
    }
}

} // namespace
} // namespace qcx::remote
