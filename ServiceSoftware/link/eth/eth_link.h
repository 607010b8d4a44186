#pragma once

#include "link/link_channel.h"
#include "platform/tcp_client.h"

#include <cstdint>

namespace qcx::app {
class ServiceCore;
}

namespace qcx::link {

inline constexpr uint16_t kDevicePort = 50000;

// The Ethernet link: connection state machine and the channel routines over a TCP socket.
class EthLink final : public LinkChannel {
public:
    explicit EthLink(app::ServiceCore& core) : core_(core) {}

    // Advances the connection state machine by one step; called once per service cycle.
    void ETH_ComManagement();
    // Closes the client and its stream, if there are any.
    void ETH_CommError();

    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override;
    void ReceiveFrame() override;
    void waitForInput(int64_t ms) override;
    void setReceiveTimeout(uint32_t ms) override { ETHCom.setReceiveTimeout(ms); }

    uint32_t stateConnection = 0;
    uint32_t ConnectTimeout = 0;

private:
    void connect();
    void waitForConnection();
    void identify();
    void checkVersion();

    app::ServiceCore& core_;
    platform::TcpClient ETHCom;
};

} // namespace qcx::link
