#include "link/eth/eth_link.h"

#include "app/round.h"
#include "app/service_core.h"
#include "link/frame_builder.h"
#include "link/hex.h"
#include "link/identification.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qcx::link {

namespace {
constexpr int kReceiveRounds = 300;
constexpr size_t kReadChunk = 10000;
} // namespace

void EthLink::ETH_ComManagement() {
    switch (stateConnection) {
    case 0:
        connect();
        break;
    case 1:
        waitForConnection();
        break;
    case 2:
        identify();
        break;
    case 3:
        checkVersion();
        break;
    case 5:
        if (!core_.conn.gbServiceComOK || !core_.conn.gbBootloaderComOK) {
            stateConnection = 0;
            core_.setCycleInterval(500);
        }
        break;
    case 10:
        if (!core_.conn.gbBootloaderComOK) {
            stateConnection = 0;
            core_.setCycleInterval(500);
        }
        break;
    default:
        break;
    }
}

void EthLink::connect() {
    ETHCom.close();
    std::string error;
    if (!ETHCom.startConnect(core_.fields.text("label_Ethernet_IP"), kDevicePort, error)) {
        core_.fields.setText("label_status", "Device DataLink Error");
        core_.DebugMsg(error);
        return;
    }
    ConnectTimeout = 10;
    stateConnection = 1;
}

void EthLink::waitForConnection() {
    // A refused or failed attempt counts as "not connected yet": a new attempt follows after
    // the connection timeout, without a message.
    if (!ETHCom.connected()) {
        if (ConnectTimeout == 0) {
            stateConnection = 0;
        } else {
            --ConnectTimeout;
        }
        return;
    }
    // Discard whatever is already waiting.
    uint8_t scratch[1000];
    while (ETHCom.available() > 0) {
        if (ETHCom.read(scratch, sizeof scratch, 0) <= 0) {
            stateConnection = 0;
            core_.fields.setText("label_status", "Device DataLink Error");
            return;
        }
    }
    core_.fields.setText("label_status", "Device DataLink connected");
    core_.conn.FTDI_Connected = true;
    stateConnection = 2;
    core_.tx.CommSetTimeout(0);
}

void EthLink::identify() {
    auto& conn = core_.conn;
    if (core_.fields.checked("checkBox_DisableSericeCom")) {
        stateConnection = 5;
        conn.gbServiceComOK = true;
        conn.gbBootloaderComOK = true;
        core_.fields.setBackColor("panel_connect", ui::colors::Lime);
        core_.fields.setText("label_status", "Connected: Serice functions disabled!");
        return;
    }
    core_.rx.USB_FrameReceived = false;
    const uint8_t query[] = {'?', 'I', 'F'};
    if (core_.tx.Service_Query(0, sizeof query, query)) {
        stateConnection = 0;
        core_.CommError();
        return;
    }
    const std::string answer = answerText(core_.rx);
    if (answer.compare(0, kIdentificationText.size(), kIdentificationText) == 0) {
        core_.setCycleInterval(100);
        stateConnection = 3;
        return;
    }
    core_.fields.setText("label_status", "The Firmware Identification String is not correct! " +
                                             answer + " | Expected: " +
                                             std::string(kIdentificationText));
    core_.fields.setBackColor("panel_connect", ui::colors::Black);
}

void EthLink::checkVersion() {
    const uint8_t query[] = {'?', 'V', 'I'};
    if (core_.tx.Service_Query(0, sizeof query, query) || core_.rx.USB_FrameLength < 8) {
        stateConnection = 0;
        core_.CommError();
        return;
    }
    const uint32_t version = HexToUi(core_.rx.USB_FrameData);
    auto& conn = core_.conn;
    if (version < kMinServiceVersion) {
        core_.fields.setText("label_status", versionTooOldText(version));
        core_.fields.setBackColor("panel_connect", ui::colors::Orange);
        stateConnection = 10;
        conn.gbBootloaderComOK = true;
    } else if (version > kMaxServiceVersion) {
        core_.fields.setText("label_status", versionTooNewText(version));
        core_.fields.setBackColor("panel_connect", ui::colors::Black);
    } else {
        stateConnection = 5;
        conn.gbServiceComOK = true;
        conn.gbBootloaderComOK = true;
        core_.clock.sleepMs(100);
        core_.initialise_service();
    }
}

void EthLink::ETH_CommError() { ETHCom.close(); }

uint16_t EthLink::SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                            uint16_t sequenceNumber) {
    RequestFrame frame;
    const uint16_t crc = buildRequestFrame(typ, adress, length, data, sequenceNumber, frame);
    if (!ETHCom.isOpen() || !ETHCom.writeAll(frame.bytes, frame.length)) {
        core_.CommError();
    }
    return crc;
}

void EthLink::ReceiveFrame() {
    if (!ETHCom.isOpen()) {
        core_.CommError();
        return;
    }
    static_assert(kReadChunk <= 10000);
    uint8_t buffer[kReadChunk];
    int rounds = kReceiveRounds;
    while (rounds > 0) {
        const ssize_t n = ETHCom.receive(buffer, sizeof buffer);
        if (n < 0) {
            break; // receive timeout or a failed read
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (core_.rx.decode_data_frame(buffer[i]) == 1) {
                return; // the rest of this read is dropped
            }
        }
        if (ETHCom.available() > 0) {
            continue;
        }
        --rounds;
        if (n == 0) {
            core_.clock.sleepMs(1); // the peer closed: every read returns at once
        }
    }
    core_.CommError();
}

void EthLink::waitForInput(int64_t ms) { (void)ETHCom.waitReadable(static_cast<int>(ms)); }

} // namespace qcx::link
