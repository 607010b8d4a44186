/*
 * Turns the display fields behind the trend chart's series into timed samples on each chart-timer
 * tick. The constructor resolves each series' source field once. Each tick reads those fields'
 * tags, parses them with the regional number format, and hands the sample to the sink.
 */
#include "app/chart_feed.h"

#include "platform/number_readers.h"

namespace qcx::app {

ChartFeed::ChartFeed(const model::FieldModel& fields, const platform::NumberFormat& numbers,
                     const platform::Clock& clock, std::function<bool()> connected,
                     model::TrendSink& sink)
    : fields_(fields), numbers_(numbers), clock_(clock), connected_(std::move(connected)),
      sink_(sink) {
    for (size_t i = 0; i < sources_.size(); ++i) {
        sources_[i] = fields.id(model::kChartSeries[i].source);
    }
}

void ChartFeed::timer_ChartRun_Tick() {
    model::TrendSample sample;
    sample.steadyMs = clock_.steadyMs();
    // While not connected the values stay at their defaults, but the sample still goes out with
    // its time, so the chart keeps moving.
    if (connected_()) {
        for (size_t i = 0; i < sources_.size(); ++i) {
            sample.values[i] =
                platform::parseRegionalDouble(fields_.get(sources_[i]).tag, numbers_);
        }
    }
    sink_.addTrendSample(sample);
}

} // namespace qcx::app
