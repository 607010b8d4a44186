#include "ui/mqtt/mqtt_front_end.h"

#include "ui/mqtt/mqtt_link.h"
#include "ui/mqtt/station_telemetry.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <unistd.h>
#include <utility>

namespace qcx::ui {

std::string defaultStationName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    std::string name;
    for (const char c : std::string_view(host)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    return name.empty() ? std::string("station") : name;
}

namespace {

// The monitor message is published at least this often while nothing changes, so that a
// subscriber sees the reading time move on.
constexpr std::chrono::seconds kMonitorHeartbeat{5};

// The link and what it samples of the core; lives for the front end's run.
class Station {
public:
    Station(port::FrontEndPort& port, const MqttSettings& settings)
        : port_(port), settings_(settings), link_(settings, [this] { sampleOnCore(); }) {}

    // Before the core starts, on the thread that starts it.
    void prepare() {
        telemetry_.emplace(port_.fields(), port_.remoteNames(), settings_.programVersion);
        lastOffline_ = telemetry_->state(false);
    }
    void start() { link_.start(lastOffline_); }
    void stop() { link_.stop(); }

private:
    // On the link's thread: at most one sample waits for the core at a time.
    void sampleOnCore() {
        if (pending_.exchange(true)) {
            return;
        }
        port_.post([this] {
            sample();
            pending_ = false;
        });
    }

    // On the core thread.
    void sample() {
        const auto now = std::chrono::system_clock::now();
        std::string online = telemetry_->state(true);
        if (online != lastState_) {
            lastState_ = online;
            link_.publish({link_.topic("state"), std::move(online), 1, true});
            std::string offline = telemetry_->state(false);
            if (offline != lastOffline_) {
                lastOffline_ = offline;
                link_.setOffline(std::move(offline));
            }
        }
        StationTelemetry::Sample monitor = telemetry_->monitor(now);
        if (monitor.changed || now - lastMonitor_ >= kMonitorHeartbeat) {
            lastMonitor_ = now;
            link_.publish({link_.topic("monitor"), std::move(monitor.json), 0, false});
        }
    }

    port::FrontEndPort& port_;
    const MqttSettings& settings_;
    MqttLink link_;
    std::optional<StationTelemetry> telemetry_;
    std::atomic<bool> pending_{false};
    std::string lastState_;   // core thread
    std::string lastOffline_; // core thread, and before it starts
    std::chrono::system_clock::time_point lastMonitor_{};
};

// The core's port as the other front end sees it: the link starts with the core and ends
// before it.
class LinkedPort final : public port::FrontEndPort {
public:
    LinkedPort(port::FrontEndPort& port, Station& station) : port_(port), station_(station) {}

    model::FieldModel& fields() override { return port_.fields(); }
    port::OperatorActions& actions() override { return port_.actions(); }
    const model::RemoteNames& remoteNames() const override { return port_.remoteNames(); }
    void start() override {
        station_.prepare();
        port_.start();
        station_.start();
    }
    bool requestStop() override { return port_.requestStop(); }
    void requestStopNow() override { port_.requestStopNow(); }
    void stop() override {
        station_.stop();
        port_.stop();
    }
    void post(std::function<void()> task) override { port_.post(std::move(task)); }
    void postInput(port::TaskWeight weight, std::function<void()> task) override {
        port_.postInput(weight, std::move(task));
    }
    void runOnCore(const std::function<void()>& task) override { port_.runOnCore(task); }
    void waitForDialog(const std::function<bool()>& answered) override {
        port_.waitForDialog(answered);
    }
    void wakeDialogWait() override { port_.wakeDialogWait(); }

private:
    port::FrontEndPort& port_;
    Station& station_;
};

} // namespace

MqttFrontEnd::MqttFrontEnd(std::unique_ptr<port::FrontEnd> inner, MqttSettings settings)
    : inner_(std::move(inner)), settings_(std::move(settings)) {
    if (settings_.id.empty()) {
        settings_.id = defaultStationName();
    }
}

MqttFrontEnd::~MqttFrontEnd() = default;

int MqttFrontEnd::run(port::FrontEndPort& port) {
    Station station(port, settings_);
    LinkedPort linked(port, station);
    return inner_->run(linked);
}

} // namespace qcx::ui
