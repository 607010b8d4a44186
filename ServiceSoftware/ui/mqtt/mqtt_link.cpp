/*
 * Runs an MQTT client on a thread of its own. run() connects, serves and backs off in a loop until
 * stop(); then leave() publishes the offline state before disconnecting. Other threads reach it
 * only through publish(), setOffline() and stop(), which hand data over under mutex_ or through
 * queue_. The phase, the retry delay and the message ids belong to the link's thread and to the
 * library callbacks that mosquitto_loop runs on it. The offline state serves twice: as the last
 * will set before each connection, and as the final message on a clean leave.
 */
#include "ui/mqtt/mqtt_link.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qcx::ui {

namespace {

// kLoopWait bounds each network wait and each idle slice. kAckWait is how long a connection answer
// may take, and kLeaveWait how long the final offline state may take to be acknowledged.
constexpr int kKeepAliveSeconds = 30;
constexpr std::chrono::milliseconds kLoopWait{50};
constexpr std::chrono::seconds kAckWait{10};
constexpr std::chrono::seconds kLeaveWait{2};

// mosquitto_lib_init must run once per process before any client is made; call_once keeps several
// starts from repeating it.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The library hands back the `this` given to mosquitto_new as user data; this turns it into the
// link again for the callbacks.
MqttLink& linkOf(void* self) {
    return *static_cast<MqttLink*>(self);
}

} // namespace

MqttLink::MqttLink(MqttSettings settings, std::function<void()> tick)
    : settings_(std::move(settings)), tick_(std::move(tick)) {}

MqttLink::~MqttLink() {
    stop();
}

std::string MqttLink::topic(std::string_view leaf) const {
    return "qcx/" + settings_.id + "/" + std::string(leaf);
}

void MqttLink::start(std::string offline) {
    initLibrary();
    {
        std::lock_guard lock(mutex_);
        offline_ = std::move(offline);
    }
    const std::string clientId = "qcx-" + settings_.id;
    client_ = mosquitto_new(clientId.c_str(), true, this);
    if (client_ == nullptr) {
        report("the broker's client cannot be made");
        return;
    }
    // MQTT 5 is tried first; connected() falls back to 3.1.1 once if the broker refuses that
    // version.
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // A password is only sent with a user name, and an empty password is passed as none.
    if (!settings_.user.empty()) {
        mosquitto_username_pw_set(client_, settings_.user.c_str(),
                                  settings_.password.empty() ? nullptr
                                                             : settings_.password.c_str());
    }
    mosquitto_connect_v5_callback_set(
        client_, [](struct mosquitto*, void* self, int rc, int, const mosquitto_property*) {
            linkOf(self).connected(rc);
        });
    mosquitto_disconnect_v5_callback_set(
        client_, [](struct mosquitto*, void* self, int, const mosquitto_property*) {
            linkOf(self).disconnected();
        });
    mosquitto_publish_v5_callback_set(
        client_, [](struct mosquitto*, void* self, int mid, int, const mosquitto_property*) {
            linkOf(self).published(mid);
        });
    // The first tick is due at once, so a sample is asked for as soon as the thread runs.
    nextTick_ = std::chrono::steady_clock::now();
    thread_ = std::thread([this] { run(); });
}

void MqttLink::publish(OutgoingMessage message) {
    // The newest state is kept so that connected() can send it again after a reconnect.
    if (message.topic == topic("state")) {
        std::lock_guard lock(mutex_);
        lastState_ = message.payload;
    }
    queue_.push(std::move(message));
}

void MqttLink::setOffline(std::string offline) {
    std::lock_guard lock(mutex_);
    offline_ = std::move(offline);
}

void MqttLink::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joining waits for run() to finish leave(); the client is destroyed only once the thread no
    // longer uses it. A second call, as from the destructor, finds no thread and no client.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (client_ != nullptr) {
        mosquitto_destroy(client_);
        client_ = nullptr;
    }
}

bool MqttLink::stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void MqttLink::report(const std::string& line) {
    // Only a line that differs from the last one is printed, so a broker that stays unreachable
    // logs one line rather than one per retry.
    if (line == lastReport_) {
        return;
    }
    lastReport_ = line;
    std::fprintf(stderr, "qcx-service: mqtt: %s\n", line.c_str());
    std::fflush(stderr);
}

void MqttLink::tickIfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextTick_) {
        return;
    }
    // The next tick counts from now, not from the missed due time, so late ticks do not bunch up.
    // With intervalMs 1000 and a tick 300 ms late, the next is due 1000 ms after this one.
    nextTick_ = now + std::chrono::milliseconds(settings_.intervalMs);
    if (tick_) {
        tick_();
    }
}

// Waits out span in slices of at most kLoopWait and ticks between them, so sampling goes on during
// a back-off; stop() ends the wait early through wake_.
void MqttLink::idle(std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return;
        }
        const auto slice = std::min<std::chrono::steady_clock::duration>(deadline - now, kLoopWait);
        wake_.wait_for(lock, slice, [this] { return stopping_; });
        // tickIfDue runs without mutex_ held, so publish() and setOffline() on other threads are
        // not kept waiting meanwhile.
        lock.unlock();
        tickIfDue();
        lock.lock();
    }
}

bool MqttLink::connect() {
    std::string offline;
    {
        std::lock_guard lock(mutex_);
        offline = offline_;
    }
    // The will is handed over with the connection; it is the newest offline state.
    if (offline != willInForce_) {
        mosquitto_will_clear(client_);
        mosquitto_will_set_v5(client_, topic("state").c_str(), static_cast<int>(offline.size()),
                              offline.data(), 1, true, nullptr);
        willInForce_ = offline;
    }
    // The first attempt sets host, port and keep-alive. Every later attempt reuses them through
    // mosquitto_reconnect, which also picks up the will just set.
    const int rc = everConnected_ || protocolFallback_
                       ? mosquitto_reconnect(client_)
                       : mosquitto_connect_bind_v5(client_, settings_.host.c_str(), settings_.port,
                                                   kKeepAliveSeconds, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        report("cannot reach the broker at " + settings_.host + ":" +
               std::to_string(settings_.port) + " (" + mosquitto_strerror(rc) + "); trying again");
        return false;
    }
    everConnected_ = true; // the address is set: later attempts reconnect
    // Success here only means the request went out. connected() reports the broker's answer, or
    // serve() gives up after kAckWait.
    phase_ = Phase::AwaitingAck;
    ackDeadline_ = std::chrono::steady_clock::now() + kAckWait;
    return true;
}

void MqttLink::connected(int reason) {
    if (reason == 0) {
        phase_ = Phase::Connected;
        // A good connection sets the back-off back to its first step.
        retry_ = kFirstRetry;
        report("connected to the broker at " + settings_.host + ":" +
               std::to_string(settings_.port) + " as qcx/" + settings_.id);
        std::string state;
        {
            std::lock_guard lock(mutex_);
            state = lastState_;
        }
        // The broker may have lost the retained state (a restart without persistence), or hold
        // the will's offline: the newest state is told again, unless a newer one waits.
        if (!state.empty()) {
            queue_.restore({{topic("state"), state, 1, true}});
        }
        return;
    }
    // There is only one fallback: a second version refusal is reported as a plain refusal.
    if (!protocolFallback_ && (reason == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION ||
                               reason == CONNACK_REFUSED_PROTOCOL_VERSION)) {
        protocolFallback_ = true;
        mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        report("the broker does not speak MQTT 5; using 3.1.1");
        // With retry_ at zero, run() idles for no time and then clamps 0 * 2 up to kFirstRetry, so
        // the 3.1.1 attempt follows at once.
        retry_ = std::chrono::seconds(0);
    } else {
        report(std::string("the broker refused the connection: ") +
               mosquitto_reason_string(reason));
    }
    phase_ = Phase::Disconnected;
}

void MqttLink::disconnected() {
    // A drop while stopping, or while still awaiting the answer, is not reported as a loss.
    if (phase_ == Phase::Connected && !stopping()) {
        report("lost the broker; connecting again");
    }
    phase_ = Phase::Disconnected;
}

void MqttLink::published(int mid) {
    // Only the newest acknowledged id is kept; leave() waits for it to equal the id of its offline
    // message.
    lastPublishedMid_ = mid;
}

void MqttLink::sendQueued() {
    // All queued messages are taken at once. From the first one the library refuses, that message
    // and those after it go back to the queue for the next serve().
    std::vector<OutgoingMessage> messages = queue_.takeAll();
    for (size_t i = 0; i < messages.size(); ++i) {
        const OutgoingMessage& m = messages[i];
        const int rc = mosquitto_publish_v5(client_, nullptr, m.topic.c_str(),
                                            static_cast<int>(m.payload.size()), m.payload.data(),
                                            m.qos, m.retain, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(i));
            queue_.restore(std::move(messages));
            return;
        }
    }
}

void MqttLink::serve() {
    // Ticking comes first, so sampling keeps its interval while awaiting the answer or connected.
    tickIfDue();
    if (phase_ == Phase::Connected) {
        sendQueued();
    }
    // One pass of up to kLoopWait moves network traffic and runs the connect, disconnect and
    // publish callbacks on this thread.
    const int rc = mosquitto_loop(client_, static_cast<int>(kLoopWait.count()), 1);
    if (rc != MOSQ_ERR_SUCCESS && phase_ != Phase::Disconnected) {
        if (phase_ == Phase::Connected) {
            report("lost the broker; connecting again");
        }
        phase_ = Phase::Disconnected;
    }
    // A wait for the answer that outlasts kAckWait is dropped, so a broker that takes the
    // connection but never answers does not stall the link.
    if (phase_ == Phase::AwaitingAck && std::chrono::steady_clock::now() > ackDeadline_) {
        report("the broker did not answer; connecting again");
        mosquitto_disconnect(client_);
        phase_ = Phase::Disconnected;
    }
}

void MqttLink::leave() {
    // Only a connected link publishes the offline state; otherwise leave() returns without
    // disconnecting.
    if (phase_ != Phase::Connected) {
        return;
    }
    std::string offline;
    {
        std::lock_guard lock(mutex_);
        offline = offline_;
    }
    int mid = 0;
    if (mosquitto_publish_v5(client_, &mid, topic("state").c_str(),
                             static_cast<int>(offline.size()), offline.data(), 1, true,
                             nullptr) == MOSQ_ERR_SUCCESS) {
        finalMid_ = mid;
        const auto deadline = std::chrono::steady_clock::now() + kLeaveWait;
        // Pumps the network until the broker acknowledges this message, the link drops or
        // kLeaveWait passes. The offline state is then most likely out before the clean
        // disconnect, after which the broker discards the will.
        while (lastPublishedMid_ != finalMid_ && phase_ == Phase::Connected &&
               std::chrono::steady_clock::now() < deadline) {
            if (mosquitto_loop(client_, static_cast<int>(kLoopWait.count()), 1) !=
                MOSQ_ERR_SUCCESS) {
                break;
            }
        }
    }
    mosquitto_disconnect(client_);
    // One more pass with no wait lets the library send the disconnect.
    mosquitto_loop(client_, 0, 1);
}

void MqttLink::run() {
    while (!stopping()) {
        if (phase_ == Phase::Disconnected) {
            // After each failed attempt the wait doubles, held between kFirstRetry and kLastRetry,
            // until connected() sets it back.
            if (!connect() || phase_ == Phase::Disconnected) {
                idle(retry_);
                retry_ = std::clamp(retry_ * 2, kFirstRetry, kLastRetry);
                continue;
            }
        }
        serve();
        // A drop found while serving waits out the back-off before the next connect.
        if (phase_ == Phase::Disconnected && !stopping()) {
            idle(retry_);
            retry_ = std::clamp(retry_ * 2, kFirstRetry, kLastRetry);
        }
    }
    // leave() runs on this thread after the loop ends, so stop() returns only after the offline
    // state has had its chance.
    leave();
}

} // namespace qcx::ui
