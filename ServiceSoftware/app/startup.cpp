#include "app/command_line.h"
#include "app/service_core.h"
#include "platform/timer_resolution.h"

#include <algorithm>

namespace qcx::app {

void ServiceCore::Form1_Load(const std::vector<std::string>& args) {
    ServiceSWName = fields.text("Form1");
    fields.setSelectedIndex("comboBox_ServiceSoftware_Connection", 0);

    const CommandLine cl = parseCommandLine(args);
    if (cl.ethernetAddress) {
        fields.setText("textBox_Ethernet_IP", *cl.ethernetAddress);
        fields.setSelectedIndex("comboBox_ServiceSoftware_Connection", 1);
    }
    if (cl.deviceAddress) {
        fields.setText("textBox_DeviceAddressForServiceCom", *cl.deviceAddress);
    }
    if (cl.initialSpeed) {
        fields.setText("textBox_InitialComSpeed", *cl.initialSpeed);
    }
    if (cl.highSpeed) {
        fields.setText("textBox_HiComSpeed", *cl.highSpeed);
    }
    options.SeSoTCP_NoUSBDelay = options.SeSoTCP_NoUSBDelay || cl.noUsbDelay;
    options.QueryDummyBranchId = options.QueryDummyBranchId || cl.dummyBranchId;
    if (cl.remoteEnabled) {
        options.SeSoTCP_Enabled = true;
        options.SeSoTCP_Port = cl.remotePort;
    }

    ChangeServiceCommunication();

    gucTimerRes = 7777;
    platform::TimerCaps caps;
    if (platform::timeGetDevCaps(caps)) {
        gucTimerRes = std::min(std::max(caps.periodMin, 1u), caps.periodMax);
        platform::timeBeginPeriod(gucTimerRes);
    }
    timer_com.start();
    timer_SaveMoniData.start();
    timer_ChartRun.start();

    auto removePage = [this](std::string_view control, std::string_view page) {
        const ui::Field& tabs = fields.get(control);
        std::vector<std::string> pages;
        for (const auto& p : tabs.items) {
            if (p != page) {
                pages.push_back(p);
            }
        }
        fields.setItems(fields.id(control), std::move(pages));
    };
    removePage("tabControl1", "tabPage_Debug");
    removePage("tabControl1", "tabPage_ZR");
    removePage("tabControl1", "tabPage_Control");
    if (fields.contains("tabControl_Expert")) {
        removePage("tabControl_Expert", "tabPage_Display");
    }
    if (fields.contains("tabControl_GPIO")) {
        removePage("tabControl_GPIO", "tabPage_GPIODetail");
    }
    limitStore.PAR_LimitStoreInitialize();
}

void ServiceCore::Form1_FormClosing() {
    if (gucTimerRes != 7777) {
        platform::timeEndPeriod(gucTimerRes);
    }
    timer_com.stop();
    usb.FTDI_CommError();
    eth.ETH_CommError();
}

} // namespace qcx::app
