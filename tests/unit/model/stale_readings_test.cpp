// Device values that outlive their connection: marked stale with the time of their last
// reading when the readings stop, live again with their own next reading.

#include "model/field_model.h"

#include <gtest/gtest.h>

namespace qcx::model {
namespace {

// Every label starts with the text "NA", which is never a reading.
constexpr FieldDeclaration label(std::string_view name, uint8_t labelFlags) {
    FieldDeclaration d{};
    d.name = name;
    d.kind = FieldKind::Label;
    d.text = "NA";
    d.flags = labelFlags;
    return d;
}

// "unread" is a device value that no test ever writes.
constexpr FieldDeclaration kFields[] = {
    label("value", flags::DeviceValue),
    label("unread", flags::DeviceValue),
    label("status", 0),
};

struct Recorder final : FieldObserver {
    // Keeps a copy of each field as it was reported, so later changes do not alter what the
    // observer heard.
    void fieldChanged(FieldId, const Field& field) override { seen.push_back(field); }
    std::vector<Field> seen;
};

class StaleReadings : public testing::Test {
protected:
    // Registered before any call, so every change is recorded.
    void SetUp() override { model.setObserver(&recorder); }
    const Field& value() const { return model.get("value"); }

    FieldModel model{kFields};
    Recorder recorder;
};

TEST_F(StaleReadings, LostReadingsMarkOnlyWhatWasReadWithItsTime) {
    model.setReadingTime("10:00:00");
    model.setDeviceLive(true);
    model.setText("value", "12.5");
    model.setText("status", "Connected");
    model.setReadingTime("10:00:05"); // a later cycle without a new reading
    model.setDeviceLive(true);
    model.setReadingTime("10:00:07");
    // The value keeps 10:00:00, the cycle in which it was written, not the later cycle at 10:00:05
    // nor 10:00:07, when the readings stopped.
    model.setDeviceLive(false);
    EXPECT_TRUE(value().stale);
    EXPECT_EQ(value().lastReading, "10:00:00");
    EXPECT_EQ(value().text, "12.5") << "the value stays, marked";
    EXPECT_FALSE(model.get("unread").stale) << "a start text was never read";
    EXPECT_FALSE(model.get("status").stale) << "not a device value";
    EXPECT_TRUE(recorder.seen.back().stale) << "the observer hears of the mark";
}

TEST_F(StaleReadings, TheNextReadingClearsTheMarkEvenWithTheSameText) {
    model.setReadingTime("10:00:00");
    model.setDeviceLive(true);
    model.setText("value", "12.5");
    model.setReadingTime("10:00:01");
    model.setDeviceLive(false);
    // A write while the device is down is not a reading, so the mark stays.
    model.setText("value", "12.5"); // written while the readings are down: not a reading
    EXPECT_TRUE(value().stale);
    model.setReadingTime("10:00:09");
    model.setDeviceLive(true);
    EXPECT_TRUE(value().stale) << "live again, but this value was not read again yet";
    recorder.seen.clear();
    // One write clears the mark and the time and notifies exactly once, even though the text is
    // unchanged.
    model.setText("value", "12.5");
    EXPECT_FALSE(value().stale);
    EXPECT_TRUE(value().lastReading.empty());
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_FALSE(recorder.seen[0].stale);
    model.setReadingTime("10:00:12");
    model.setDeviceLive(false);
    // The next loss records 10:00:09, the live cycle in which the value was read again.
    EXPECT_EQ(value().lastReading, "10:00:09");
}

TEST_F(StaleReadings, StartTextsAreNoReadingsInTheWindowLayout) {
    // Every value the device writes carries the mark's flag; captions and entries do not.
    const FieldModel window;
    for (std::string_view name :
         {"label_PAR_MPWR", "label_PAR_QCX_PID_KP", "label_DriverStatus", "label_Bar_ActCurrent",
          "label_Bar_ActVoltage", "label_CurrentErrorNumber", "label_ErrorDescription"}) {
        EXPECT_NE(window.get(name).flags & flags::DeviceValue, 0) << name;
    }
    for (std::string_view name : {"label_status", "textBox_PAR_QCX_PID_KP", "label309"}) {
        EXPECT_EQ(window.get(name).flags & flags::DeviceValue, 0) << name;
    }
}

} // namespace
} // namespace qcx::model
