/*
 * Builds, from the field model, the two JSON texts the broker gets about the station. The
 * constructor resolves fields by their remote names once: every name starting with "Monitor." goes
 * into a list sorted by name, and a few single fields are kept apart. state formats the retained
 * state on demand and changes nothing. monitor also remembers the last live values, their reading
 * time and whether the previous sample was stale, so each answer depends on the call before it.
 */
#include "ui/mqtt/station_telemetry.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qcx::ui {

namespace {

constexpr std::string_view kMonitorPrefix = "Monitor.";

// Returns the id of the first field whose remote name matches exactly, or nullopt when none does.
std::optional<model::FieldId> fieldNamed(const model::FieldModel& fields,
                                         const model::RemoteNames& remoteNames,
                                         std::string_view remoteName) {
    for (const auto& [field, name] : remoteNames) {
        if (name == remoteName) {
            return fields.id(field);
        }
    }
    return std::nullopt;
}

// Formats a UTC time with milliseconds using the POSIX gmtime_r; for example 5123 ms since the
// epoch gives 5 s and the suffix .123Z, that is 1970-01-01T00:00:05.123Z.
std::string utcTime(std::chrono::system_clock::time_point t) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char full[48];
    std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(ms % 1000));
    return full;
}

} // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

StationTelemetry::StationTelemetry(const model::FieldModel& fields,
                                   const model::RemoteNames& remoteNames,
                                   std::string programVersion)
    : fields_(fields), programVersion_(std::move(programVersion)) {
    for (const auto& [field, name] : remoteNames) {
        if (name.starts_with(kMonitorPrefix)) {
            monitor_.emplace_back(name, fields.id(field));
        }
    }
    // Sorting by name gives the monitor values a fixed order, which the comparison with
    // lastValues_ in monitor relies on.
    std::sort(monitor_.begin(), monitor_.end());
    deviceStatus_ = fieldNamed(fields, remoteNames, "Device Status");
    firmwareVersion_ =
        fieldNamed(fields, remoteNames, "Monitor.Firmware and Hardware Versions.Firmware Version");
    serialNumber_ =
        fieldNamed(fields, remoteNames, "Monitor.Firmware and Hardware Versions.Serial Number");
    uniqueId_ = fieldNamed(fields, remoteNames, "Monitor.UniqueId");
    // The lamp is found by its own field name rather than a remote one; state reads its orange
    // colour as "connecting".
    lamp_ = fields.id("panel_connect");
}

std::string StationTelemetry::state(bool online) const {
    // A reading of the device only while it is live; null when there is none.
    auto reading = [&](std::optional<model::FieldId> id) {
        if (!id || !fields_.deviceLive()) {
            return std::string("null");
        }
        const model::Field& f = fields_.get(*id);
        // A stale field or an empty tag counts as no reading and comes out as JSON null.
        return f.stale || f.tag.empty() ? std::string("null") : jsonString(f.tag);
    };
    std::string connection = "disconnected";
    if (fields_.deviceLive()) {
        connection = "connected";
    } else if (lamp_ && fields_.get(*lamp_).backColor == model::colors::Orange) {
        connection = "connecting";
    }
    std::string json = "{\"version\":" + std::to_string(kVersion);
    json += ",\"online\":";
    json += online ? "true" : "false";
    // Once the program is gone nobody can say how the device is connected.
    json += ",\"connection\":" + (online ? jsonString(connection) : std::string("null"));
    // Unlike the readings, deviceStatus is taken from the field's text even when the device is not
    // live.
    json += ",\"deviceStatus\":" +
            (deviceStatus_ ? jsonString(fields_.get(*deviceStatus_).text) : std::string("null"));
    json += ",\"firmwareVersion\":" + reading(firmwareVersion_);
    json += ",\"serialNumber\":" + reading(serialNumber_);
    json += ",\"uniqueId\":" + reading(uniqueId_);
    json += ",\"programVersion\":" + jsonString(programVersion_);
    json += "}";
    return json;
}

StationTelemetry::Sample StationTelemetry::monitor(std::chrono::system_clock::time_point now) {
    const bool stale = !fields_.deviceLive();
    Sample sample;
    if (!stale) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& [name, id] : monitor_) {
            const model::Field& f = fields_.get(id);
            // A value not read again since the connection came back is left out.
            if (!f.stale && !f.tag.empty()) {
                values.emplace_back(name, f.tag);
            }
        }
        // changed is set on the first sample, on the way back from stale, or when any name or
        // value differs. For example, a field turning stale drops out of values, and that alone
        // counts as a change.
        sample.changed = values != lastValues_ || lastStale_ || !sampled_;
        if (sample.changed) {
            lastValues_ = std::move(values);
        }
        // The time moves on with every live sample even when the values are the same, so it tells
        // when they were last confirmed.
        readingTime_ = utcTime(now);
    } else {
        // While stale, only the turn from live to stale (or a first sample) is a change;
        // lastValues_ and readingTime_ are kept and repeated.
        sample.changed = !lastStale_ || !sampled_;
    }
    lastStale_ = stale;
    sampled_ = true;

    std::string json = "{\"version\":" + std::to_string(kVersion);
    json += ",\"stale\":";
    json += stale ? "true" : "false";
    // Before any live sample the time is null and values is empty.
    json += ",\"time\":" + (readingTime_.empty() ? std::string("null") : jsonString(readingTime_));
    json += ",\"values\":{";
    bool first = true;
    for (const auto& [name, value] : lastValues_) {
        json += first ? "" : ",";
        first = false;
        json += jsonString(name) + ":" + jsonString(value);
    }
    json += "}}";
    sample.json = std::move(json);
    return sample;
}

} // namespace qcx::ui
