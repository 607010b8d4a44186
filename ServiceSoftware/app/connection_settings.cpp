#include "app/service_core.h"

#include <algorithm>

namespace qcx::app {

namespace {
constexpr std::string_view kProgramVersion = "1.10";
}

void ServiceCore::ChangeServiceCommunication() {
    timer_com.stop();
    const int32_t address =
        numberFormat.parseInt32(fields.text("textBox_DeviceAddressForServiceCom")).value_or(0);
    conn.ServiceSWAddress = std::clamp(address, 0, 255);
    conn.FTDI_Connected = false;
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    fields.setBackColor("panel_connect", ui::colors::Red);
    if (conn.ConETH) {
        eth.ETH_CommError();
    } else {
        usb.FTDI_CommError();
    }
    timer_com.setInterval(500);
    const std::string addressText = std::to_string(conn.ServiceSWAddress);
    fields.setText("label_DeviceAddressForServiceCom", addressText);
    const std::string& link = fields.text("comboBox_ServiceSoftware_Connection");
    fields.setText("label_ServiceSoftware_Connection", link);
    conn.ConETH = link == "Ethernet";
    fields.setText("label_Ethernet_IP", fields.text("textBox_Ethernet_IP"));

    std::string arguments = programFileName();
    if (conn.ConETH) {
        arguments += " /IP " + fields.text("label_Ethernet_IP");
    }
    if (conn.ServiceSWAddress != 0) {
        arguments += " /DevAddr " + addressText;
    }
    fields.setText("textBox_ApplicationArguments", arguments);
    timer_com.start();
    fields.setText("label_status", conn.ConETH ? "Connecting Ehernet: ..." : "Scanning USB: ...");
    ChangeSoftwareTitle();
}

void ServiceCore::ChangeSoftwareTitle() {
    std::string title = ServiceSWName;
    title += "          V ";
    title += kProgramVersion;
    const bool withAddress = conn.ServiceSWAddress != 0;
    const std::string& addressText = fields.text("label_DeviceAddressForServiceCom");
    if (conn.ConETH) {
        title += "          Ethernet:   " + fields.text("label_Ethernet_IP");
        if (withAddress) {
            title += "   #" + addressText;
        }
    } else if (withAddress) {
        title += "          USB:   #" + addressText;
    }
    fields.setText("Form1", title);
}

} // namespace qcx::app
