#include "app/service_core.h"

namespace qcx::app {

ServiceCore::ServiceCore(platform::Clock& clock_, ui::OperatorInterface& operatorUi_,
                         std::string programPath_)
    : clock(clock_), operatorUi(operatorUi_), programPath(std::move(programPath_)),
      numberFormat(platform::NumberFormat::fromLocale()), loop(clock_), eth(*this), usb(*this),
      tx(conn, rx, usb, eth, *this, [this] { return fields.checked("checkBox_DisableSericeCom"); },
         [this](int64_t ms) { clock.sleepMs(ms); }),
      commands(tx, rx, conn, *this, fields, usb, &numberFormat), binding(*this),
      deviceStatus(*this), controlTools(*this), remoteServer(*this), bootloader(*this) {
    binding.setIniRowHandler(&iniConfig);
    // The first transaction number is the generator's first value, drawn before any seed.
    tx.communicationSequenceNumber = static_cast<uint16_t>(random.next());
    timer_com.setHandler([this] { CommunicationManagement(); });
    loop.addTimer(timer_com);
    loop.addTimer(timer_SaveMoniData);
    loop.addTimer(timer_ChartRun);
}

std::string ServiceCore::programFileName() const {
    auto slash = programPath.find_last_of('/');
    return slash == std::string::npos ? programPath : programPath.substr(slash + 1);
}

void ServiceCore::DebugMsg(std::string_view text) {
    if (!fields.checked("checkBox_EnableDebugOutput")) {
        return;
    }
    std::string line(text);
    line += "\r\n";
    fields.appendText(fields.id("textBox_debug"), line);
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
    fields.setText("label_status", "Communication error with Device");
    fields.setBackColor("panel_connect", ui::colors::Red);
    if (conn.ConETH) {
        eth.ETH_CommError();
    } else {
        usb.FTDI_CommError();
    }
    timer_com.setInterval(static_cast<uint32_t>(usb.FTDI_GetTimeToWaitForUSB()));
    timer_com.start();
}

void ServiceCore::initialise_service() {
    fields.setBackColor("panel_connect", ui::colors::Lime);
    fields.setText("label_status", "Connected");
    binding.PAR_Config(9);
    binding.PAR_Config(0);
    commands.UpdateUniqueId();
    fields.setEnabled("button_ExportConfig", true);
    fields.setEnabled("button_create_zrparFile", true);
    conn.SeSoTCP_ResetIsPending = false;
}

} // namespace qcx::app
