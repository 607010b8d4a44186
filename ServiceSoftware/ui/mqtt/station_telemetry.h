#pragma once

#include "model/field_model.h"
#include "model/setting_search.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qcx::ui {

// What the broker is told of the station, taken from the field model on the core thread: the
// retained state and the monitor values, each as a JSON text. A value the device has not given
// since the connection was lost is never reported as a reading: the monitor message says it is
// stale and repeats the last live values with the time they were read.
class StationTelemetry {
public:
    static constexpr int kVersion = 1;

    StationTelemetry(const model::FieldModel& fields, const model::RemoteNames& remoteNames,
                     std::string programVersion);

    // The state message as the fields are now, online or not.
    std::string state(bool online) const;

    struct Sample {
        std::string json;
        bool changed = false; // other values, or live turned stale or back, since the last one
    };
    // The monitor message as the fields are now, `now` being the time of a live reading.
    Sample monitor(std::chrono::system_clock::time_point now);

private:
    const model::FieldModel& fields_;
    std::string programVersion_;
    std::vector<std::pair<std::string, model::FieldId>> monitor_; // remote name, field; by name
    std::optional<model::FieldId> deviceStatus_;
    std::optional<model::FieldId> firmwareVersion_;
    std::optional<model::FieldId> serialNumber_;
    std::optional<model::FieldId> uniqueId_;
    std::optional<model::FieldId> lamp_;

    std::vector<std::pair<std::string, std::string>> lastValues_; // the last live ones
    std::string readingTime_;                                     // of lastValues_
    bool lastStale_ = true;
    bool sampled_ = false;
};

// `text` as a JSON string, quotes included.
std::string jsonString(std::string_view text);

} // namespace qcx::ui
