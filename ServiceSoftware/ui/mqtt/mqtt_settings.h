#pragma once

#include <cstdint>
#include <string>

namespace qcx::ui {

// How the station reaches its message broker and what it may do there.
struct MqttSettings {
    std::string host;
    uint16_t port = 1883;
    std::string id; // the station's name, one topic level: qcx/ID/...
    std::string user;
    std::string password; // never printed
    bool commands = false;
    int intervalMs = 100;       // the monitor values are looked at this often
    std::string programVersion; // as the state message reports it
};

// The host name as a topic level: every character that is no letter, digit, '-', '_' or '.'
// becomes '_'; "station" when there is none.
std::string defaultStationName();

} // namespace qcx::ui
