#pragma once

#include "model/chart_series.h"
#include "model/field_model.h"
#include "platform/clock.h"
#include "platform/number_format.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace qcx::app {

// On every tick of the chart timer, samples the stored values of the display fields the trend
// chart's series come from. It reads the fields, never the device.
class ChartFeed {
public:
    // `connected` tells whether the stored values are live; while not, the sample has gaps.
    ChartFeed(const model::FieldModel& fields, const platform::NumberFormat& numbers,
              const platform::Clock& clock, std::function<bool()> connected,
              model::TrendSink& sink);

    void timer_ChartRun_Tick();

private:
    const model::FieldModel& fields_;
    const platform::NumberFormat& numbers_;
    const platform::Clock& clock_;
    std::function<bool()> connected_;
    model::TrendSink& sink_;
    std::array<model::FieldId, model::TrendSample::kSeries> sources_;
};

} // namespace qcx::app
