#pragma once

#include "link/connection_state.h"
#include "model/field_model.h"
#include "platform/clock.h"

namespace qcx::app {

// Keeps the field model's reading time and its view of whether the device's readings are live
// up to date, so that the values read before a lost connection show as stale until read again.
// The connection handling says so the moment it connects or loses the device; this catches
// every other way the service connection ends.
class ReadingWatch {
public:
    ReadingWatch(model::FieldModel& fields, const link::ConnectionState& conn,
                 const platform::Clock& clock)
        : fields_(fields), conn_(conn), clock_(clock) {}

    void update();

private:
    model::FieldModel& fields_;
    const link::ConnectionState& conn_;
    const platform::Clock& clock_;
};

} // namespace qcx::app
