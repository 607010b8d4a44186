/*
 * Builds the application object. The constructor creates every part, hands each one the references
 * and callbacks it uses, registers the three timers on the event loop and starts the trace. The
 * callbacks capture this, so one part reaches another only through the core. For example, the
 * binding pass lets queued operator input run between its steps. The file also adds the control
 * query that the single-setting download uses, and two helpers that split the program path.
 */
#include "app/service_core.h"

#include "link/identification.h"

#include <stdexcept>

namespace qcx::app {

namespace {
// Puts "qcx-service " followed by QCX_VERSION into the trace settings' application name; the
// caller's other trace settings pass through unchanged.
files::TraceSettings traceSettings(files::TraceSettings settings) {
    settings.application = std::string("qcx-service ") + QCX_VERSION;
    return settings;
}
} // namespace

// Members are built in the order the header declares them, not the order of this list, so a part
// may be handed a reference to one declared after it; the lambdas capture this and reach the other
// parts only when called.
ServiceCore::ServiceCore(platform::Clock& clock_, model::CoreToFrontEnd& toFrontEnd_,
                         std::string programPath_, CoreSettings settings)
    : clock(clock_), toFrontEnd(toFrontEnd_), programPath(std::move(programPath_)),
      numberFormat(platform::NumberFormat::fromLocale()), remoteOptions{.bindAddress = std::move(
                                                                            settings.remoteBind)},
      loop_(clock_), pendingWork({fields_, toFrontEnd_, requests, bootloader, ids.status,
                                  [this](std::string_view line) { supervisor.DebugMsg(line); }}),
      trace(traceSettings(std::move(settings.trace))),
      supervisor({fields_, ids, conn, toFrontEnd_, timer_com, eth, usb, binding, commands,
                  pendingWork, trace},
                 programFileName()),
      usbDriver(link::makeUsbDriver(settings.usbDriver, usbDiagnostics)),
      linkContext{conn, rx, tx, clock_, supervisor, random, numberFormat, linkOptions, trace},
      eth(linkContext, std::move(settings.nameLookup)),
      usb(linkContext, *usbDriver.calls, usbDriver.waiter),
      tx(conn, rx, usb, eth, supervisor, [this](int64_t ms) { clock.sleepMs(ms); }),
      commands(tx, rx, supervisor, fields_, toFrontEnd_), limitStore(toFrontEnd_),
      settingsDump(fields_, numberFormat, toFrontEnd_, link::kIdentificationText,
                   [this] {
                       // A settings dump first runs the pass that sends only the frame, then the
                       // pass that fills the dump.
                       binding.PAR_Config(params::PassMode::PassFrameOnly);
                       binding.PAR_Config(params::PassMode::SettingsDump);
                   }),
      monitorLogger(fields_, clock_, numberFormat, toFrontEnd_,
                    [this] { binding.PAR_Config(params::PassMode::LogMonitor); }),
      binding({fields_, limitStore, commands, tx, rx, supervisor, conn, numberFormat,
               &monitorLogger, &settingsDump, &iniConfig,
               // Between two steps of a long pass, the operator's input that needs no device
               // takes effect: page switches and the login always, edits only while reading;
               // a write clears the entries it sent, so edits wait for its end.
               [this](params::PassMode mode) {
                   loop_.runQueuedUpTo(mode == params::PassMode::WriteEntries ? TaskWeight::View
                                                                              : TaskWeight::Edit);
               }}),
      iniConfig(fields_, toFrontEnd_, binding, numberFormat, supervisor),
      singleSettingDownload(
          fields_, toFrontEnd_, [this](std::string_view payload) { return controlQuery(payload); },
          [this] { supervisor.CommError(); }),
      backup(iniConfig, conn, fields_, toFrontEnd_, supervisor, clock_),
      deviceStatus(fields_, commands, conn),
      controlTools(tx, rx, supervisor, fields_, numberFormat,
                   [this] { singleSettingDownload.Send_zrpar_FileString(); }),
      bootloader({tx, rx, fields_, toFrontEnd_, supervisor,
                  [this](uint32_t ms) { supervisor.setCycleInterval(ms); },
                  [this] { return static_cast<uint32_t>(usb.FTDI_GetTimeToWaitForUSB()); },
                  [this] { backup.beforeUpdate(); }}),
      firmwareFile(fields_, toFrontEnd_),
      remoteContext(fields_, binding, buttons_, conn, iniConfig, controlTools, bootloader),
      remoteServer(remoteContext, remoteOptions, clock_),
      cycle({fields_, ids, conn, requests, toFrontEnd_, supervisor, timer_com, eth, usb, tx,
             binding, commands, bootloader, controlTools, deviceStatus, remoteServer, readings,
             hints, pendingWork}),
      login_(fields_, std::move(settings.loginPassWord)),
      buttons_({fields_, requests, binding, iniConfig, supervisor, commands, controlTools, login_,
                settingsDump, monitorLogger, firmwareFile, bootloader, deviceStatus, pendingWork,
                cycle, conn}) {
    // The first transaction number is the generator's first value, drawn before any seed.
    tx.communicationSequenceNumber = static_cast<uint16_t>(random.next());
    // When the remote server starts listening, the place it listens on is passed to the front end.
    remoteServer.setListeningOutput(
        [this](std::string_view where) { toFrontEnd.remoteInterfaceListening(where); });
    // Every tick of timer_com runs one whole service cycle.
    timer_com.setHandler([this] { cycle.CommunicationManagement(); });
    loop_.addTimer(timer_com);
    timer_SaveMoniData.setHandler([this] { monitorLogger.CSV_SaveMonitorData_Run(); });
    // The logger and the chart go on sampling while a message box waits for the operator.
    timer_SaveMoniData.setRunsDuringDialogs(true);
    timer_ChartRun.setRunsDuringDialogs(true);
    loop_.addTimer(timer_SaveMoniData);
    loop_.addTimer(timer_ChartRun);
    // Without a chart sink, chartFeed stays empty and no handler is set here for timer_ChartRun,
    // though that timer is still added to the loop.
    if (settings.chart != nullptr) {
        chartFeed.emplace(
            fields_, numberFormat, clock_, [this] { return conn.gbServiceComOK; }, *settings.chart);
        timer_ChartRun.setHandler([this] { chartFeed->timer_ChartRun_Tick(); });
    }
    // One function backs the support bundle request of both the remote interface and the operator
    // actions.
    remoteContext.saveSupportBundle = [this](const std::string& path) {
        return saveSupportBundle(path);
    };
    actions_.setSupportBundle(remoteContext.saveSupportBundle);
    // trace.start returns a reason when the trace cannot start; throwing it makes the whole
    // constructor fail, as the header states.
    if (auto error = trace.start()) {
        throw std::runtime_error(*error);
    }
}

// Sends the payload as one control query that must bring back at least one byte; a true result
// from Control_Query counts as a failed exchange.
std::optional<std::string> ServiceCore::controlQuery(std::string_view payload) {
    // Every answer carries at least its one verdict character.
    if (tx.Control_Query(0, static_cast<uint32_t>(payload.size()),
                         reinterpret_cast<const uint8_t*>(payload.data()), 1)) {
        return std::nullopt;
    }
    // The answer is copied out of the receive state's frame buffer, USB_FrameLength bytes long.
    return std::string(rx.USB_FrameData, rx.USB_FrameLength);
}

std::string ServiceCore::programFileName() const {
    // For example, /opt/qcx/service gives service; a path without a slash is returned whole.
    auto slash = programPath.find_last_of('/');
    return slash == std::string::npos ? programPath : programPath.substr(slash + 1);
}

std::string ServiceCore::programFolder() const {
    // For example, /opt/qcx/service gives /opt/qcx, /service gives /, and a bare service gives the
    // current folder ".".
    auto slash = programPath.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : programPath.substr(0, slash);
}

} // namespace qcx::app
