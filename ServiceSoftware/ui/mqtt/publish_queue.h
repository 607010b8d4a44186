#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qcx::ui {

struct OutgoingMessage {
    std::string topic;
    std::string payload;
    int qos = 0;
    bool retain = false;
};

// The messages waiting for the broker, handed from the core thread to the client's thread.
// Pushing never waits for the broker: a message replaces one of the same topic still waiting
// (only the newest of a topic matters, however long the broker is away), and when `bound`
// messages of different topics wait, the oldest makes way and is counted as dropped.
class PublishQueue {
public:
    explicit PublishQueue(size_t bound) : bound_(bound) {}

    void push(OutgoingMessage message);
    // Puts back, ahead of the rest, what could not be sent; a message whose topic has a newer
    // one waiting is left out.
    void restore(std::vector<OutgoingMessage> messages);
    // Everything waiting, oldest first; the queue is empty afterwards.
    std::vector<OutgoingMessage> takeAll();
    uint64_t dropped() const;
    size_t size() const;

private:
    const size_t bound_;
    mutable std::mutex mutex_;
    std::deque<OutgoingMessage> waiting_;
    uint64_t dropped_ = 0;
};

} // namespace qcx::ui
