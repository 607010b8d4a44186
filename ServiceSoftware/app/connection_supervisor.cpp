/*
 * Implements the link host the Ethernet and USB links report to. It turns their events into field
 * changes, status and lamp updates, and front-end messages. CommError and
 * ChangeServiceCommunication clear the connection flags, mark the field values stale, drop pending
 * work and restart the cycle timer. initialise_service runs once connected: it reads limits and
 * values and hands the unit's identity to the pending-work guard. reasonShown_ keeps one
 * connection problem from reaching the front end twice in a row.
 */
#include "app/connection_supervisor.h"

#include "platform/number_readers.h"

#include <algorithm>

namespace qcx::app {

ConnectionSupervisor::ConnectionSupervisor(ConnectionContext context, std::string programFileName)
    : parts_(context), programFileName_(std::move(programFileName)) {}

void ConnectionSupervisor::DebugMsg(std::string_view text) {
    // While the debug checkbox is clear, lines are dropped, not kept for later.
    if (!parts_.fields.get(parts_.ids.debugOutputEnabled).checked) {
        return;
    }
    std::string line(text);
    line += "\r\n";
    parts_.fields.appendText(parts_.ids.debugText, line);
}

void ConnectionSupervisor::showStatus(std::string_view text) {
    parts_.fields.setText(parts_.ids.status, text);
    parts_.tap.note(text);
}

void ConnectionSupervisor::showReason(std::string_view text) {
    // A repeated reason is not sent again until initialise_service or ChangeServiceCommunication
    // clears reasonShown_.
    if (text == reasonShown_) {
        return;
    }
    reasonShown_ = text;
    parts_.toFrontEnd.connectionProblem(text);
}

void ConnectionSupervisor::showLamp(model::Color color) {
    parts_.fields.setBackColor(parts_.ids.lamp, color);
}

bool ConnectionSupervisor::switchOn(link::LinkSwitch which) const {
    switch (which) {
    case link::LinkSwitch::ServiceComDisabled:
        return parts_.fields.get(parts_.ids.serviceComDisabled).checked;
    case link::LinkSwitch::AddressSettingEnabled:
        return parts_.fields.get(parts_.ids.addressSettingEnabled).checked;
    }
    // Reached only by a value outside the two listed switches.
    return false;
}

std::string ConnectionSupervisor::entryText(link::LinkEntry which) const {
    switch (which) {
    case link::LinkEntry::EthernetAddress:
        return parts_.fields.get(parts_.ids.ethernetAddressInUse).text;
    case link::LinkEntry::InitialSpeed:
        return parts_.fields.get(parts_.ids.initialSpeed).text;
    case link::LinkEntry::HighSpeed:
        return parts_.fields.get(parts_.ids.highSpeed).text;
    }
    return {};
}

void ConnectionSupervisor::showFirmwareVersion(std::string_view version, std::string_view build) {
    parts_.fields.setText(parts_.ids.firmwareVersion, version);
    parts_.fields.setTag(parts_.ids.firmwareVersion, version);
    parts_.fields.setText(parts_.ids.firmwareBuild, build);
    parts_.fields.setTag(parts_.ids.firmwareBuild, build);
}

void ConnectionSupervisor::internalError(std::string_view text) {
    parts_.toFrontEnd.messageBox("QCX Service Software", text, model::MessageIcon::Error);
}

void ConnectionSupervisor::CommError() {
    link::ConnectionState& conn = parts_.conn;
    // FTDI_Connected guards the handler, so a second error before the next connection returns here
    // without resetting anything.
    if (!conn.FTDI_Connected) {
        return; // already reported in this cycle
    }
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    // All flags are cleared before the reset test below, so even during a pending device reset the
    // unit counts as disconnected and its values as stale.
    conn.FTDI_Connected = false;
    parts_.fields.setDeviceLive(false);
    parts_.pendingWork.connectionLost();
    if (conn.SeSoTCP_ResetIsPending) {
        return; // the device is restarting; the link managers resume the connection
    }
    showStatus("Communication error with Device");
    showLamp(model::colors::Red);
    if (conn.ConETH) {
        parts_.eth.ETH_CommError();
    } else {
        parts_.usb.FTDI_CommError();
    }
    // The retry interval comes from the USB link's wait time, whichever link is in use.
    parts_.timer_com.setInterval(static_cast<uint32_t>(parts_.usb.FTDI_GetTimeToWaitForUSB()));
    parts_.timer_com.start();
}

void ConnectionSupervisor::initialise_service() {
    parts_.fields.setDeviceLive(true); // the values read from here on are fresh
    showLamp(model::colors::Lime);
    showStatus("Connected");
    reasonShown_.clear(); // the same failure later is news again
    parts_.binding.PAR_Config(params::PassMode::ReadLimits);
    parts_.binding.PAR_Config(params::PassMode::ReadAll);
    parts_.commands.UpdateUniqueId();
    parts_.fields.setEnabled(parts_.ids.exportConfig, true);
    parts_.fields.setEnabled(parts_.ids.createDump, true);
    parts_.conn.SeSoTCP_ResetIsPending = false;
    if (parts_.conn.gbServiceComOK) {
        // Every read above succeeded, so both values are this unit's own.
        parts_.pendingWork.connected({parts_.fields.get(parts_.ids.uniqueId).tag,
                                      parts_.fields.get(parts_.ids.serialNumber).tag});
    }
}

void ConnectionSupervisor::ChangeServiceCommunication() {
    model::FieldModel& fields = parts_.fields;
    const CoreFields& ids = parts_.ids;
    link::ConnectionState& conn = parts_.conn;
    parts_.timer_com.stop();
    // A whole number; anything else, group separators included, is no address and gives 0.
    const int32_t address =
        platform::parsePlainInteger<int32_t>(fields.get(ids.deviceAddressEntry).text).value_or(0);
    conn.ServiceSWAddress = std::clamp(address, 0, 255);
    // Clearing reasonShown_ lets the first failure under the new settings reach the front end,
    // even when it reads like the last one.
    reasonShown_.clear();
    conn.FTDI_Connected = false;
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    parts_.fields.setDeviceLive(false);
    parts_.pendingWork.connectionLost();
    showLamp(model::colors::Red);
    // ConETH still names the link of the old settings here; it is set from the operator's choice
    // only further down.
    if (conn.ConETH) {
        parts_.eth.ETH_CommError();
    } else {
        parts_.usb.FTDI_CommError();
    }
    // The first attempt after a change waits a fixed 500 ms instead of the USB wait used after
    // errors.
    parts_.timer_com.setInterval(500);
    const std::string addressText = std::to_string(conn.ServiceSWAddress);
    fields.setText(ids.deviceAddressInUse, addressText);
    const std::string link = fields.get(ids.connectionChoice).text;
    fields.setText(ids.connectionInUse, link);
    // Any choice other than the exact text "Ethernet" selects USB.
    conn.ConETH = link == "Ethernet";
    fields.setText(ids.ethernetAddressInUse, fields.get(ids.ethernetAddressEntry).text);

    std::string arguments = programFileName_;
    if (conn.ConETH) {
        arguments += " /IP " + fields.get(ids.ethernetAddressInUse).text;
    }
    if (conn.ServiceSWAddress != 0) {
        // Address 0 leaves "/DevAddr" out; with Ethernet at host h and address 5, the line reads
        // "<program> /IP h /DevAddr 5".
        arguments += " /DevAddr " + addressText;
    }
    fields.setText(ids.applicationArguments, arguments);
    parts_.timer_com.start();
    showStatus(conn.ConETH ? "Connecting Ehernet: ..." : "Scanning USB: ...");
    ChangeSoftwareTitle();
}

void ConnectionSupervisor::ChangeSoftwareTitle() {
    const link::ConnectionState& conn = parts_.conn;
    std::string title = ServiceSWName;
    title += "          V ";
    title += QCX_VERSION; // the build's version
    const bool withAddress = conn.ServiceSWAddress != 0;
    const std::string& addressText = parts_.fields.get(parts_.ids.deviceAddressInUse).text;
    // For example, Ethernet at host h with address 0 gives "<name>          V <version>
    // Ethernet:   h".
    if (conn.ConETH) {
        title += "          Ethernet:   " + parts_.fields.get(parts_.ids.ethernetAddressInUse).text;
        if (withAddress) {
            title += "   #" + addressText;
        }
    } else if (withAddress) {
        title += "          USB:   #" + addressText;
    }
    parts_.fields.setText(parts_.ids.window, title);
}

} // namespace qcx::app
