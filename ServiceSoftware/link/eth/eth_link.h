#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_context.h"
#include "link/link_host.h"
#include "link/receive_state.h"
#include "platform/clock.h"
#include "platform/tcp_client.h"

#include <cstdint>

namespace qcx::link {

class Transactions;

inline constexpr uint16_t kDevicePort = 50000;

// States of the Ethernet connection state machine, with their fixed numeric values.
enum class EthState : uint32_t {
    Connect = 0,           // start a connection attempt
    WaitForConnection = 1, // wait up to ConnectTimeout cycles for it
    Identify = 2,          // "?IF"
    CheckVersion = 3,      // "?VI"
    Connected = 5,         // service connection up; supervise it
    UpdateOnly = 10,       // firmware too old: only the update may run
};

// The Ethernet link: connection state machine and the channel routines over a TCP socket.
class EthLink final : public LinkChannel {
public:
    // `lookup` finds the addresses of a host name; it runs on a helper thread.
    explicit EthLink(const LinkContext& context,
                     platform::NameLookup lookup = platform::systemNameLookup())
        : conn_(context.conn), rx_(context.rx), tx_(context.tx), clock_(context.clock),
          host_(context.host), tap_(context.tap), ETHCom(std::move(lookup)) {}

    // Advances the connection state machine by one step; called once per service cycle.
    void ETH_ComManagement();
    // Closes the client and its stream, if there are any.
    void ETH_CommError();

    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override;
    void ReceiveFrame() override;
    void waitForInput(int64_t ms) override;
    void setReceiveTimeout(uint32_t ms) override { ETHCom.setReceiveTimeout(ms); }

    EthState stateConnection = EthState::Connect;
    uint32_t ConnectTimeout = 0;

private:
    void connect();
    void waitForConnection();
    void identify();
    void checkVersion();
    void superviseFlags(bool connectionUp);

    ConnectionState& conn_;
    ReceiveState& rx_;
    Transactions& tx_;
    platform::Clock& clock_;
    LinkHost& host_;
    FrameTap& tap_;
    platform::TcpClient ETHCom;
};

} // namespace qcx::link
