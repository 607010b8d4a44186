#pragma once

#include "firmware/bootloader.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "params/service_requests.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qcx::app {

// Which unit a device is: its unique id and serial number as read when it connected.
struct UnitIdentity {
    std::string uniqueId;
    std::string serialNumber;

    bool known() const { return !uniqueId.empty() && !serialNumber.empty(); }
    friend bool operator==(const UnitIdentity&, const UnitIdentity&) = default;
};

// The kinds of work that may wait for a device.
enum class PendingKind : size_t { ReadConfig, WriteConfig, Reset, FirmwareUpdate };

// What the guard of pending work works with.
struct PendingWorkContext {
    model::FieldModel& fields;
    model::CoreToFrontEnd& toFrontEnd;
    params::ServiceRequests& requests;
    firmware::Bootloader& bootloader;
    model::FieldId status;
    std::function<void(std::string_view)> debug; // a line of the debug output
};

// Binds every pending request (Read Config, Write Config, Reset, firmware update) to the unit it
// was made for: the unit connected when it was made, else the last unit connected. When a
// connection comes up, a request made for another unit, or for none known, is dropped with a
// status line, a debug line and a notice, so that a test station that swaps units never
// writes one unit's values into the next, nor resets it. A request for the unit that comes
// back is carried out as before.
class PendingWorkGuard {
public:
    explicit PendingWorkGuard(PendingWorkContext context);

    // The connection is gone (a communication error, or new connection settings).
    void connectionLost();
    // A connection came up and identified `unit`; call it before any pending work runs.
    void connected(const UnitIdentity& unit);
    // Whether connected() was told of the connection that is up now.
    bool connectionSeen() const { return connected_.has_value(); }
    // Binds the requests raised since the last look to the unit they were made for; call it
    // before and after each cycle's own work, so that no request escapes unbound.
    void bindNewRequests();

    // The unit of the connection that is up, or the last one connected.
    const UnitIdentity& lastUnit() const { return lastUnit_; }
    // How many requests of this kind were dropped so far, and the line that said why the
    // last one was.
    uint64_t drops(PendingKind kind) const { return pending_[index(kind)].drops; }
    const std::string& lastDrop(PendingKind kind) const { return pending_[index(kind)].dropLine; }
    // The same over every kind.
    uint64_t drops() const { return drops_; }
    const std::string& lastDrop() const { return lastDrop_; }

private:
    using Kind = PendingKind;
    static constexpr size_t kKinds = 4;
    static constexpr size_t index(Kind kind) { return static_cast<size_t>(kind); }
    struct Pending {
        bool bound = false;
        UnitIdentity unit; // meaningful while bound
        uint64_t drops = 0;
        std::string dropLine;
    };

    bool waiting(Kind kind) const;
    void drop(Kind kind, const UnitIdentity& connectedUnit);

    PendingWorkContext parts_;
    std::array<Pending, kKinds> pending_{};
    std::optional<UnitIdentity> connected_; // the unit of the connection that is up
    UnitIdentity lastUnit_;
    uint64_t drops_ = 0;
    std::string lastDrop_;
};

} // namespace qcx::app
