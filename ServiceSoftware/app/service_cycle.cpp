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
    fields.setEnabled("button_ReadConfig", conn.gbServiceComOK);
    fields.setEnabled("button_WriteConfig", conn.gbServiceComOK);
    fields.setEnabled("button_Send_zrpar_String", conn.gbServiceComOK);
    binding.PAR_Config(8);
    if (conn.gbServiceComOK || conn.gbBootloaderComOK) {
        bootloader.BootloaderRun();
        if (requests.gbButton_Reset) {
            requests.gbButton_Reset = false;
            conn.SeSoTCP_ResetIsPending = true;
            tx.CommSetTimeout(1);
            (void)commands.ResetTheDevice();
        }
        if (conn.gbServiceComOK) {
            if (!fields.checked("checkBox_DisableSericeCom")) {
                binding.PAR_Config(4);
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
        binding.PAR_Config(0);
        if (!conn.gbServiceComOK) {
            messageBox("Error", "Read Configuration Error", ui::MessageIcon::Error);
        }
    }
    if (requests.gbButton_WriteConfig_Clicked) {
        requests.gbButton_WriteConfig_Clicked = false;
        binding.PAR_Config(2);
        binding.PAR_Config(1);
        if (!conn.gbServiceComOK) {
            messageBox("Error", "Write Configuration Error", ui::MessageIcon::Error);
        }
    }
}

void ServiceCore::ServiceSpecialFunctions() {
    fields.setText("label_Bar_ActCurrent", fields.text("label_PAR_QCX_CURRENT_ACT_AVG") + " A");
    fields.setText("label_Bar_ActVoltage", fields.text("label_PAR_QCX_VOLTAGE_ACT_AVG") + " V");
}

void ServiceCore::GetFlashStatus() {
    int32_t value = 0;
    if (!commands.PAR_Get(kFlashStatusParId, 1, value)) {
        fields.setEnabled("button_Reset", value != 1);
    }
}

} // namespace qcx::app
