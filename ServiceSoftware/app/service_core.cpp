#include "app/service_core.h"

#include "link/identification.h"

namespace qcx::app {

ServiceCore::ServiceCore(platform::Clock& clock_, model::OperatorInterface& operatorUi_,
                         std::string programPath_, platform::NameLookup nameLookup,
                         const link::UsbDriverSettings& usbDriver_)
    : clock(clock_), operatorUi(operatorUi_), programPath(std::move(programPath_)),
      numberFormat(platform::NumberFormat::fromLocale()), loop(clock_),
      usbDriver(link::makeUsbDriver(usbDriver_, usbDiagnostics)),
      eth(conn, rx, tx, clock_, *this, std::move(nameLookup)),
      usb(conn, rx, tx, clock_, random, numberFormat, linkOptions, *this, *usbDriver.calls,
          usbDriver.waiter),
      tx(conn, rx, usb, eth, *this, [this](int64_t ms) { clock.sleepMs(ms); }),
      commands(tx, rx, *this, fields, operatorUi_), limitStore(operatorUi_),
      binding({fields, limitStore, commands, tx, rx, *this, conn, numberFormat}),
      iniConfig(fields, operatorUi_, binding, numberFormat, *this),
      settingsDump(fields, numberFormat, operatorUi_, link::kIdentificationText,
                   [this] {
                       binding.PAR_Config(params::PassMode::PassFrameOnly);
                       binding.PAR_Config(params::PassMode::SettingsDump);
                   }),
      monitorLogger(fields, clock_, numberFormat, operatorUi_,
                    [this] { binding.PAR_Config(params::PassMode::LogMonitor); }),
      singleSettingDownload(
          fields, operatorUi_, [this](std::string_view payload) { return controlQuery(payload); },
          [this] { CommError(); }),
      backup(iniConfig, conn, fields, operatorUi_, *this, clock_),
      deviceStatus(fields, commands, conn), controlTools(tx, rx, *this, fields, numberFormat),
      bootloader({tx, rx, fields, operatorUi_, *this, [this](uint32_t ms) { setCycleInterval(ms); },
                  [this] { return static_cast<uint32_t>(usb.FTDI_GetTimeToWaitForUSB()); },
                  [this] { backup.beforeUpdate(); }}),
      firmwareFile(fields, operatorUi_),
      remoteContext(fields, binding, requests, conn, iniConfig, controlTools, bootloader),
      remoteServer(remoteContext, remoteOptions) {
    // The first transaction number is the generator's first value, drawn before any seed.
    tx.communicationSequenceNumber = static_cast<uint16_t>(random.next());
    timer_com.setHandler([this] { CommunicationManagement(); });
    loop.addTimer(timer_com);
    timer_SaveMoniData.setHandler([this] { monitorLogger.CSV_SaveMonitorData_Run(); });
    binding.setSettingsDumpSink(&settingsDump);
    binding.setMonitorLogSink(&monitorLogger);
    controlTools.Send_zrpar_FileString = [this] { singleSettingDownload.Send_zrpar_FileString(); };
    // The logger and the chart go on sampling while a message box waits for the operator.
    timer_SaveMoniData.setRunsDuringDialogs(true);
    timer_ChartRun.setRunsDuringDialogs(true);
    loop.addTimer(timer_SaveMoniData);
    loop.addTimer(timer_ChartRun);
}

std::optional<std::string> ServiceCore::controlQuery(std::string_view payload) {
    // Every answer carries at least its one verdict character.
    if (tx.Control_Query(0, static_cast<uint32_t>(payload.size()),
                         reinterpret_cast<const uint8_t*>(payload.data()), 1)) {
        return std::nullopt;
    }
    return std::string(rx.USB_FrameData, rx.USB_FrameLength);
}

std::string ServiceCore::programFileName() const {
    auto slash = programPath.find_last_of('/');
    return slash == std::string::npos ? programPath : programPath.substr(slash + 1);
}

std::string ServiceCore::programFolder() const {
    auto slash = programPath.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : programPath.substr(0, slash);
}

void ServiceCore::DebugMsg(std::string_view text) {
    if (!fields.get(ids.debugOutputEnabled).checked) {
        return;
    }
    std::string line(text);
    line += "\r\n";
    fields.appendText(ids.debugText, line);
}

bool ServiceCore::switchOn(link::LinkSwitch which) const {
    switch (which) {
    case link::LinkSwitch::ServiceComDisabled:
        return fields.get(ids.serviceComDisabled).checked;
    case link::LinkSwitch::AddressSettingEnabled:
        return fields.get(ids.addressSettingEnabled).checked;
    }
    return false;
}

std::string ServiceCore::entryText(link::LinkEntry which) const {
    switch (which) {
    case link::LinkEntry::EthernetAddress:
        return fields.get(ids.ethernetAddressInUse).text;
    case link::LinkEntry::InitialSpeed:
        return fields.get(ids.initialSpeed).text;
    case link::LinkEntry::HighSpeed:
        return fields.get(ids.highSpeed).text;
    }
    return {};
}

void ServiceCore::showFirmwareVersion(std::string_view version, std::string_view build) {
    fields.setText(ids.firmwareVersion, version);
    fields.setTag(ids.firmwareVersion, version);
    fields.setText(ids.firmwareBuild, build);
    fields.setTag(ids.firmwareBuild, build);
}

void ServiceCore::internalError(std::string_view text) {
    operatorUi.messageBox("QCX Service Software", text, model::MessageIcon::Error);
}

void ServiceCore::CommError() {
    if (!conn.FTDI_Connected) {
        return; // already reported in this cycle
    }
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    conn.FTDI_Connected = false;
    if (conn.SeSoTCP_ResetIsPending) {
        return; // the device is restarting; the link managers resume the connection
    }
    showStatus("Communication error with Device");
    showLamp(model::colors::Red);
    if (conn.ConETH) {
        eth.ETH_CommError();
    } else {
        usb.FTDI_CommError();
    }
    timer_com.setInterval(static_cast<uint32_t>(usb.FTDI_GetTimeToWaitForUSB()));
    timer_com.start();
}

void ServiceCore::initialise_service() {
    showLamp(model::colors::Lime);
    showStatus("Connected");
    binding.PAR_Config(params::PassMode::ReadLimits);
    binding.PAR_Config(params::PassMode::ReadAll);
    commands.UpdateUniqueId();
    fields.setEnabled(ids.exportConfig, true);
    fields.setEnabled(ids.createDump, true);
    conn.SeSoTCP_ResetIsPending = false;
}

} // namespace qcx::app
