#pragma once

#include "simulator/sim_command.h"
#include "simulator/sim_frame_decoder.h"

#include <array>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include <time.h>

namespace qcx::sim {

class SimDevice;
struct SimOutgoing;

// Moves bytes between one non-blocking stream descriptor and the device: reads what arrived,
// holds delayed answers until they are due and writes answers in as few calls as possible.
class SimStreamPump {
public:
    // `socket`: fd is a socket (else a terminal or pipe).
    SimStreamPump(SimDevice& device, bool socket);
    ~SimStreamPump();

    // Handles the poll events of fd; false when the stream has ended or failed. After the
    // device asked to close the stream, false once the answers before that are written.
    bool service(int fd, short revents);
    // The events to poll for: input only while the answers waiting for the peer stay below a
    // bound, so that a peer that sends without reading cannot make them grow without end.
    short pollEvents() const;
    // The time until the next delayed answer is due, as ppoll() takes it: `storage` filled in,
    // or nullptr when none waits.
    const timespec* pollTimeout(timespec& storage) const;
    // Forgets unsent answers (a new client, a closed stream).
    void reset();
    // No answer waits to be written, now or later.
    bool idle() const { return output_.empty() && delayed_.empty() && !hangingUp(); }
    // The device asked to end the stream with a reset rather than an orderly close.
    bool resetRequested() const { return hangUp_ == SimHangUp::Reset; }
    // Bytes the last service() call read.
    size_t lastReadBytes() const { return lastRead_; }

private:
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
        SimHangUp hangUp = SimHangUp::None; // the device ends the stream here
    };

    void schedule(std::vector<SimOutgoing>& answers);
    void moveDue();
    bool flush(int fd);

    static constexpr size_t kMaxBacklog = 1 << 20;

    size_t backlog() const { return output_.size() + delayedBytes_; }
    bool hangingUp() const { return hangUp_ != SimHangUp::None; }

    SimDevice& device_;
    bool socket_;
    SimFrameDecoder decoder_;
    std::array<char, 16384> input_{};
    std::vector<SimOutgoing> answers_;
    std::deque<Delayed> delayed_;
    size_t delayedBytes_ = 0;
    std::string output_;
    SimHangUp hangUp_ = SimHangUp::None;
    size_t lastRead_ = 0;
};

} // namespace qcx::sim
