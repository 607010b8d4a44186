#include "link/usb/usb_link.h"

#include "app/service_core.h"
#include "link/frame_builder.h"

namespace qcx::link {

void UsbLink::FTDI_ComManagement() {
    if (stateConnection != -10) {
        return;
    }
    core_.random.seed(static_cast<uint32_t>(core_.clock.calendarSeconds()) +
                      static_cast<uint32_t>(core_.conn.ServiceSWAddress));
    core_.setCycleInterval(static_cast<uint32_t>(FTDI_GetRandomTimeToWaitForUSB()));
    core_.fields.setText("label_status", "Scanning USB: ...");
    core_.fields.setBackColor("panel_connect", ui::colors::Red);
    core_.fields.setText("label_status", "Cannot open the FTDI driver. Please Install the driver "
                                         "or connect over ethernet.");
    core_.setCycleInterval(static_cast<uint32_t>(FTDI_GetTimeToWaitForUSB()));
}

int32_t UsbLink::FTDI_GetRandomTimeToWaitForUSB() {
    if (core_.options.SeSoTCP_NoUSBDelay) {
        return 1;
    }
    return 100 + core_.random.next() % 100;
}

int32_t UsbLink::FTDI_GetTimeToWaitForUSB() const {
    return core_.options.SeSoTCP_NoUSBDelay ? 1 : 2000;
}

uint16_t UsbLink::SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                            uint16_t sequenceNumber) {
    RequestFrame frame;
    return buildRequestFrame(typ, adress, length, data, sequenceNumber, frame);
}

void UsbLink::waitForInput(int64_t ms) { core_.clock.sleepMs(ms); }

} // namespace qcx::link
