#pragma once

#include "link/link_channel.h"

#include <cstdint>

namespace qcx::app {
class ServiceCore;
}

namespace qcx::link {

// The USB link. Until a bridge driver backend is present it reports the driver as missing and
// scans again after the fixed wait, as it does on a machine without the driver.
class UsbLink final : public LinkChannel {
public:
    explicit UsbLink(app::ServiceCore& core) : core_(core) {}

    void FTDI_ComManagement();
    void FTDI_CommError() {}
    // The random wait between scan steps and the fixed wait after an error, in ms.
    int32_t FTDI_GetRandomTimeToWaitForUSB();
    int32_t FTDI_GetTimeToWaitForUSB() const;

    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override;
    void ReceiveFrame() override {}
    void waitForInput(int64_t ms) override;

    int32_t stateConnection = -10;

private:
    app::ServiceCore& core_;
};

} // namespace qcx::link
