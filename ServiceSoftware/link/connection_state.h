#pragma once

#include <cstdint>

namespace qcx::link {

// Connection flags and settings shared by the links, the transactions and the application.
struct ConnectionState {
    bool FTDI_Connected = false;          // the selected link is open; gate of every transaction
    bool gbServiceComOK = false;          // a compatible device is connected
    bool gbBootloaderComOK = false;       // the firmware update may run
    bool gbWrongVersionConnected = false; // the device's firmware version is rejected
    bool SeSoTCP_ResetIsPending = false;  // a requested device reset is in progress
    int32_t ServiceSWAddress = 0;         // device address 0..255, 255 = broadcast
    bool ConETH = false;                  // Ethernet is the active link, else USB
};

} // namespace qcx::link
