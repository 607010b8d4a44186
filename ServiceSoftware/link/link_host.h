#pragma once

#include "ui/fields/operator_interface.h"

#include <cstdint>
#include <string_view>

namespace qcx::link {

// What the link layer needs from the application that owns it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Appends one line to the debug output while debug output is switched on.
    virtual void DebugMsg(std::string_view text) = 0;
    // The one communication-error handler.
    virtual void CommError() = 0;
    // Post-connection initialisation, run once a compatible device is identified.
    virtual void initialise_service() = 0;
    // Interval of the next tick of the service cycle timer.
    virtual void setCycleInterval(uint32_t ms) = 0;
    virtual void messageBox(std::string_view caption, std::string_view text,
                            ui::MessageIcon icon) = 0;
};

} // namespace qcx::link
