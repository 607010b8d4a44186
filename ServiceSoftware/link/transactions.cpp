/*
 * Runs each query or set as one request followed by a wait for its answer. The public entry points
 * return early while FTDI_Connected is false. `_Query` and `_Set` then pick the device address and
 * the link: Ethernet when ConETH is set, USB otherwise. The link-specific methods send the frame
 * and judge what the decoder left in the shared ReceiveState, using evaluateQueryAnswer or
 * evaluateSetAnswer. Over USB each attempt polls ReceiveFrame up to FTDI_QueryTimeout times and is
 * resent up to FTDI_NrOfTries times; over Ethernet the frame is sent once and one receive is
 * bounded by ETH_QueryTimeout. The atomic stop_ word, set from other threads, makes exchanges that
 * begin after a stop request fail without sending.
 */
#include "link/transactions.h"

#include "link/frame_builder.h"
#include "link/hex.h"

#include <string>

namespace qcx::link {

namespace {

// One row used by CommSetTimeout: usbPolls becomes the number of receive polls per USB attempt,
// each followed by a wait of up to 1 ms for input, and ethMs becomes the Ethernet channel's
// receive timeout.
struct TimeoutClass {
    uint32_t usbPolls;
    uint32_t ethMs;
};

// FTDI_QueryTimeout and ETH_QueryTimeout of the classes 0, 1 and 2.
constexpr TimeoutClass kTimeoutClasses[] = {
    {300, 3000},
    {100, 3000},
    {10000, 32000},
};

// The only address `_Set` keeps instead of replacing it with the configured device's; FTDI_Set
// sends it without waiting for any answer.
constexpr uint8_t kBroadcast = 255;

} // namespace

// Only references are kept, so the connection state, receive state, both channels and the host
// must outlive this object.
Transactions::Transactions(ConnectionState& state, ReceiveState& rx, LinkChannel& usb,
                           LinkChannel& eth, LinkHost& host, std::function<void(int64_t)> sleepMs)
    : state_(state), rx_(rx), usb_(usb), eth_(eth), host_(host), sleepMs_(std::move(sleepMs)) {}

// fetch_or sets the stop flag and yields the flags as they were before it, so the result is true
// only when a write had begun and no hard stop had been asked before this call.
bool Transactions::requestStop() {
    const uint8_t before = stop_.fetch_or(kStopAsked);
    return (before & kWriting) != 0 && (before & kStopNow) == 0;
}

void Transactions::requestStopNow() {
    stop_.fetch_or(kStopAsked | kStopNow);
}

// Compare-exchange loop: kWriting is set only if no stop is asked. When the exchange fails, now is
// reloaded with the current flags and checked again, so a stop that lands between the load and the
// set makes the write refuse.
bool Transactions::beginWrite() {
    uint8_t now = stop_.load();
    do {
        if ((now & kStopAsked) != 0) {
            return false;
        }
    } while (!stop_.compare_exchange_weak(now, static_cast<uint8_t>(now | kWriting)));
    return true;
}

// For example, flags 1 cut, flags 1|4 go on because a write holds kWriting, and flags 1|2|4 cut
// because the hard stop wins.
bool Transactions::cutByStop() const {
    const uint8_t now = stop_.load();
    return (now & kStopNow) != 0 || ((now & kStopAsked) != 0 && (now & kWriting) == 0);
}

bool Transactions::BL_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                            uint32_t answerCharacters) {
    if (!state_.FTDI_Connected) {
        return true;
    }
    return ZR_Query(adress, Length, ucTx_Data, answerCharacters);
}

bool Transactions::ZR_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                            uint32_t answerCharacters) {
    if (!state_.FTDI_Connected) {
        return true;
    }
    // With the service channel switched off, every request goes to the control channel; the 0
    // passed as address is then replaced by the configured address in `_Query` or `_Set`.
    if (host_.switchOn(LinkSwitch::ServiceComDisabled)) {
        return Control_Query(0, Length, ucTx_Data, answerCharacters);
    }
    return Service_Query(adress, Length, ucTx_Data, answerCharacters);
}

uint8_t Transactions::ZR_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data) {
    if (!state_.FTDI_Connected) {
        return 1;
    }
    if (host_.switchOn(LinkSwitch::ServiceComDisabled)) {
        return Control_Set(0, Length, ucTx_Data);
    }
    return Service_Set(adress, Length, ucTx_Data);
}

bool Transactions::Service_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                                 uint32_t answerCharacters) {
    if (!state_.FTDI_Connected) {
        return true;
    }
    return _Query(kServiceChannel, adress, Length, ucTx_Data, answerCharacters);
}

uint8_t Transactions::Service_Set(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Buffer) {
    if (!state_.FTDI_Connected) {
        return 1;
    }
    return _Set(kServiceChannel, adress, Length, ucTx_Buffer);
}

bool Transactions::Control_Query(uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                                 uint32_t answerCharacters) {
    if (!state_.FTDI_Connected) {
        return true;
    }
    return _Query(kControlChannel, adress, Length, ucTx_Data, answerCharacters);
}

uint8_t Transactions::Control_Set(uint8_t adress, uint32_t ucLength, const uint8_t* ucTx_Buffer) {
    if (!state_.FTDI_Connected) {
        return 1;
    }
    return _Set(kControlChannel, adress, ucLength, ucTx_Buffer);
}

bool Transactions::_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                          uint32_t answerCharacters) {
    if (!state_.FTDI_Connected || cutByStop()) {
        return true;
    }
    // A query always goes to the configured device, whatever the caller named.
    adress = static_cast<uint8_t>(state_.ServiceSWAddress);
    // The FTDI_Connected check above gates Ethernet too; ConETH only chooses which link carries
    // the exchange.
    return state_.ConETH ? ETH_Query(type, adress, Length, ucTx_Data, answerCharacters)
                         : FTDI_Query(type, adress, Length, ucTx_Data, answerCharacters);
}

uint8_t Transactions::_Set(int8_t type, uint8_t adress, uint32_t ucLength,
                           const uint8_t* ucTx_Buffer) {
    if (!state_.FTDI_Connected || cutByStop()) {
        return 1;
    }
    // A broadcast keeps address 255; every other address is replaced by the configured device's,
    // as for queries.
    if (adress != kBroadcast) {
        adress = static_cast<uint8_t>(state_.ServiceSWAddress);
    }
    return state_.ConETH ? ETH_Set(type, adress, ucLength, ucTx_Buffer)
                         : FTDI_Set(type, adress, ucLength, ucTx_Buffer);
}

uint8_t Transactions::answerErrorCode() const {
    // Only the digits that were received count; a missing digit reads as 0.
    uint8_t digits[2] = {'0', '0'};
    // The error code is the two characters after the leading '+'. With USB_FrameLength 2 only
    // index 1 is copied, so an answer "+A" is passed on as the digits 'A' and '0'.
    for (uint32_t i = 0; i < 2 && 1 + i < rx_.USB_FrameLength; ++i) {
        digits[i] = static_cast<uint8_t>(rx_.USB_FrameData[1 + i]);
    }
    return HexToUc(digits);
}

void Transactions::reportErrorCode() {
    host_.DebugMsg("Error Code: " + std::to_string(answerErrorCode()));
}

bool Transactions::isErrorAnswer() const {
    // An empty answer is never an error answer, so USB_FrameData[0] is read only when at least one
    // character arrived.
    return rx_.USB_FrameLength > 0 && rx_.USB_FrameData[0] == '+';
}

std::optional<bool> Transactions::evaluateQueryAnswer(uint8_t adress, uint16_t sequence,
                                                      uint32_t answerCharacters) {
    // nullopt means keep waiting. This covers no answer yet, and an answer with another sequence
    // number or address, which is logged and dropped so that a stray answer does not end this
    // exchange. The received flag is cleared first, so each answer is judged once.
    if (!rx_.USB_FrameReceived) {
        return std::nullopt;
    }
    rx_.USB_FrameReceived = false;
    if (rx_.USB_FrameSequenceNr != sequence) {
        host_.DebugMsg("Wrong Sequence Nr");
    } else if (rx_.USB_FrameAdress != adress) {
        host_.DebugMsg("Wrong Address Nr");
    } else if (isErrorAnswer()) {
        reportErrorCode();
        return true;
    } else if (rx_.USB_FrameLength < answerCharacters) {
        host_.DebugMsg("Answer too short: " + std::to_string(rx_.USB_FrameLength) + " of " +
                       std::to_string(answerCharacters) + " characters");
        return true;
    } else {
        return false;
    }
    return std::nullopt;
}

bool Transactions::FTDI_Query(int8_t type, uint8_t adress, uint32_t Length,
                              const uint8_t* ucTx_Data, uint32_t answerCharacters) {
    // One sequence number serves all attempts, so an answer to an earlier try of the same query
    // still matches. The 16-bit counter wraps from 65535 to 0.
    const uint16_t sequence = ++communicationSequenceNumber;
    for (uint32_t attempt = 1; attempt <= FTDI_NrOfTries; ++attempt) {
        usb_.SendFrame(type, adress, Length, ucTx_Data, sequence);
        // At most FTDI_QueryTimeout polls per attempt, each followed by a wait of up to 1 ms for
        // input; with class 0 that is 300 polls.
        for (uint32_t poll = 0; poll < FTDI_QueryTimeout; ++poll) {
            usb_.ReceiveFrame();
            if (const auto failed = evaluateQueryAnswer(adress, sequence, answerCharacters)) {
                return *failed;
            }
            usb_.waitForInput(1);
        }
        host_.DebugMsg("Query Timeout!");
        // A pending reset and a stop are checked only after an attempt has timed out, not between
        // polls.
        if (state_.SeSoTCP_ResetIsPending) {
            host_.DebugMsg("Reset Requested exit!");
            return true;
        }
        if (cutByStop()) {
            return true;
        }
    }
    return true;
}

uint8_t Transactions::FTDI_Set(int8_t type, uint8_t adress, uint32_t ucLength,
                               const uint8_t* ucTx_Buffer) {
    const uint16_t sequence = ++communicationSequenceNumber;
    for (uint32_t attempt = 1; attempt <= FTDI_NrOfTries; ++attempt) {
        // The checksum SendFrame returns is the one the acknowledge must carry for the set to
        // succeed.
        const uint16_t crc = usb_.SendFrame(type, adress, ucLength, ucTx_Buffer, sequence);
        if (adress == kBroadcast) {
            // No device answers a broadcast; give the bus time to carry it.
            sleepMs_((static_cast<int64_t>(ucLength) + 2) * 5);
            return 0;
        }
        for (uint32_t poll = 0; poll < FTDI_QueryTimeout; ++poll) {
            usb_.ReceiveFrame();
            if (const auto result = evaluateSetAnswer(adress, sequence, crc)) {
                return *result;
            }
            usb_.waitForInput(1);
        }
        host_.DebugMsg("Set Timeout!");
        if (state_.SeSoTCP_ResetIsPending) {
            host_.DebugMsg("Reset Requested exit!");
            return 1;
        }
        if (cutByStop()) {
            return 1;
        }
    }
    return 1;
}

std::optional<uint8_t> Transactions::evaluateSetAnswer(uint8_t adress, uint16_t sequence,
                                                       uint16_t crc) {
    // Both flags are looked at in one call. A matching acknowledge with the same checksum gives 0
    // and a matching error answer gives 2. A matching data answer that is not an error is dropped
    // without ending the wait. Here the address is checked before the sequence number, the reverse
    // of the query check.
    if (rx_.USB_AckReceived) {
        rx_.USB_AckReceived = false;
        if (rx_.USB_AckAdress != adress) {
            host_.DebugMsg("Wrong Address");
        } else if (rx_.USB_AckSequenceNr != sequence) {
            host_.DebugMsg("Wrong Sequence Nr");
        } else if (rx_.USB_AckChecksum == crc) {
            return 0;
        } else {
            host_.DebugMsg("Wrong CRC");
        }
    }
    if (rx_.USB_FrameReceived) {
        rx_.USB_FrameReceived = false;
        if (rx_.USB_FrameAdress != adress) {
            host_.DebugMsg("Wrong Address");
        } else if (rx_.USB_FrameSequenceNr != sequence) {
            host_.DebugMsg("Wrong Sequence Nr");
        } else if (isErrorAnswer()) {
            reportErrorCode();
            return 2;
        }
    }
    return std::nullopt;
}

bool Transactions::ETH_Query(int8_t type, uint8_t adress, uint32_t Length, const uint8_t* ucTx_Data,
                             uint32_t answerCharacters) {
    const uint16_t sequence = ++communicationSequenceNumber;
    // Unlike USB, the answer is looked for after a single ReceiveFrame under the timeout set here;
    // there is no resend and no stop or reset check.
    eth_.setReceiveTimeout(ETH_QueryTimeout);
    eth_.SendFrame(type, adress, Length, ucTx_Data, sequence);
    eth_.ReceiveFrame();
    if (const auto failed = evaluateQueryAnswer(adress, sequence, answerCharacters)) {
        return *failed;
    }
    // Reached with no answer, or when evaluateQueryAnswer dropped a non-matching one.
    host_.DebugMsg("Query Timeout!");
    return true;
}

uint8_t Transactions::ETH_Set(int8_t type, uint8_t adress, uint32_t ucLength,
                              const uint8_t* ucTx_Buffer) {
    const uint16_t sequence = ++communicationSequenceNumber;
    eth_.setReceiveTimeout(ETH_QueryTimeout);
    const uint16_t crc = eth_.SendFrame(type, adress, ucLength, ucTx_Buffer, sequence);
    eth_.ReceiveFrame();
    if (const auto result = evaluateSetAnswer(adress, sequence, crc)) {
        return *result;
    }
    host_.DebugMsg("Set Timeout!");
    return 1;
}

void Transactions::SendUsbBroadcast(int8_t type, uint32_t Length, const uint8_t* ucTx_Data) {
    // Skips the FTDI_Connected and stop checks of the transaction paths, and still advances the
    // shared sequence number.
    usb_.SendFrame(type, kBroadcast, Length, ucTx_Data, ++communicationSequenceNumber);
}

void Transactions::CommSetTimeout(STimeout Timeout) {
    // A class outside 0 to 2 is reported and the previous timeouts stay; a valid class stays in
    // force until the next call.
    if (Timeout < 0 || static_cast<size_t>(Timeout) >= std::size(kTimeoutClasses)) {
        host_.internalError("CommSetTimeout: unexpected case!");
        return;
    }
    FTDI_QueryTimeout = kTimeoutClasses[Timeout].usbPolls;
    ETH_QueryTimeout = kTimeoutClasses[Timeout].ethMs;
}

} // namespace qcx::link
