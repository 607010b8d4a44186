/*
 * Drives the Ethernet connection one step per service cycle. Connect starts a TCP attempt and
 * WaitForConnection polls it. Identify and CheckVersion then query the device with "?IF" and
 * "?VI", and Connected or UpdateOnly watch the shared conn_ flags. Any cleared flag sends the
 * machine back to Connect. SendFrame and ReceiveFrame carry the transactions' frames over the same
 * socket, and every transfer failure goes to host_.CommError.
 */
#include "link/eth/eth_link.h"

#include "link/frame_builder.h"
#include "link/hex.h"
#include "link/identification.h"
#include "link/transactions.h"

#include <string>

namespace qcx::link {

namespace {
// ReceiveFrame gives up after this many reads that end with nothing more waiting, each followed by
// a 1 ms sleep.
constexpr int kReceiveRounds = 300;
constexpr size_t kReadChunk = 10000;
} // namespace

void EthLink::ETH_ComManagement() {
    switch (stateConnection) {
    case EthState::Connect:
        connect();
        break;
    case EthState::WaitForConnection:
        waitForConnection();
        break;
    case EthState::Identify:
        identify();
        break;
    case EthState::CheckVersion:
        checkVersion();
        break;
    case EthState::Connected:
        // Once either flag is cleared, the next cycle restarts at Connect.
        superviseFlags(conn_.gbServiceComOK && conn_.gbBootloaderComOK);
        break;
    case EthState::UpdateOnly:
        superviseFlags(conn_.gbBootloaderComOK);
        break;
    }
}

void EthLink::superviseFlags(bool connectionUp) {
    if (!connectionUp) {
        stateConnection = EthState::Connect;
        // While reconnecting, the service cycle ticks every 500 ms.
        host_.setCycleInterval(500);
    }
}

void EthLink::connect() {
    // Closing first drops any socket left from an earlier attempt or connection.
    ETHCom.close();
    std::string error;
    if (!ETHCom.startConnect(host_.entryText(LinkEntry::EthernetAddress), kDevicePort, error)) {
        host_.showStatus("Device DataLink Error");
        host_.DebugMsg(error);
        host_.showReason(error);
        return;
    }
    // waitForConnection decrements this on each unconnected cycle and restarts only when it is
    // already 0. A value of 10 therefore allows 11 polls.
    ConnectTimeout = 10;
    stateConnection = EthState::WaitForConnection;
}

void EthLink::waitForConnection() {
    // A refused or failed attempt, and a name lookup still running, count as "not connected
    // yet": a new attempt follows after the connection timeout, without a message. A name
    // without an address is an error at once, as an address that cannot be used is.
    if (!ETHCom.connected()) {
        if (ETHCom.lookupFailed()) {
            host_.showStatus("Device DataLink Error");
            host_.DebugMsg(ETHCom.error());
            host_.showReason(ETHCom.error());
            stateConnection = EthState::Connect;
            return;
        }
        if (ETHCom.failed()) {
            host_.showReason(ETHCom.error()); // "cannot connect: Connection refused"
        }
        if (ConnectTimeout == 0) {
            stateConnection = EthState::Connect;
        } else {
            --ConnectTimeout;
        }
        return;
    }
    // Discard whatever is already waiting.
    uint8_t scratch[1000];
    // Bytes left from before identification would otherwise be decoded as the answer to "?IF". A
    // failed read restarts the connection.
    while (ETHCom.available() > 0) {
        if (ETHCom.read(scratch, sizeof scratch, 0) <= 0) {
            stateConnection = EthState::Connect;
            host_.showStatus("Device DataLink Error");
            return;
        }
    }
    tap_.linkOpened(TraceLink::Ethernet, host_.entryText(LinkEntry::EthernetAddress), 0);
    host_.showStatus("Device DataLink connected");
    conn_.FTDI_Connected = true;
    stateConnection = EthState::Identify;
    tx_.CommSetTimeout(0);
}

void EthLink::identify() {
    // With service functions switched off, the device is taken as connected without any query.
    if (host_.switchOn(LinkSwitch::ServiceComDisabled)) {
        stateConnection = EthState::Connected;
        conn_.gbServiceComOK = true;
        conn_.gbBootloaderComOK = true;
        host_.showLamp(model::colors::Lime);
        host_.showStatus("Connected: Serice functions disabled!");
        return;
    }
    rx_.USB_FrameReceived = false;
    const uint8_t query[] = {'?', 'I', 'F'};
    // A nonzero result means the query failed, so the connection restarts and the host is told.
    if (tx_.Service_Query(0, sizeof query, query)) {
        stateConnection = EthState::Connect;
        host_.CommError();
        return;
    }
    const std::string answer = answerText(rx_);
    // Only the first 20 characters must match, so a longer answer still passes.
    if (answer.compare(0, kIdentificationText.size(), kIdentificationText) == 0) {
        host_.setCycleInterval(100);
        stateConnection = EthState::CheckVersion;
        return;
    }
    host_.showStatus("The Firmware Identification String is not correct! " + answer +
                     " | Expected: " + std::string(kIdentificationText));
    // The state stays at Identify, so the query repeats on the next cycle.
    host_.showLamp(model::colors::Black);
}

void EthLink::checkVersion() {
    const uint8_t query[] = {'?', 'V', 'I'};
    if (tx_.Service_Query(0, sizeof query, query, kVersionAnswerLength)) {
        stateConnection = EthState::Connect;
        host_.CommError();
        return;
    }
    // The first four hex digits are the version in hundredths. For example, "006E" gives 110, the
    // lowest accepted.
    const uint32_t version = HexToUi(rx_.USB_FrameData);
    // A version that is too old sets only gbBootloaderComOK, so a firmware update can still run. A
    // version that is too new sets no flag and keeps the state at CheckVersion, so the query
    // repeats each cycle.
    if (version < kMinServiceVersion) {
        host_.showStatus(versionTooOldText(version));
        host_.showLamp(model::colors::Orange);
        stateConnection = EthState::UpdateOnly;
        conn_.gbBootloaderComOK = true;
    } else if (version > kMaxServiceVersion) {
        host_.showStatus(versionTooNewText(version));
        host_.showLamp(model::colors::Black);
    } else {
        stateConnection = EthState::Connected;
        conn_.gbServiceComOK = true;
        conn_.gbBootloaderComOK = true;
        clock_.sleepMs(100);
        host_.initialise_service();
    }
}

void EthLink::ETH_CommError() {
    ETHCom.close();
}

uint16_t EthLink::SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                            uint16_t sequenceNumber) {
    RequestFrame frame;
    const uint16_t crc = buildRequestFrame(typ, adress, length, data, sequenceNumber, frame);
    // A closed socket or a failed write is reported through CommError, and the CRC is returned in
    // either case.
    if (!ETHCom.isOpen() || !ETHCom.writeAll(frame.bytes, frame.length)) {
        host_.CommError();
    } else {
        // frame.length counts the CR but not the zero byte after it, so length - 1 leaves the CR
        // out.
        tap_.frame(TraceLink::Ethernet, TraceDirection::Sent,
                   std::span<const uint8_t>(frame.bytes, frame.length - 1));
    }
    return crc;
}

void EthLink::ReceiveFrame() {
    if (!ETHCom.isOpen()) {
        host_.CommError();
        return;
    }
    static_assert(kReadChunk <= 10000);
    uint8_t buffer[kReadChunk];
    // Only reads after which nothing more is waiting use up a round. While data keeps arriving,
    // the loop goes on without counting.
    int rounds = kReceiveRounds;
    while (rounds > 0) {
        const ssize_t n = ETHCom.receive(buffer, sizeof buffer);
        if (n < 0) {
            break; // receive timeout or a failed read
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (feedReceived(rx_, tap_, TraceLink::Ethernet, buffer[i]) == 1) {
                return; // the rest of this read is dropped
            }
        }
        if (ETHCom.available() > 0) {
            continue;
        }
        --rounds;
        clock_.sleepMs(1);
    }
    // This is reached after 300 idle rounds, or after a failed receive, without any completed
    // frame.
    host_.CommError();
}

// The outcome of the wait, a timeout included, is ignored.
void EthLink::waitForInput(int64_t ms) {
    (void)ETHCom.waitReadable(static_cast<int>(ms));
}

} // namespace qcx::link
