#pragma once

#include "model/field_model.h"
#include "platform/clock.h"
#include "platform/number_format.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace qcx::app {

// One point of the trend chart: output current [A], output voltage [V] and device
// temperature [°C]; a value is missing while it is unknown.
struct TrendSample {
    static constexpr size_t kSeries = 3;
    int64_t steadyMs = 0;
    std::array<std::optional<double>, kSeries> values;
};

// Receives the chart's samples; called on the core thread.
class TrendSink {
public:
    virtual ~TrendSink() = default;
    virtual void addTrendSample(const TrendSample& sample) = 0;
};

// On every tick of the chart timer, samples the stored values of the three display fields the
// trend chart shows. It reads the fields, never the device.
class ChartFeed {
public:
    // `connected` tells whether the stored values are live; while not, the sample has gaps.
    ChartFeed(const model::FieldModel& fields, const platform::NumberFormat& numbers,
              const platform::Clock& clock, std::function<bool()> connected, TrendSink& sink);

    void timer_ChartRun_Tick();

private:
    const model::FieldModel& fields_;
    const platform::NumberFormat& numbers_;
    const platform::Clock& clock_;
    std::function<bool()> connected_;
    TrendSink& sink_;
    std::array<model::FieldId, TrendSample::kSeries> sources_;
};

} // namespace qcx::app
