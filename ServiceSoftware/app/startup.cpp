/*
 * Starts and stops the core around the window's life. Form1_Load copies the command line into the
 * fields and link options, raises the system timer resolution, starts the three timers and hides
 * the service pages. Form1_FormClosing ends the raised resolution, fails any update in progress
 * and puts both links into their error state.
 */
#include "app/command_line.h"
#include "app/service_core.h"
#include "platform/timer_resolution.h"

#include <algorithm>

namespace qcx::app {

void ServiceCore::Form1_Load(const std::vector<std::string>& args) {
    commandLine_ = args;
    firmwareFile.BootloaderPresetHexFile(programFolder());
    supervisor.ServiceSWName = fields_.get(ids.window).text;
    // Index 0 is the default choice; an Ethernet address on the command line switches it to index
    // 1.
    fields_.setSelectedIndex(ids.connectionChoice, 0);

    const CommandLine cl = parseCommandLine(args);
    if (cl.ethernetAddress) {
        fields_.setText(ids.ethernetAddressEntry, *cl.ethernetAddress);
        fields_.setSelectedIndex(ids.connectionChoice, 1);
    }
    if (cl.deviceAddress) {
        fields_.setText(ids.deviceAddressEntry, *cl.deviceAddress);
    }
    if (cl.initialSpeed) {
        fields_.setText(ids.initialSpeed, *cl.initialSpeed);
    }
    if (cl.highSpeed) {
        fields_.setText(ids.highSpeed, *cl.highSpeed);
    }
    // ORed in, so a switch already set stays set whatever the command line says.
    linkOptions.SeSoTCP_NoUSBDelay = linkOptions.SeSoTCP_NoUSBDelay || cl.noUsbDelay;
    linkOptions.QueryDummyBranchId = linkOptions.QueryDummyBranchId || cl.dummyBranchId;
    if (cl.remoteEnabled) {
        remoteOptions.SeSoTCP_Enabled = true;
        remoteOptions.SeSoTCP_Port = cl.remotePort;
    }

    // Runs after the fields and options are filled, so the connection starts with them.
    supervisor.ChangeServiceCommunication();

    gucTimerRes = 7777;
    platform::TimerCaps caps;
    if (platform::timeGetDevCaps(caps)) {
        // Clamped to the device's range with a floor of 1: periodMin 0 with periodMax 1000000
        // gives 1, and periodMin 5 gives 5; when the query fails the value stays 7777, which tells
        // the closing not to end a period.
        gucTimerRes = std::min(std::max(caps.periodMin, 1u), caps.periodMax);
        platform::timeBeginPeriod(gucTimerRes);
    }
    timer_com.start();
    timer_SaveMoniData.start();
    timer_ChartRun.start();

    // The service pages stay out of sight until a login.
    auto removePage = [this](model::FieldId tabControl, std::string_view page) {
        // Removing a page name that is absent leaves the list as it was.
        std::vector<std::string> pages = fields_.get(tabControl).items;
        std::erase(pages, page);
        fields_.setItems(tabControl, std::move(pages));
    };
    removePage(ids.mainTabs, "tabPage_Debug");
    removePage(ids.mainTabs, "tabPage_ZR");
    removePage(ids.mainTabs, "tabPage_Control");
    removePage(ids.expertTabs, "tabPage_Display");
    removePage(ids.gpioTabs, "tabPage_GPIODetail");
    limitStore.PAR_LimitStoreInitialize();
}

void ServiceCore::Form1_FormClosing() {
    // Only a period that Form1_Load began is ended here.
    if (gucTimerRes != 7777) {
        platform::timeEndPeriod(gucTimerRes);
    }
    timer_com.stop();
    // An update cut by the closing ends as a failed one: no remote client and no operator may
    // take it for one that ran to its end, nor for one still running.
    if (bootloader.gbButton_Bootloader) {
        bootloader.BootloaderErrorGeneral("The program was closed during the update.");
    }
    // Both links are put into their error state, whichever one was in use.
    usb.FTDI_CommError();
    eth.ETH_CommError();
}

} // namespace qcx::app
