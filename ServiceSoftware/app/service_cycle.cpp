#include "app/service_core.h"

namespace qcx::app {

namespace {
constexpr uint32_t kFlashStatusParId = 0x010100A6;
}

void ServiceCore::CommunicationManagement() {
    timer_com.stop();
    if (conn.ConETH) {
        eth.ETH_ComManagement();
    } else {
        usb.FTDI_ComManagement();
    }
    fields.setEnabled(ids.readConfig, conn.gbServiceComOK);
    fields.setEnabled(ids.writeConfig, conn.gbServiceComOK);
    fields.setEnabled(ids.sendDumpLine, conn.gbServiceComOK);
    binding.PAR_Config(params::PassMode::Validate);
    if (conn.gbServiceComOK || conn.gbBootloaderComOK) {
        bootloader.BootloaderRun();
        if (requests.gbButton_Reset) {
            requests.gbButton_Reset = false;
            conn.SeSoTCP_ResetIsPending = true;
            tx.CommSetTimeout(1);
            (void)commands.ResetTheDevice();
        }
        if (conn.gbServiceComOK) {
            if (!switchOn(link::LinkSwitch::ServiceComDisabled)) {
                binding.PAR_Config(params::PassMode::RefreshMonitor);
                ServiceEvents();
                ServiceSpecialFunctions();
                GetFlashStatus();
                ServiceSpecialFunctions();
            }
            controlTools.ControlEvents();
        }
    }
    deviceStatus.SetStateInfo();
    remoteServer.SeSoTCP_Run();
    fields.settle();
    timer_com.setRunning(gbAutoRestartTimer);
}

void ServiceCore::ServiceEvents() {
    if (requests.gbButton_ReadConfig_Clicked) {
        requests.gbButton_ReadConfig_Clicked = false;
        binding.PAR_Config(params::PassMode::ReadAll);
        if (!conn.gbServiceComOK) {
            operatorUi.messageBox("Error", "Read Configuration Error", model::MessageIcon::Error);
        }
    }
    if (requests.gbButton_WriteConfig_Clicked) {
        requests.gbButton_WriteConfig_Clicked = false;
        binding.PAR_Config(params::PassMode::PassFrameOnly);
        binding.PAR_Config(params::PassMode::WriteEntries);
        if (!conn.gbServiceComOK) {
            operatorUi.messageBox("Error", "Write Configuration Error", model::MessageIcon::Error);
        }
    }
}

void ServiceCore::ServiceSpecialFunctions() {
    fields.setText(ids.barCurrent, fields.get(ids.actualCurrent).text + " A");
    fields.setText(ids.barVoltage, fields.get(ids.actualVoltage).text + " V");
}

void ServiceCore::GetFlashStatus() {
    int32_t value = 0;
    if (!commands.PAR_Get(kFlashStatusParId, 1, value)) {
        fields.setEnabled(ids.resetDevice, value != 1);
    }
}

} // namespace qcx::app
