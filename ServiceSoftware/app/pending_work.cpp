/*
 * Ties each kind of pending request to the unit it was asked for. bindNewRequests stores the
 * current unit in a kind's slot the first time its request is seen waiting, and frees the slot
 * once the request is gone. connected() binds first, then drops every bound request whose unit
 * differs or is not known, and only then records the new unit. A drop clears the request and
 * reports why to the status field, the debug output and the front end.
 */
#include "app/pending_work.h"

namespace qcx::app {

namespace {

constexpr std::array<std::string_view, 4> kWorkNames = {"Read Config", "Write Config", "Reset",
                                                        "Firmware Update"};

} // namespace

PendingWorkGuard::PendingWorkGuard(PendingWorkContext context) : parts_(std::move(context)) {}

// Three kinds are flags among the service requests; the firmware update's state lives in the
// bootloader.
bool PendingWorkGuard::waiting(Kind kind) const {
    switch (kind) {
    case Kind::ReadConfig:
        return parts_.requests.gbButton_ReadConfig_Clicked;
    case Kind::WriteConfig:
        return parts_.requests.gbButton_WriteConfig_Clicked;
    case Kind::Reset:
        return parts_.requests.gbButton_Reset;
    case Kind::FirmwareUpdate:
        return parts_.bootloader.updateWaiting();
    }
    return false;
}

void PendingWorkGuard::bindNewRequests() {
    // While disconnected, requests take the last unit; before any known unit has connected, that
    // identity is empty, so such requests are dropped at the next connection.
    const UnitIdentity& unit = connected_ ? *connected_ : lastUnit_;
    for (size_t k = 0; k < kKinds; ++k) {
        Pending& p = pending_[k];
        if (!waiting(static_cast<Kind>(k))) {
            p.bound = false;
        } else if (!p.bound) {
            p.bound = true;
            // The unit is set only on first sight, so a later connection change cannot rebind a
            // request already waiting.
            p.unit = unit;
        }
    }
}

void PendingWorkGuard::connectionLost() {
    bindNewRequests();
    // Binding comes before the reset, so requests raised on the connection that just ended keep
    // its unit.
    connected_.reset();
}

void PendingWorkGuard::connected(const UnitIdentity& unit) {
    // Requests raised while no device was connected belong to the last unit.
    bindNewRequests();
    for (size_t k = 0; k < kKinds; ++k) {
        const Pending& p = pending_[k];
        // A request without a known unit never matches: even when an unidentified device connects
        // again, it is dropped.
        if (p.bound && !(p.unit.known() && p.unit == unit)) {
            drop(static_cast<Kind>(k), unit);
        }
    }
    connected_ = unit;
    // An unidentified device does not replace the last known unit, so requests raised while it is
    // connected still belong to that unit.
    if (unit.known()) {
        lastUnit_ = unit;
    }
}

void PendingWorkGuard::drop(Kind kind, const UnitIdentity& connectedUnit) {
    Pending& p = pending_[index(kind)];
    std::string why;
    // The reasons are tried in this order: the request's own unit unknown, then the connected unit
    // unknown, else a different serial.
    if (!p.unit.known()) {
        why = "no device was known when it was requested";
    } else if (!connectedUnit.known()) {
        why = "a device that could not be identified was connected";
    } else {
        why = "another device (serial " + connectedUnit.serialNumber + ") was connected";
    }
    const std::string line = "Pending " + std::string(kWorkNames[index(kind)]) + " dropped: " + why;
    switch (kind) {
    case Kind::ReadConfig:
        parts_.requests.gbButton_ReadConfig_Clicked = false;
        break;
    case Kind::WriteConfig:
        parts_.requests.gbButton_WriteConfig_Clicked = false;
        // Dropping a write also discards the entries it would have written.
        parts_.requests.writeEntries.reset();
        break;
    case Kind::Reset:
        parts_.requests.gbButton_Reset = false;
        break;
    case Kind::FirmwareUpdate: {
        // A remote client polls the update's status until it ends: it ends as a failed one.
        firmware::Bootloader& b = parts_.bootloader;
        b.gbButton_Bootloader = false;
        b.BootloaderSeSoTcpStatus = firmware::BootloaderSeSoTcpStatuses::Error;
        b.BootloaderSeSoTcpErrorText = "Firmware Update Error\n" + line;
        break;
    }
    }
    p.bound = false;
    // Counted per kind and over every kind.
    ++p.drops;
    p.dropLine = line;
    ++drops_;
    lastDrop_ = line;
    parts_.fields.setText(parts_.status, line);
    parts_.debug(line);
    parts_.toFrontEnd.notice(line);
}

} // namespace qcx::app
