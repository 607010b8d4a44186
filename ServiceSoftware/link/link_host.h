#pragma once

#include "model/field.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qcx::link {

// Where a failed exchange is reported. Every layer that runs transactions reports through it.
class CommReporter {
public:
    virtual ~CommReporter() = default;
    // Appends one line to the debug output while debug output is switched on.
    virtual void DebugMsg(std::string_view text) = 0;
    // The one communication-error handler: marks the connection lost and closes the link.
    virtual void CommError() = 0;
};

// Operator switches that the links and the transactions read when they act.
enum class LinkSwitch : uint8_t {
    ServiceComDisabled, // service functions off: no identification, queries on the control channel
    AddressSettingEnabled, // the USB link enters the address-setting mode instead of identifying
};

// Operator entries that a link reads when it connects.
enum class LinkEntry : uint8_t {
    EthernetAddress, // the Ethernet address in use (host, host:port or [v6]:port)
    InitialSpeed,    // USB line speed at which the device starts, bit/s
    HighSpeed,       // USB line speed after identification, bit/s
};

// What a link needs from the application that owns it: the connection display, the operator's
// switches and entries, the service cycle's timer and the steps that follow a connection.
class LinkHost : public CommReporter {
public:
    // The connection display: its status text and its lamp colour.
    virtual void showStatus(std::string_view text) = 0;
    // Why the last connection attempt failed, in words the user can act on, shown beside the
    // status text (which stays as it is).
    virtual void showReason(std::string_view text) = 0;
    virtual void showLamp(model::Color color) = 0;
    virtual bool switchOn(LinkSwitch which) const = 0;
    virtual std::string entryText(LinkEntry which) const = 0;
    // The firmware version and build number of the identified device, as display texts.
    virtual void showFirmwareVersion(std::string_view version, std::string_view build) = 0;
    // Interval of the next tick of the service cycle timer.
    virtual void setCycleInterval(uint32_t ms) = 0;
    // Post-connection initialisation, run once a compatible device is identified.
    virtual void initialise_service() = 0;
    // One step of the address-setting mode: sends the address broadcast when asked for.
    virtual void SetAddressFeature() = 0;
    // An internal error the operator must see.
    virtual void internalError(std::string_view text) = 0;
};

} // namespace qcx::link
