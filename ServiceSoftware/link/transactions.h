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
    // pass, update or tool that is running ends through its failure path. A write of the
    // device's configuration that began before is let finish (its own failed exchange still
    // ends it), so that the device is not left with part of it: true when one is under way.
    bool requestStop();
    // Thread-safe: as requestStop, and a write under way is cut as well.
    void requestStopNow();
    // Whether the program is closing, by either request.
    bool stopRequested() const { return (stop_.load() & kStopAsked) != 0; }

    // Core thread, for the length of a write of the device's configuration: a stop requested
    // meanwhile lets it finish. A write that begins once a stop was requested is cut like
    // any other work.
    class FinishingWrite {
    public:
        FinishingWrite(Transactions& tx, bool isWrite)
            : tx_(isWrite && tx.beginWrite() ? &tx : nullptr) {}
        ~FinishingWrite() {
            if (tx_ != nullptr) {
                tx_->endWrite();
            }
        }
        FinishingWrite(const FinishingWrite&) = delete;
        FinishingWrite& operator=(const FinishingWrite&) = delete;

    private:
        Transactions* tx_;
    };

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
    // False when a stop had been requested already.
    bool beginWrite();
    void endWrite() { stop_.fetch_and(static_cast<uint8_t>(~kWriting)); }
    // Whether an exchange that is to begin now fails at once because the program is closing.
    bool cutByStop() const;

    static constexpr uint8_t kStopAsked = 1;
    static constexpr uint8_t kStopNow = 2;
    static constexpr uint8_t kWriting = 4; // a write began before any stop was asked
    // One word, so that a stop and the start of a write are seen in one order by both threads.
    std::atomic<uint8_t> stop_{0};
};

} // namespace qcx::link
