#include "link/usb/usb_link.h"

#include "link/frame_builder.h"

namespace qcx::link {

void UsbLink::FTDI_ComManagement() {
    if (stateConnection != UsbState::Scan) {
        return;
    }
    random_.seed(static_cast<uint32_t>(clock_.calendarSeconds()) +
                 static_cast<uint32_t>(conn_.ServiceSWAddress));
    host_.showLamp(model::colors::Red);
    host_.showStatus("Cannot open the FTDI driver. Please Install the driver or connect over "
                     "ethernet.");
    host_.setCycleInterval(static_cast<uint32_t>(FTDI_GetTimeToWaitForUSB()));
}

int32_t UsbLink::FTDI_GetRandomTimeToWaitForUSB() {
    if (options_.SeSoTCP_NoUSBDelay) {
        return 1;
    }
    return 100 + random_.next() % 100;
}

int32_t UsbLink::FTDI_GetTimeToWaitForUSB() const {
    return options_.SeSoTCP_NoUSBDelay ? 1 : 2000;
}

uint16_t UsbLink::SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                            uint16_t sequenceNumber) {
    RequestFrame frame;
    return buildRequestFrame(typ, adress, length, data, sequenceNumber, frame);
}

void UsbLink::waitForInput(int64_t ms) {
    clock_.sleepMs(ms);
}

} // namespace qcx::link
