/*
 * Keeps at most one waiting message per topic, behind one mutex that every method takes. push
 * overwrites a same-topic message in place or appends, dropping the oldest when full; takeAll
 * drains in order, and restore puts what could not be sent back at the front, ahead of anything
 * pushed meanwhile.
 */
#include "ui/mqtt/publish_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qcx::ui {

void PublishQueue::push(OutgoingMessage message) {
    std::lock_guard lock(mutex_);
    const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const OutgoingMessage& m) {
        return m.topic == message.topic;
    });
    if (same != waiting_.end()) {
        // The newer message goes where the older waited: topics keep their order.
        *same = std::move(message);
        return;
    }
    if (bound_ == 0) {
        ++dropped_;
        return;
    }
    // Example: bound 2 with A and B waiting; pushing C drops A and leaves B, C, and dropped_ grows
    // by one.
    if (waiting_.size() >= bound_) {
        waiting_.pop_front();
        ++dropped_;
    }
    waiting_.push_back(std::move(message));
}

void PublishQueue::restore(std::vector<OutgoingMessage> messages) {
    std::lock_guard lock(mutex_);
    // Going backwards while pushing to the front keeps the given order: restoring [A, B] places B
    // first, then A ahead of it.
    for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
        const bool newer =
            std::any_of(waiting_.begin(), waiting_.end(),
                        [&](const OutgoingMessage& w) { return w.topic == m->topic; });
        if (newer) {
            continue;
        }
        if (waiting_.size() >= bound_) {
            ++dropped_; // what is older than all that waits makes way
            continue;
        }
        waiting_.push_front(std::move(*m));
    }
}

std::vector<OutgoingMessage> PublishQueue::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<OutgoingMessage> all(std::make_move_iterator(waiting_.begin()),
                                     std::make_move_iterator(waiting_.end()));
    waiting_.clear();
    return all;
}

uint64_t PublishQueue::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

size_t PublishQueue::size() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

} // namespace qcx::ui
