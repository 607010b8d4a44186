#include "app/connection_supervisor.h"

#include "platform/number_readers.h"

#include <algorithm>

namespace qcx::app {

ConnectionSupervisor::ConnectionSupervisor(ConnectionContext context, std::string programFileName)
    : c_(context), programFileName_(std::move(programFileName)) {}

void ConnectionSupervisor::DebugMsg(std::string_view text) {
    if (!c_.fields.get(c_.ids.debugOutputEnabled).checked) {
        return;
    }
    std::string line(text);
    line += "\r\n";
    c_.fields.appendText(c_.ids.debugText, line);
}

void ConnectionSupervisor::showStatus(std::string_view text) {
    c_.fields.setText(c_.ids.status, text);
}

void ConnectionSupervisor::showLamp(model::Color color) {
    c_.fields.setBackColor(c_.ids.lamp, color);
}

bool ConnectionSupervisor::switchOn(link::LinkSwitch which) const {
    switch (which) {
    case link::LinkSwitch::ServiceComDisabled:
        return c_.fields.get(c_.ids.serviceComDisabled).checked;
    case link::LinkSwitch::AddressSettingEnabled:
        return c_.fields.get(c_.ids.addressSettingEnabled).checked;
    }
    return false;
}

std::string ConnectionSupervisor::entryText(link::LinkEntry which) const {
    switch (which) {
    case link::LinkEntry::EthernetAddress:
        return c_.fields.get(c_.ids.ethernetAddressInUse).text;
    case link::LinkEntry::InitialSpeed:
        return c_.fields.get(c_.ids.initialSpeed).text;
    case link::LinkEntry::HighSpeed:
        return c_.fields.get(c_.ids.highSpeed).text;
    }
    return {};
}

void ConnectionSupervisor::showFirmwareVersion(std::string_view version, std::string_view build) {
    c_.fields.setText(c_.ids.firmwareVersion, version);
    c_.fields.setTag(c_.ids.firmwareVersion, version);
    c_.fields.setText(c_.ids.firmwareBuild, build);
    c_.fields.setTag(c_.ids.firmwareBuild, build);
}

void ConnectionSupervisor::internalError(std::string_view text) {
    c_.operatorUi.messageBox("QCX Service Software", text, model::MessageIcon::Error);
}

void ConnectionSupervisor::CommError() {
    link::ConnectionState& conn = c_.conn;
    if (!conn.FTDI_Connected) {
        return; // already reported in this cycle
    }
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    conn.FTDI_Connected = false;
    c_.fields.setDeviceLive(false);
    c_.pendingWork.connectionLost();
    if (conn.SeSoTCP_ResetIsPending) {
        return; // the device is restarting; the link managers resume the connection
    }
    showStatus("Communication error with Device");
    showLamp(model::colors::Red);
    if (conn.ConETH) {
        c_.eth.ETH_CommError();
    } else {
        c_.usb.FTDI_CommError();
    }
    c_.timer_com.setInterval(static_cast<uint32_t>(c_.usb.FTDI_GetTimeToWaitForUSB()));
    c_.timer_com.start();
}

void ConnectionSupervisor::initialise_service() {
    c_.fields.setDeviceLive(true); // the values read from here on are fresh
    showLamp(model::colors::Lime);
    showStatus("Connected");
    c_.binding.PAR_Config(params::PassMode::ReadLimits);
    c_.binding.PAR_Config(params::PassMode::ReadAll);
    c_.commands.UpdateUniqueId();
    c_.fields.setEnabled(c_.ids.exportConfig, true);
    c_.fields.setEnabled(c_.ids.createDump, true);
    c_.conn.SeSoTCP_ResetIsPending = false;
    if (c_.conn.gbServiceComOK) {
        // Every read above succeeded, so both values are this unit's own.
        c_.pendingWork.connected(
            {c_.fields.get(c_.ids.uniqueId).tag, c_.fields.get(c_.ids.serialNumber).tag});
    }
}

void ConnectionSupervisor::ChangeServiceCommunication() {
    model::FieldModel& fields = c_.fields;
    const CoreFields& ids = c_.ids;
    link::ConnectionState& conn = c_.conn;
    c_.timer_com.stop();
    // A whole number; anything else, group separators included, is no address and gives 0.
    const int32_t address =
        platform::parsePlainInteger<int32_t>(fields.get(ids.deviceAddressEntry).text).value_or(0);
    conn.ServiceSWAddress = std::clamp(address, 0, 255);
    conn.FTDI_Connected = false;
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    c_.fields.setDeviceLive(false);
    c_.pendingWork.connectionLost();
    showLamp(model::colors::Red);
    if (conn.ConETH) {
        c_.eth.ETH_CommError();
    } else {
        c_.usb.FTDI_CommError();
    }
    c_.timer_com.setInterval(500);
    const std::string addressText = std::to_string(conn.ServiceSWAddress);
    fields.setText(ids.deviceAddressInUse, addressText);
    const std::string link = fields.get(ids.connectionChoice).text;
    fields.setText(ids.connectionInUse, link);
    conn.ConETH = link == "Ethernet";
    fields.setText(ids.ethernetAddressInUse, fields.get(ids.ethernetAddressEntry).text);

    std::string arguments = programFileName_;
    if (conn.ConETH) {
        arguments += " /IP " + fields.get(ids.ethernetAddressInUse).text;
    }
    if (conn.ServiceSWAddress != 0) {
        arguments += " /DevAddr " + addressText;
    }
    fields.setText(ids.applicationArguments, arguments);
    c_.timer_com.start();
    showStatus(conn.ConETH ? "Connecting Ehernet: ..." : "Scanning USB: ...");
    ChangeSoftwareTitle();
}

void ConnectionSupervisor::ChangeSoftwareTitle() {
    const link::ConnectionState& conn = c_.conn;
    std::string title = ServiceSWName;
    title += "          V ";
    title += QCX_VERSION; // the build's version
    const bool withAddress = conn.ServiceSWAddress != 0;
    const std::string& addressText = c_.fields.get(c_.ids.deviceAddressInUse).text;
    if (conn.ConETH) {
        title += "          Ethernet:   " + c_.fields.get(c_.ids.ethernetAddressInUse).text;
        if (withAddress) {
            title += "   #" + addressText;
        }
    } else if (withAddress) {
        title += "          USB:   #" + addressText;
    }
    c_.fields.setText(c_.ids.window, title);
}

} // namespace qcx::app
