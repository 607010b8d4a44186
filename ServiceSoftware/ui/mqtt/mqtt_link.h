#pragma once

#include "ui/mqtt/mqtt_settings.h"
#include "ui/mqtt/publish_queue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct mosquitto;

namespace qcx::ui {

// The station's connection to its broker, on a thread of its own: it connects, publishes what
// is queued, and when the broker goes away connects again after a pause that doubles from 1 s
// to 30 s. Nothing it does waits on the core or holds up whoever queues a message. Every
// `intervalMs` (also while the broker is away) it calls `tick`, which is to hand the core the
// work of sampling the station and return at once.
class MqttLink {
public:
    static constexpr size_t kQueueBound = 64;
    static constexpr std::chrono::seconds kFirstRetry{1};
    static constexpr std::chrono::seconds kLastRetry{30};

    MqttLink(MqttSettings settings, std::function<void()> tick);
    ~MqttLink();
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    std::string topic(std::string_view leaf) const;

    // `offline`: the retained state that says the program is gone, the broker's last will.
    void start(std::string offline);
    // Any thread.
    void publish(OutgoingMessage message);
    // Any thread: the retained state that the will and a clean end publish from now on.
    void setOffline(std::string offline);
    // Publishes the offline state, leaves the broker and ends the thread.
    void stop();

private:
    enum class Phase { Disconnected, AwaitingAck, Connected };

    void run();
    bool connect();
    void serve();
    void sendQueued();
    void leave();
    // Waits for `span` or until stopping, ticking on the way.
    void idle(std::chrono::milliseconds span);
    void tickIfDue();
    void report(const std::string& line);
    bool stopping();

public:
    // What the client library reports, on the client thread.
    void connected(int reason);
    void disconnected();
    void published(int mid);

private:
    MqttSettings settings_;
    std::function<void()> tick_;
    PublishQueue queue_{kQueueBound};
    struct mosquitto* client_ = nullptr;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::string offline_;     // guarded by mutex_
    std::string lastState_;   // guarded by mutex_: republished on every connection
    std::string willInForce_; // client thread only

    // Client thread only.
    Phase phase_ = Phase::Disconnected;
    bool everConnected_ = false;
    bool protocolFallback_ = false;
    std::chrono::seconds retry_ = kFirstRetry;
    std::chrono::steady_clock::time_point ackDeadline_{};
    std::chrono::steady_clock::time_point nextTick_{};
    int lastPublishedMid_ = -1;
    int finalMid_ = -2;
    std::string lastReport_;
};

} // namespace qcx::ui
