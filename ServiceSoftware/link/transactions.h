#pragma once

#include "link/connection_state.h"
#include "link/link_channel.h"
#include "link/link_host.h"
#include "link/receive_state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace qcx::link {

// Timeout classes: 0 normal, 1 USB identification and reset request, 2 firmware memory erase.
using STimeout = int32_t;

// Synchronous query and set transactions on the service ("%") and control ("#") channels.
// A query returns false on success and true on failure; a set returns 0 (acknowledged, or a
// USB broadcast sent), 1 (link down, no valid answer in time, reset pending) or 2 (error answer).
//
// Every answer is checked here against its request: sequence number, address, error answer,
// and for a query the shortest answer its caller reads (`answerCharacters`). An answer shorter
// than that fails the query, so that no caller ever reads bytes of an earlier answer; the
// caller then runs the communication-error handler as for any failed query.
class Transactions {
public:
    Transactions(ConnectionState& state, ReceiveState& rx, LinkChannel& usb, LinkChannel& eth,
                 LinkHost& host, std::function<void(int64_t)> sleepMs);

    bool BL_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                  uint32_t answerCharacters = 0);
    bool ZR_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                  uint32_t answerCharacters = 0);
    uint8_t ZR_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data);
    bool Service_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                       uint32_t answerCharacters = 0);
    uint8_t Service_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Buffer);
    bool Control_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                       uint32_t answerCharacters = 0);
    uint8_t Control_Set(uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);

    void CommSetTimeout(STimeout Timeout);

    // Sends one frame to every device on the USB bus (address 255) with the next sequence
    // number, outside any transaction: nothing is awaited or read.
    void SendUsbBroadcast(int8_t type, uint32_t Length, const uint8_t* ucTx_Data);
    // Pauses the core thread (the retry pause of the text-parameter write).
    void sleepMs(int64_t ms) { sleepMs_(ms); }

    // Thread-safe: the program is closing. The exchange in flight runs to its end (at most one
    // answer timeout); every later query and set fails at once without sending, so that the
    // pass, update or tool that is running ends through its failure path.
    void requestStop() { stopRequested_.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }

    uint16_t communicationSequenceNumber = 0;
    uint32_t FTDI_NrOfTries = 3;
    uint32_t FTDI_QueryTimeout = 300;
    uint32_t ETH_QueryTimeout = 3000;

private:
    bool _Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                uint32_t answerCharacters);
    uint8_t _Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    bool FTDI_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                    uint32_t answerCharacters);
    uint8_t FTDI_Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    bool ETH_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                   uint32_t answerCharacters);
    uint8_t ETH_Set(int8_t type, uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer);
    // Checks a waiting data answer against the query; returns the query result (true: failed)
    // when it ends the transaction.
    std::optional<bool> evaluateQueryAnswer(uint8_t adress, uint16_t sequence,
                                            uint32_t answerCharacters);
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
    std::function<void(int64_t)> sleepMs_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace qcx::link
