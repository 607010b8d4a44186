#include "app/service_cycle.h"

namespace qcx::app {

namespace {
constexpr uint32_t kFlashStatusParId = 0x010100A6;
}

void ServiceCycle::CommunicationManagement() {
    const link::ConnectionState& conn = c_.conn;
    c_.timer_com.stop();
    c_.readings.update();
    c_.pendingWork.bindNewRequests();
    if (conn.ConETH) {
        c_.eth.ETH_ComManagement();
    } else {
        c_.usb.FTDI_ComManagement();
    }
    c_.readings.update();
    // A connection that identified no unit (a device that takes only a firmware update, or
    // with service functions switched off) may not carry out work asked of a known one.
    if ((conn.gbServiceComOK || conn.gbBootloaderComOK) && !c_.pendingWork.connectionSeen()) {
        c_.pendingWork.connected({});
    }
    c_.fields.setEnabled(c_.ids.readConfig, conn.gbServiceComOK);
    c_.fields.setEnabled(c_.ids.writeConfig, conn.gbServiceComOK);
    c_.fields.setEnabled(c_.ids.sendDumpLine, conn.gbServiceComOK);
    c_.binding.PAR_Config(params::PassMode::Validate);
    if (conn.gbServiceComOK || conn.gbBootloaderComOK) {
        {
            const Working update(working_, CycleWork::FirmwareUpdate);
            c_.bootloader.BootloaderRun();
        }
        if (c_.requests.gbButton_Reset) {
            const Working reset(working_, CycleWork::Reset);
            c_.requests.gbButton_Reset = false;
            c_.conn.SeSoTCP_ResetIsPending = true;
            c_.tx.CommSetTimeout(1);
            (void)c_.commands.ResetTheDevice();
        }
        if (conn.gbServiceComOK) {
            if (!c_.switches.switchOn(link::LinkSwitch::ServiceComDisabled)) {
                c_.binding.PAR_Config(params::PassMode::RefreshMonitor);
                ServiceEvents();
                ServiceSpecialFunctions();
                GetFlashStatus();
                ServiceSpecialFunctions();
            }
            if (!closing()) {
                const Working tools(working_, CycleWork::ControlTools);
                c_.controlTools.ControlEvents();
            }
        }
    }
    if (!closing()) {
        c_.deviceStatus.SetStateInfo();
    }
    c_.remoteServer.SeSoTCP_Run();
    c_.pendingWork.bindNewRequests();
    c_.hints.refresh();
    c_.fields.settle();
    ++cyclesRun;
    c_.timer_com.setRunning(gbAutoRestartTimer);
}

void ServiceCycle::ServiceEvents() {
    params::ServiceRequests& requests = c_.requests;
    if (requests.gbButton_ReadConfig_Clicked) {
        const Working read(working_, CycleWork::ReadConfig);
        requests.gbButton_ReadConfig_Clicked = false;
        c_.binding.PAR_Config(params::PassMode::ReadAll);
        if (!c_.conn.gbServiceComOK) {
            c_.operatorUi.messageBox("Error", "Read Configuration Error",
                                     model::MessageIcon::Error);
        }
    }
    if (requests.gbButton_WriteConfig_Clicked && !closing()) {
        const Working write(working_, CycleWork::WriteConfig);
        requests.gbButton_WriteConfig_Clicked = false;
        c_.binding.writeEntriesFrom(requests.takeWriteEntries());
        c_.binding.PAR_Config(params::PassMode::PassFrameOnly);
        c_.binding.PAR_Config(params::PassMode::WriteEntries);
        if (!c_.conn.gbServiceComOK) {
            c_.operatorUi.messageBox("Error", "Write Configuration Error",
                                     model::MessageIcon::Error);
        }
    }
}

void ServiceCycle::ServiceSpecialFunctions() {
    c_.fields.setText(c_.ids.barCurrent, c_.fields.get(c_.ids.actualCurrent).text + " A");
    c_.fields.setText(c_.ids.barVoltage, c_.fields.get(c_.ids.actualVoltage).text + " V");
}

void ServiceCycle::GetFlashStatus() {
    if (closing()) {
        return;
    }
    int32_t value = 0;
    if (!c_.commands.PAR_Get(kFlashStatusParId, 1, value)) {
        c_.fields.setEnabled(c_.ids.resetDevice, value != 1);
    }
}

} // namespace qcx::app
