#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_context.h"
#include "link/link_host.h"
#include "link/link_options.h"
#include "link/receive_state.h"
#include "link/usb/ft_driver.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/pseudo_random.h"

#include <array>
#include <cstdint>
#include <string>

namespace qcx::link {

class Transactions;

// States of the USB connection state machine, with their fixed numeric values.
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

// Line speeds when the speed entries cannot be read.
inline constexpr uint32_t kDefaultInitialSpeed = 57600;
inline constexpr uint32_t kDefaultHighSpeed = 1000000;

// The USB link: the connection state machine over the bridge driver, and the channel routines
// that write frames to the bridge and feed its bytes to the decoder.
class UsbLink final : public LinkChannel {
public:
    // `waiter`: lets a transaction wait on the port instead of sleeping; may be null.
    UsbLink(const LinkContext& context, FtDriver& driver, FtInputWaiter* waiter);

    // Advances the state machine by one step; called once per service cycle.
    void FTDI_ComManagement();
    // If a device is open: resets its port, closes it and forgets it.
    void FTDI_CommError();
    // The random wait between scan steps and the fixed wait after an error, in ms.
    int32_t FTDI_GetRandomTimeToWaitForUSB();
    int32_t FTDI_GetTimeToWaitForUSB() const;

    // One FT_Write of the whole frame; returns its CRC.
    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override;
    // Feeds waiting bytes to the decoder; returns after at most one completed frame and never
    // waits.
    void ReceiveFrame() override;
    void waitForInput(int64_t ms) override;

    bool deviceOpen() const { return ftHandle != nullptr; }

    UsbState stateConnection = UsbState::Scan;
    uint32_t numDevs = 0;
    uint32_t CurrentDev = 0;

    static constexpr size_t kDeviceListSize = 100;
    static constexpr size_t kRxBufferSize = 10000;

private:
    void readSpeeds();
    void scan();
    void nextDevice();
    void openDevice();
    void identify();
    void checkVersion();
    void supervise();
    // Sends "CS" and the high speed as a broadcast, then switches the line; false on failure.
    // Nothing is sent when the line already runs at the high speed.
    bool switchSpeed();
    // "?IF" at the line's current speed; true when it failed.
    bool queryIdentification();
    // A device that kept the high speed from an earlier connection (the program's or another
    // run's) does not hear the initial speed: asks once more at the high speed. Not after a
    // requested reset, which brings the device back at the initial speed.
    bool identifiedAtHighSpeed();
    // "Scanning USB: n/m" followed by the rest.
    std::string scanningText(const std::string& rest) const;
    // Shows a scanning text in the status and the debug output.
    void scanningStatus(const std::string& rest);
    void failScan(const char* text);
    bool feedChunk();
    // Sets the line speed of the open device and tells the tap.
    void setLineSpeed(uint32_t bitsPerSecond);

    ConnectionState& conn_;
    ReceiveState& rx_;
    Transactions& tx_;
    platform::Clock& clock_;
    platform::PseudoRandom& random_;
    const platform::NumberFormat& numberFormat_;
    const LinkOptions& options_;
    LinkHost& host_;
    FrameTap& tap_;
    FtDriver& driver_;
    FtInputWaiter* waiter_;

    FtHandle ftHandle = nullptr;
    uint32_t initialSpeed_ = kDefaultInitialSpeed;
    uint32_t highSpeed_ = kDefaultHighSpeed;
    bool lineAtHighSpeed_ = false;
    std::array<FtDeviceInfo, kDeviceListSize> deviceList_{};
    std::array<uint8_t, kRxBufferSize> RxBuffer{};
    uint32_t uiRxBytes = 0;
    uint32_t i_rec_data = 0;
};

} // namespace qcx::link
