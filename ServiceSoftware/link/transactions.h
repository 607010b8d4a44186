#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_host.h"
#include "link/receive_state.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace qcx::link {

// Timeout classes: 0 normal, 1 USB identification and reset request, 2 firmware memory erase.
using STimeout = int32_t;

// Synchronous query and set transactions on the service ("%") and control ("#") channels.
// A query returns false on success and true on failure; a set returns 0 (acknowledged, or a
// USB broadcast sent), 1 (link down, no valid answer in time, reset pending) or 2 (error answer).
class Transactions {
public:
    Transactions(ConnectionState& state, ReceiveState& rx, LinkChannel& usb, LinkChannel& eth,
                 LinkHost& host, std::function<bool()> serviceComDisabled,
                 std::function<void(int64_t)> sleepMs);

    bool BL_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    bool ZR_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t ZR_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    bool Service_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t Service_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Buffer);
    bool Control_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t Control_Set(uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);

    void CommSetTimeout(STimeout Timeout);

    // Advances the sequence number for a frame sent outside a transaction (address broadcast).
    uint16_t nextSequenceNumber() { return ++communicationSequenceNumber; }
    // Pauses the core thread (the retry pause of the text-parameter write).
    void sleepMs(int64_t ms) { sleepMs_(ms); }

    uint16_t communicationSequenceNumber = 0;
    uint32_t FTDI_NrOfTries = 3;
    uint32_t FTDI_QueryTimeout = 300;
    uint32_t ETH_QueryTimeout = 3000;

private:
    bool _Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t _Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    bool FTDI_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t FTDI_Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    bool ETH_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    uint8_t ETH_Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    // Checks a waiting acknowledge, then a waiting data answer, against the set request;
    // returns the set result when one of them ends the transaction.
    std::optional<uint8_t> evaluateSetAnswer(uint8_t adress, uint16_t sequence, uint16_t crc);
    bool isErrorAnswer() const;
    uint8_t answerErrorCode() const;
    void reportErrorCode();

    ConnectionState& state_;
    ReceiveState& rx_;
    LinkChannel& usb_;
    LinkChannel& eth_;
    LinkHost& host_;
    std::function<bool()> serviceComDisabled_;
    std::function<void(int64_t)> sleepMs_;
};

} // namespace qcx::link
