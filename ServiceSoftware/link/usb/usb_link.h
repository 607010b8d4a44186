#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_host.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "platform/clock.h"
#include "platform/pseudo_random.h"

#include <cstdint>

namespace qcx::link {

class Transactions;

// States of the USB connection state machine, with the values the design gives them.
enum class UsbState : int32_t {
    Scan = -10,         // look for bridge devices
    NextDevice = -9,    // give up the current device, try the next one
    Open = 0,           // open and configure the current device
    Identify = 1,       // "?IF"
    CheckVersion = 2,   // "?VI", then the speed switch
    Connected = 3,      // service connection up; supervise it
    UpdateOnly = 10,    // firmware too old: only the update may run
    AddressSetting = 20 // address broadcasts only, until the program restarts
};

// The USB link. Until a bridge driver backend is present it reports the driver as missing and
// scans again after the fixed wait, as it does on a machine without the driver.
class UsbLink final : public LinkChannel {
public:
    UsbLink(ConnectionState& conn, ReceiveState& rx, Transactions& tx, platform::Clock& clock,
            platform::PseudoRandom& random, const LinkOptions& options, LinkHost& host)
        : conn_(conn), rx_(rx), tx_(tx), clock_(clock), random_(random), options_(options),
          host_(host) {}

    void FTDI_ComManagement();
    void FTDI_CommError() {}
    // The random wait between scan steps and the fixed wait after an error, in ms.
    int32_t FTDI_GetRandomTimeToWaitForUSB();
    int32_t FTDI_GetTimeToWaitForUSB() const;

    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override;
    void ReceiveFrame() override {}
    void waitForInput(int64_t ms) override;

    UsbState stateConnection = UsbState::Scan;

private:
    ConnectionState& conn_;
    [[maybe_unused]] ReceiveState& rx_; // the receiver arrives with a driver backend
    [[maybe_unused]] Transactions& tx_; // the identification arrives with a driver backend
    platform::Clock& clock_;
    platform::PseudoRandom& random_;
    const LinkOptions& options_;
    LinkHost& host_;
};

} // namespace qcx::link
