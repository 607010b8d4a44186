#pragma once

// A link channel whose device answers are scripted per request.

#include "link/crc.h"
#include "link/frame_builder.h"
#include "link/link_channel.h"
#include "link/receive_state.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qcx::testing {

// Answer frames as the device writes them.
inline std::string withCrc(std::string head) {
    const uint16_t crc = link::crc16(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", crc);
    return head + digits + "\r";
}

inline std::string header(uint8_t adress, uint16_t sequence) {
    char text[8];
    std::snprintf(text, sizeof text, "!%02X%04X", adress, sequence);
    return text;
}

inline std::string dataAnswer(uint8_t adress, uint16_t sequence, const std::string& payload) {
    return withCrc(header(adress, sequence) + payload);
}

inline std::string ackAnswer(uint8_t adress, uint16_t sequence, uint16_t crc) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", crc);
    return header(adress, sequence) + digits + "\r";
}

// One request frame as the channel was asked to send it.
struct SentFrame {
    char typ = 0;
    uint8_t adress = 0;
    uint16_t sequence = 0;
    std::string payload;
    std::string frame; // the bytes on the wire
    uint16_t crc = 0;
    int64_t sentAt = 0;
};

// A LinkChannel in front of a scripted device. Each request is handed to `respond`, whose
// answer bytes become readable `delayMs` later on the manual clock. A polling channel (USB)
// feeds what is readable and returns at once; a blocking channel (Ethernet) waits on the clock
// up to its receive timeout for the next answer.
class ScriptedChannel final : public link::LinkChannel {
public:
    struct Answer {
        std::string bytes;
        int64_t delayMs = 0;
    };

    ScriptedChannel(link::ReceiveState& rx, platform::ManualClock& clock, bool blocking)
        : rx_(rx), clock_(clock), blocking_(blocking) {}

    uint16_t SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                       uint16_t sequenceNumber) override {
        link::RequestFrame f;
        const uint16_t crc = link::buildRequestFrame(typ, adress, length, data, sequenceNumber, f);
        SentFrame s{static_cast<char>(typ),
                    adress,
                    sequenceNumber,
                    std::string(reinterpret_cast<const char*>(data), length),
                    std::string(reinterpret_cast<const char*>(f.bytes), f.length),
                    crc,
                    clock_.steadyMs()};
        sent.push_back(s);
        calls.push_back("send");
        if (respond) {
            for (const Answer& a : respond(s)) {
                queue_.push_back({a.bytes, clock_.steadyMs() + a.delayMs});
            }
        }
        return crc;
    }

    void ReceiveFrame() override {
        ++receiveCalls;
        if (blocking_) {
            const int64_t now = clock_.steadyMs();
            if (queue_.empty() || queue_.front().at - now > int64_t{receiveTimeoutMs}) {
                clock_.advance(receiveTimeoutMs); // the read times out
                return;
            }
            clock_.advance(std::max<int64_t>(0, queue_.front().at - now));
        }
        while (!queue_.empty() && queue_.front().at <= clock_.steadyMs()) {
            Pending& p = queue_.front();
            while (p.next < p.bytes.size()) {
                if (rx_.decode_data_frame(static_cast<uint8_t>(p.bytes[p.next++])) == 1) {
                    if (blocking_) {
                        queue_.pop_front(); // the rest of an Ethernet read is dropped
                    }
                    return;
                }
            }
            queue_.pop_front();
        }
    }

    void waitForInput(int64_t ms) override {
        ++waits;
        clock_.advance(ms);
    }

    void setReceiveTimeout(uint32_t ms) override {
        receiveTimeoutMs = ms;
        calls.push_back("timeout " + std::to_string(ms));
    }

    // Scripted device: answer bytes for one request.
    std::function<std::vector<Answer>(const SentFrame&)> respond;
    std::vector<SentFrame> sent;
    int receiveCalls = 0;
    int waits = 0;
    uint32_t receiveTimeoutMs = 3000;
    std::vector<std::string> calls; // "send" and "timeout <ms>", in order

private:
    struct Pending {
        std::string bytes;
        int64_t at = 0;
        size_t next = 0;
    };
    link::ReceiveState& rx_;
    platform::ManualClock& clock_;
    bool blocking_;
    std::deque<Pending> queue_;
};

// The link that is not in use: sends nowhere, never receives, never waits.
class SilentChannel final : public link::LinkChannel {
public:
    uint16_t SendFrame(int8_t, uint8_t, uint32_t, const uint8_t*, uint16_t) override { return 0; }
    void ReceiveFrame() override {}
    void waitForInput(int64_t) override {}
};

} // namespace qcx::testing
