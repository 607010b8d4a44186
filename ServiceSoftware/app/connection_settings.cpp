/*
 * ServiceCore's handlers for applying the operator's connection settings and rebuilding the window
 * title. They clear the link flags and switch between Ethernet and USB by the chosen link's text.
 * They then publish the address in use, the argument line and the title into fields.
 */
#include "app/service_core.h"
#include "platform/number_readers.h"

#include <algorithm>

namespace qcx::app {

void ServiceCore::ChangeServiceCommunication() {
    timer_com.stop();
    // A whole number; anything else, group separators included, is no address and gives 0.
    const int32_t address =
        platform::parsePlainInteger<int32_t>(fields.get(ids.deviceAddressEntry).text).value_or(0);
    // For example, "300" becomes 255, "-5" becomes 0, and "1.000" fails to parse and becomes 0.
    conn.ServiceSWAddress = std::clamp(address, 0, 255);
    conn.FTDI_Connected = false;
    conn.gbServiceComOK = false;
    conn.gbWrongVersionConnected = false;
    conn.gbBootloaderComOK = false;
    showLamp(model::colors::Red);
    // This runs the error handler of the link in use before the change, because ConETH is only
    // updated from the choice further down.
    if (conn.ConETH) {
        eth.ETH_CommError();
    } else {
        usb.FTDI_CommError();
    }
    timer_com.setInterval(500);
    const std::string addressText = std::to_string(conn.ServiceSWAddress);
    fields.setText(ids.deviceAddressInUse, addressText);
    const std::string link = fields.get(ids.connectionChoice).text;
    fields.setText(ids.connectionInUse, link);
    conn.ConETH = link == "Ethernet";
    fields.setText(ids.ethernetAddressInUse, fields.get(ids.ethernetAddressEntry).text);

    // With Ethernet at host h and address 5, the line reads "<program> /IP h /DevAddr 5"; address
    // 0 leaves "/DevAddr" out.
    std::string arguments = programFileName();
    if (conn.ConETH) {
        arguments += " /IP " + fields.get(ids.ethernetAddressInUse).text;
    }
    if (conn.ServiceSWAddress != 0) {
        arguments += " /DevAddr " + addressText;
    }
    fields.setText(ids.applicationArguments, arguments);
    timer_com.start();
    showStatus(conn.ConETH ? "Connecting Ehernet: ..." : "Scanning USB: ...");
    ChangeSoftwareTitle();
}

void ServiceCore::ChangeSoftwareTitle() {
    std::string title = ServiceSWName;
    title += "          V ";
    title += QCX_VERSION; // the build's version
    // Address 0 means no address, so the title then names the Ethernet host only, or no USB part
    // at all.
    const bool withAddress = conn.ServiceSWAddress != 0;
    const std::string& addressText = fields.get(ids.deviceAddressInUse).text;
    if (conn.ConETH) {
        title += "          Ethernet:   " + fields.get(ids.ethernetAddressInUse).text;
        if (withAddress) {
            title += "   #" + addressText;
        }
    } else if (withAddress) {
        title += "          USB:   #" + addressText;
    }
    fields.setText(ids.window, title);
}

} // namespace qcx::app
