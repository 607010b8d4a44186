/*
 * Drives one stream for the simulated device. service() reads arrived bytes into a fixed buffer
 * and hands each chunk to the device, which fills answers_ and keeps partial frames in decoder_.
 * schedule() then sorts those answers into output_ or the delayed_ queue. moveDue() releases due
 * entries into output_, and flush() writes output_ until the descriptor would block. delayedBytes_
 * tracks the byte total of delayed_, so backlog() can bound reading without walking the queue.
 */
#include "simulator/sim_stream_pump.h"

#include "simulator/sim_device.h"
#include "simulator/sim_poll_wait.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::sim {

SimStreamPump::SimStreamPump(SimDevice& device, bool socket) : device_(device), socket_(socket) {}
SimStreamPump::~SimStreamPump() = default;

bool SimStreamPump::service(int fd, short revents) {
    lastRead_ = 0;
    if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        while (backlog() < kMaxBacklog) {
            const ssize_t n = read(fd, input_.data(), input_.size());
            if (n > 0) {
                lastRead_ += static_cast<size_t>(n);
                device_.receive(std::string_view(input_.data(), static_cast<size_t>(n)), answers_,
                                decoder_);
                schedule(answers_);
                // A read shorter than the 16384-byte buffer means the descriptor held no more for
                // now, so the loop saves a further read call.
                if (static_cast<size_t>(n) < input_.size()) {
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            return false; // end of stream or a failed read
        }
    }
    // Due answers are moved even when no input arrived, so a wake-up on the pollTimeout() deadline
    // still releases them.
    moveDue();
    return flush(fd);
}

short SimStreamPump::pollEvents() const {
    return static_cast<short>((backlog() < kMaxBacklog ? POLLIN : 0) |
                              (output_.empty() ? 0 : POLLOUT));
}

const timespec* SimStreamPump::pollTimeout(timespec& storage) const {
    if (delayed_.empty()) {
        return nullptr;
    }
    // To the microsecond: the per-block time of a simulated update is a few milliseconds.
    storage = pollWait(delayed_.front().due - std::chrono::steady_clock::now());
    return &storage;
}

void SimStreamPump::reset() {
    decoder_.clear();
    answers_.clear();
    delayed_.clear();
    delayedBytes_ = 0;
    output_.clear();
    hangUp_ = SimHangUp::None;
}

// Answers keep their order: an undelayed answer waits behind delayed ones.
void SimStreamPump::schedule(std::vector<SimOutgoing>& answers) {
    const auto now = std::chrono::steady_clock::now();
    for (SimOutgoing& answer : answers) {
        // An answer goes straight to output_ only when nothing is queued before it, and a hang-up
        // always queues so that moveDue() can stop there. With delays 0, 5 ms and 0, the first is
        // written at once and the third waits behind the second.
        if (answer.delay.count() == 0 && delayed_.empty() && answer.hangUp == SimHangUp::None) {
            output_ += answer.bytes;
        } else {
            delayedBytes_ += answer.bytes.size();
            delayed_.push_back(Delayed{now + answer.delay, std::move(answer.bytes), answer.hangUp});
        }
    }
    answers.clear();
}

void SimStreamPump::moveDue() {
    const auto now = std::chrono::steady_clock::now();
    // Stops after the first entry carrying a hang-up, so answers behind it stay queued.
    while (!hangingUp() && !delayed_.empty() && delayed_.front().due <= now) {
        hangUp_ = delayed_.front().hangUp;
        output_ += delayed_.front().bytes;
        delayedBytes_ -= delayed_.front().bytes.size();
        delayed_.pop_front();
    }
}

bool SimStreamPump::flush(int fd) {
    while (!output_.empty()) {
        // send() with MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE; a terminal has
        // no peer to vanish.
        const ssize_t n = socket_ ? send(fd, output_.data(), output_.size(), MSG_NOSIGNAL)
                                  : write(fd, output_.data(), output_.size());
        if (n > 0) {
            // A partial write erases only the bytes sent, and the next pass tries the rest.
            output_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        return false;
    }
    // With output_ fully written, a pending hang-up makes this false, so the stream ends only
    // after every byte queued before it has gone out.
    return !hangingUp();
}

} // namespace qcx::sim
