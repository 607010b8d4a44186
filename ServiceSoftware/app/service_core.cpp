#include "app/service_core.h"

#include "link/identification.h"

namespace qcx::app {

ServiceCore::ServiceCore(platform::Clock& clock_, model::OperatorInterface& operatorUi_,
                         std::string programPath_, platform::NameLookup nameLookup,
                         const link::UsbDriverSettings& usbDriver_)
    : clock(clock_), operatorUi(operatorUi_), programPath(std::move(programPath_)),
      numberFormat(platform::NumberFormat::fromLocale()), loop(clock_),
      supervisor({fields, ids, conn, operatorUi_, timer_com, eth, usb, binding, commands},
                 programFileName()),
      usbDriver(link::makeUsbDriver(usbDriver_, usbDiagnostics)),
      eth(conn, rx, tx, clock_, supervisor, std::move(nameLookup)),
      usb(conn, rx, tx, clock_, random, numberFormat, linkOptions, supervisor, *usbDriver.calls,
          usbDriver.waiter),
      tx(conn, rx, usb, eth, supervisor, [this](int64_t ms) { clock.sleepMs(ms); }),
      commands(tx, rx, supervisor, fields, operatorUi_), limitStore(operatorUi_),
      settingsDump(fields, numberFormat, operatorUi_, link::kIdentificationText,
                   [this] {
                       binding.PAR_Config(params::PassMode::PassFrameOnly);
                       binding.PAR_Config(params::PassMode::SettingsDump);
                   }),
      monitorLogger(fields, clock_, numberFormat, operatorUi_,
                    [this] { binding.PAR_Config(params::PassMode::LogMonitor); }),
      binding({fields, limitStore, commands, tx, rx, supervisor, conn, numberFormat, &monitorLogger,
               &settingsDump}),
      iniConfig(fields, operatorUi_, binding, numberFormat, supervisor),
      singleSettingDownload(
          fields, operatorUi_, [this](std::string_view payload) { return controlQuery(payload); },
          [this] { supervisor.CommError(); }),
      backup(iniConfig, conn, fields, operatorUi_, supervisor, clock_),
      deviceStatus(fields, commands, conn),
      controlTools(tx, rx, supervisor, fields, numberFormat,
                   [this] { singleSettingDownload.Send_zrpar_FileString(); }),
      bootloader({tx, rx, fields, operatorUi_, supervisor,
                  [this](uint32_t ms) { supervisor.setCycleInterval(ms); },
                  [this] { return static_cast<uint32_t>(usb.FTDI_GetTimeToWaitForUSB()); },
                  [this] { backup.beforeUpdate(); }}),
      firmwareFile(fields, operatorUi_),
      remoteContext(fields, binding, requests, conn, iniConfig, controlTools, bootloader),
      remoteServer(remoteContext, remoteOptions),
      cycle({fields, ids, conn, requests, operatorUi_, supervisor, timer_com, eth, usb, tx, binding,
             commands, bootloader, controlTools, deviceStatus, remoteServer, readings, hints}) {
    // The first transaction number is the generator's first value, drawn before any seed.
    tx.communicationSequenceNumber = static_cast<uint16_t>(random.next());
    timer_com.setHandler([this] { cycle.CommunicationManagement(); });
    loop.addTimer(timer_com);
    timer_SaveMoniData.setHandler([this] { monitorLogger.CSV_SaveMonitorData_Run(); });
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

} // namespace qcx::app
