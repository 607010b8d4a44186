#pragma once

#include "model/field.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qcx::model {

// One curve of the trend chart: its name and unit as the legend shows them, the display field
// whose stored value it samples, and its colour.
struct ChartSeries {
    std::string_view name;
    std::string_view unit;
    std::string_view source;
    Color color;
};

inline constexpr std::array kChartSeries{
    ChartSeries{"Output Current", "A", "label_PAR_QCX_CURRENT_ACT_AVG", {0, 90, 200}},
    ChartSeries{"Output Voltage", "V", "label_PAR_QCX_VOLTAGE_ACT_AVG", {200, 100, 0}},
    ChartSeries{"Device Temperature", "°C", "label_MoniBasePlateTemp1", {190, 0, 40}},
};

// One point of the trend chart: a value of each of its series (kChartSeries), missing
// while it is unknown.
struct TrendSample {
    static constexpr size_t kSeries = kChartSeries.size();
    int64_t steadyMs = 0;
    std::array<std::optional<double>, kSeries> values;
};

// Receives the chart's samples; called on the core thread.
class TrendSink {
public:
    virtual ~TrendSink() = default;
    virtual void addTrendSample(const TrendSample& sample) = 0;
};

// The page that shows the chart below its groups.
inline constexpr std::string_view kChartPage = "tabPage_Monitor";

} // namespace qcx::model
