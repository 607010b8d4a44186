/*
 * Runs one service cycle on each tick of timer_com. The timer is stopped, then the active link
 * takes its step: Ethernet when ConETH is set, otherwise USB. While a service or bootloader
 * connection is up, the cycle then runs the bootloader, any pending reset, the operator's read and
 * write requests, the monitor refresh, the flash status and the control tools. The Working guard
 * marks which request is being served, and closing() keeps new exchanges from starting once a stop
 * is requested. Each cycle ends by running the remote server, refreshing hints, settling the
 * fields and restarting the timer.
 */
#include "app/service_cycle.h"

namespace qcx::app {

namespace {
constexpr uint32_t kFlashStatusParId = 0x010100A6;
}

void ServiceCycle::CommunicationManagement() {
    const link::ConnectionState& conn = parts_.conn;
    // The timer is stopped for the whole cycle and set running again as the cycle's last step,
    // since gbAutoRestartTimer is always true.
    parts_.timer_com.stop();
    parts_.readings.update();
    parts_.pendingWork.bindNewRequests();
    if (conn.ConETH) {
        parts_.eth.ETH_ComManagement();
    } else {
        parts_.usb.FTDI_ComManagement();
    }
    // Read again after the link's step, so that a connection lost during that step shows at once.
    parts_.readings.update();
    // A connection that identified no unit (a device that takes only a firmware update, or
    // with service functions switched off) may not carry out work asked of a known one.
    if ((conn.gbServiceComOK || conn.gbBootloaderComOK) && !parts_.pendingWork.connectionSeen()) {
        parts_.pendingWork.connected({});
    }
    parts_.fields.setEnabled(parts_.ids.readConfig, conn.gbServiceComOK);
    parts_.fields.setEnabled(parts_.ids.writeConfig, conn.gbServiceComOK);
    parts_.fields.setEnabled(parts_.ids.sendDumpLine, conn.gbServiceComOK);
    parts_.binding.PAR_Config(params::PassMode::Validate);
    if (conn.gbServiceComOK || conn.gbBootloaderComOK) {
        {
            const Working update(working_, CycleWork::FirmwareUpdate);
            parts_.bootloader.BootloaderRun();
        }
        if (parts_.requests.gbButton_Reset) {
            const Working reset(working_, CycleWork::Reset);
            // The flag is cleared before the reset is sent, so a reset that fails is not repeated
            // on the next cycle; the reset's result is ignored.
            parts_.requests.gbButton_Reset = false;
            parts_.conn.SeSoTCP_ResetIsPending = true;
            parts_.tx.CommSetTimeout(1);
            (void)parts_.commands.ResetTheDevice();
        }
        if (conn.gbServiceComOK) {
            // While the ServiceComDisabled switch is on, the monitor refresh, requests and flash
            // status are skipped, but the control tools still run.
            if (!parts_.switches.switchOn(link::LinkSwitch::ServiceComDisabled)) {
                parts_.binding.PAR_Config(params::PassMode::RefreshMonitor);
                ServiceEvents();
                ServiceSpecialFunctions();
                GetFlashStatus();
                ServiceSpecialFunctions();
            }
            if (!closing()) {
                const Working tools(working_, CycleWork::ControlTools);
                parts_.controlTools.ControlEvents();
            }
        }
    }
    if (!closing()) {
        parts_.deviceStatus.SetStateInfo();
    }
    parts_.remoteServer.SeSoTCP_Run();
    // Requests that arrived during this cycle are bound before the next one.
    parts_.pendingWork.bindNewRequests();
    parts_.hints.refresh();
    parts_.fields.settle();
    ++cyclesRun;
    parts_.timer_com.setRunning(gbAutoRestartTimer);
}

void ServiceCycle::ServiceEvents() {
    params::ServiceRequests& requests = parts_.requests;
    if (requests.gbButton_ReadConfig_Clicked) {
        const Working read(working_, CycleWork::ReadConfig);
        // Cleared first, so a failing read is not retried on every tick; a connection lost during
        // the pass raises the error box.
        requests.gbButton_ReadConfig_Clicked = false;
        parts_.binding.PAR_Config(params::PassMode::ReadAll);
        if (!parts_.conn.gbServiceComOK) {
            parts_.toFrontEnd.messageBox("Error", "Read Configuration Error",
                                         model::MessageIcon::Error);
        }
    }
    // While closing, the flag stays set and no write starts.
    if (requests.gbButton_WriteConfig_Clicked && !closing()) {
        const Working write(working_, CycleWork::WriteConfig);
        requests.gbButton_WriteConfig_Clicked = false;
        parts_.binding.writeEntriesFrom(requests.takeWriteEntries());
        parts_.binding.PAR_Config(params::PassMode::PassFrameOnly);
        parts_.binding.PAR_Config(params::PassMode::WriteEntries);
        if (!parts_.conn.gbServiceComOK) {
            parts_.toFrontEnd.messageBox("Error", "Write Configuration Error",
                                         model::MessageIcon::Error);
        }
    }
}

void ServiceCycle::ServiceSpecialFunctions() {
    parts_.fields.setText(parts_.ids.barCurrent,
                          parts_.fields.get(parts_.ids.actualCurrent).text + " A");
    parts_.fields.setText(parts_.ids.barVoltage,
                          parts_.fields.get(parts_.ids.actualVoltage).text + " V");
}

void ServiceCycle::GetFlashStatus() {
    if (closing()) {
        return;
    }
    int32_t value = 0;
    // A false result from PAR_Get means success; the reset button is then disabled while the
    // status reads 1, and it is left as it was when the query fails.
    if (!parts_.commands.PAR_Get(kFlashStatusParId, 1, value)) {
        parts_.fields.setEnabled(parts_.ids.resetDevice, value != 1);
    }
}

} // namespace qcx::app
