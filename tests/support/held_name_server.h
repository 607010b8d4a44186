#pragma once

#include "platform/host_resolver.h"
#include "support/wait_until.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qcx::test {

// A name server under the test's control: every lookup waits until the test answers it, or at
// most the event wait, after which it fails and counts as held too long. Every name but
// "unknown.invalid" stands for the loopback address.
class HeldNameServer {
public:
    HeldNameServer() : state_(std::make_shared<State>()) {}
    ~HeldNameServer() { answerAll(); }

    platform::NameLookup lookup() const {
        return [state = state_](const std::string& host, uint16_t port,
                                std::vector<platform::Endpoint>& endpoints, std::string& error) {
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->asked;
            state->changed.notify_all();
            if (!state->changed.wait_for(lock, kEventWait, [&] { return state->answered; })) {
                state->heldTooLong = true;
                error = "the name server was held too long";
                return false;
            }
            if (host == "unknown.invalid") {
                error = "no such name";
                return false;
            }
            return platform::numericEndpoints("127.0.0.1", port, endpoints);
        };
    }
    void answerAll() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->answered = true;
        state_->changed.notify_all();
    }
    int asked() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->asked;
    }
    // True once a lookup gave up waiting for the test's answer.
    bool heldTooLong() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->heldTooLong;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int asked = 0;
        bool answered = false;
        bool heldTooLong = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace qcx::test
