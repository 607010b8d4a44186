// The chart feed samples the stored values of the monitor fields, never the device.

#include "app/chart_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace qcx::app {
namespace {

struct Samples final : model::TrendSink {
    void addTrendSample(const model::TrendSample& s) override { got.push_back(s); }
    std::vector<model::TrendSample> got;
};

TEST(ChartFeedTest, SamplesStoredValuesWithGapsForUnknownOnes) {
    model::FieldModel fields;
    const auto numbers = platform::NumberFormat::invariant();
    platform::ManualClock clock;
    bool connected = false;
    Samples sink;
    ChartFeed feed(
        fields, numbers, clock, [&] { return connected; }, sink);

    fields.setTag("label_PAR_QCX_CURRENT_ACT_AVG", "1.5");
    fields.setTag("label_PAR_QCX_VOLTAGE_ACT_AVG", "Typ Err");
    fields.setText("label_MoniBasePlateTemp1", "99"); // the text alone is not a stored value
    feed.timer_ChartRun_Tick();
    connected = true;
    clock.advance(500);
    feed.timer_ChartRun_Tick();

    ASSERT_EQ(sink.got.size(), 2u);
    EXPECT_FALSE(sink.got[0].values[0].has_value()) << "no live value without a connection";
    EXPECT_EQ(sink.got[1].steadyMs - sink.got[0].steadyMs, 500);
    EXPECT_EQ(sink.got[1].values[0], 1.5);
    EXPECT_FALSE(sink.got[1].values[1].has_value());
    EXPECT_FALSE(sink.got[1].values[2].has_value());
}

} // namespace
} // namespace qcx::app
