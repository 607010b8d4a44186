// The station's link to a message broker, against a real broker on a loopback port with a
// password file and an access list, the program on a simulated device in a process of its own,
// and the broker's own command-line subscriber watching.

#include "support/child_program.h"
#include "support/simulator_child.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>
#include <mosquitto.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qcx {
namespace {

// Used as both the MQTT id and the login user. The access list's %u then matches the station's own
// topics.
constexpr const char* kStation = "st1";
// Contains spaces. The test passes only if the program keeps the whole line it reads from the
// password file.
constexpr const char* kStationPassword = "station pass 1";
constexpr const char* kWatcherPassword = "watcher-pass-2";

// Looks in four directories in turn for an executable of that name. It returns an empty string
// when none is found, which SetUp turns into a clear failure.
std::string brokerTool(const std::string& name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// A loopback port nobody listens on right now.
int freePort() {
    // Binding to port 0 lets the kernel choose a free port. getsockname reads that port back, and
    // the socket is closed before the port is returned in host order.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The broker, its users (the station and a watcher that reads everything) and its access list,
// in which the station may publish only under its own topics.
class Broker {
public:
    // The port is chosen in the initializer list. folder_ is declared first, so it already exists
    // when the body writes files into it.
    Broker() : port_(freePort()) {
        const std::string passwords = folder_.file("passwords");
        test::TempFolder::write(passwords, std::string(kStation) + ":" + kStationPassword +
                                               "\nwatcher:" + kWatcherPassword + "\n");
        // mosquitto_passwd -U rewrites the plain user:password lines into hashed ones in place.
        // wait() makes sure that is done before the broker reads the file.
        test::ChildProgram hash({brokerTool("mosquitto_passwd"), "-U", passwords});
        hash.wait();
        // As the README shows it: each user publishes under its own name only.
        test::TempFolder::write(folder_.file("acl"), "pattern write qcx/%u/#\n"
                                                     "pattern read qcx/%u/cmd\n"
                                                     "user watcher\n"
                                                     "topic read qcx/#\n");
        // The broker's user line names the account it runs under. The current account is given,
        // falling back to root when it has no passwd entry.
        const passwd* me = ::getpwuid(::getuid());
        test::TempFolder::write(folder_.file("broker.conf"),
                                "listener " + std::to_string(port_) + " 127.0.0.1\n" +
                                    "allow_anonymous false\n"
                                    "password_file " +
                                    passwords + "\n" + "acl_file " + folder_.file("acl") + "\n" +
                                    "persistence false\n"
                                    "log_dest stderr\n"
                                    "log_type error\nlog_type warning\nlog_type information\n" +
                                    "user " + (me != nullptr ? me->pw_name : "root") + "\n");
        // The constructor ignores start()'s result. SetUp checks running() instead.
        start();
    }

    // Ready means the broker has logged a line containing " running" to stderr. The log_type
    // information line in the config is what lets that line appear.
    bool start() {
        process_ = std::make_unique<test::ChildProgram>(
            std::vector<std::string>{brokerTool("mosquitto"), "-c", folder_.file("broker.conf")});
        return process_->waitFor([](const std::string&, const std::string& errors) {
            return contains(errors, " running");
        });
    }
    // Dropping the ChildProgram is all that stop does. running() then reports false, and start()
    // can launch a new process on the same port and config.
    void stop() { process_.reset(); }
    bool running() const { return process_ && process_->started(); }
    int port() const { return port_; }
    std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
    const test::TempFolder& folder() const { return folder_; }

private:
    test::TempFolder folder_;
    int port_;
    std::unique_ptr<test::ChildProgram> process_;
};

// A subscriber as the watcher user: every message under the station's topics, as it came.
class Watcher {
public:
    struct Message {
        std::string topic;
        std::string payload;
        bool retained = false;
    };

    Watcher(const Broker& broker, std::string topic = "qcx/st1/#") {
        mosquitto_lib_init();
        // A clean session, with this object as user data for every callback. The callbacks run on
        // the loop thread started below.
        client_ = mosquitto_new(nullptr, true, this);
        mosquitto_username_pw_set(client_, "watcher", kWatcherPassword);
        mosquitto_message_callback_set(
            client_, [](mosquitto*, void* self, const mosquitto_message* m) {
                auto& watcher = *static_cast<Watcher*>(self);
                // The message callback runs on mosquitto's loop thread while tests read from their
                // own thread, so messages_ is guarded by mutex_.
                std::lock_guard lock(watcher.mutex_);
                watcher.messages_.push_back({m->topic,
                                             std::string(static_cast<const char*>(m->payload),
                                                         static_cast<size_t>(m->payloadlen)),
                                             m->retain});
            });
        mosquitto_connect_callback_set(client_, [](mosquitto* client, void* self, int rc) {
            if (rc == 0) {
                // Subscribing in the connect callback, at QoS 1, means a reconnect subscribes
                // again.
                mosquitto_subscribe(client, nullptr, static_cast<Watcher*>(self)->topic_.c_str(),
                                    1);
            }
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<Watcher*>(self)->subscribed_ = true;
        });
        // Must be assigned before mosquitto_connect, since the connect callback reads topic_ on
        // the loop thread.
        topic_ = std::move(topic);
        mosquitto_connect(client_, "127.0.0.1", broker.port(), 30);
        mosquitto_loop_start(client_);
        // Whatever is published from now on reaches it.
        test::waitUntil([this] { return subscribed_.load(); });
    }
    // Disconnect first, then stop the loop, forcing it if needed, then free the client. The
    // callbacks hold this, so the loop must be stopped before the object goes away.
    ~Watcher() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, true);
        mosquitto_destroy(client_);
    }
    // Copying is forbidden because the client's callbacks point at this exact object.
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Tests take count() as a mark before an event and pass it as from, so only later messages are
    // searched.
    size_t count() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    // The first message from the `from`-th on whose topic is `topic` and whose payload holds
    // `part`; nothing when none comes.
    std::optional<Message> await(const std::string& topic, const std::string& part,
                                 size_t from = 0) {
        // Rescans from `from` on every poll. It stops at the first match, or gives nothing once
        // waitUntil gives up.
        std::optional<Message> found;
        test::waitUntil([&] {
            std::lock_guard lock(mutex_);
            for (size_t i = from; i < messages_.size(); ++i) {
                if (messages_[i].topic == topic && contains(messages_[i].payload, part)) {
                    found = messages_[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<Message> messages(size_t from = 0) {
        std::lock_guard lock(mutex_);
        // from must not exceed the current count.
        return {messages_.begin() + static_cast<std::ptrdiff_t>(from), messages_.end()};
    }
    // One line per message, used only in failure output.
    std::string text() {
        std::string all;
        for (const Message& m : messages()) {
            all += m.topic + " " + m.payload + "\n";
        }
        return all;
    }

private:
    mosquitto* client_ = nullptr;
    std::string topic_;
    // Written on the loop thread and polled by the constructor, hence atomic.
    std::atomic<bool> subscribed_{false};
    std::mutex mutex_;
    std::vector<Message> messages_;
};

// What the broker retains for the station's state, as a subscriber that comes now is told it.
std::optional<Watcher::Message> retainedState(const Broker& broker, const std::string& part) {
    // This watcher subscribes only after the fact, so whatever it receives at once was retained by
    // the broker. It is torn down when the function returns.
    Watcher late(broker, "qcx/st1/state");
    return late.await("qcx/st1/state", part);
}

class MqttStation : public ::testing::Test {
protected:
    void SetUp() override {
        // Installing the broker is a precondition, so a missing tool fails here with the setup
        // hint rather than deeper in the test.
        ASSERT_FALSE(brokerTool("mosquitto").empty())
            << "the broker tests need mosquitto and mosquitto-clients (scripts/install-deps.sh)";
        ASSERT_TRUE(broker_.running());
        passwordFile_ = broker_.folder().file("station-password");
        test::TempFolder::write(passwordFile_, std::string(kStationPassword) + "\n");
        // Held in an optional so a test can reset it, which takes the device away mid-run.
        simulator_.emplace();
        ASSERT_GT(simulator_->port(), 0);
    }

    // The login user is always kStation, but the id can differ. That lets a test give a name the
    // access list does not grant.
    std::vector<std::string> command(std::vector<std::string> extra = {},
                                     const std::string& id = kStation) const {
        std::vector<std::string> argv = {QCX_SERVICE_BINARY,
                                         "--headless",
                                         "/IP",
                                         "127.0.0.1:" + std::to_string(simulator_->port()),
                                         "--mqtt",
                                         broker_.url(),
                                         "--mqtt-id",
                                         id,
                                         "--mqtt-user",
                                         kStation,
                                         "--mqtt-password-file",
                                         passwordFile_};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    Broker broker_;
    std::string passwordFile_;
    std::optional<test::SimulatorChild> simulator_;
};

TEST_F(MqttStation, RetainedStateLiveMonitorValuesAndTheLastWillWhenKilled) {
    Watcher watcher(broker_);
    // The watcher subscribes first, so it sees the program's first messages.
    test::ChildProgram program(command());
    ASSERT_TRUE(watcher.await("qcx/st1/state", R"("online":true,"connection":"connected")"))
        << watcher.text() << program.errors;
    const auto monitor = watcher.await("qcx/st1/monitor", R"("stale":false)");
    ASSERT_TRUE(monitor);
    // The device's values under the names the remote interface reads them by.
    EXPECT_TRUE(contains(monitor->payload, R"("version":1)"));
    EXPECT_TRUE(contains(monitor->payload,
                         R"("Monitor.Firmware and Hardware Versions.Serial Number":"300")"));
    EXPECT_TRUE(contains(monitor->payload,
                         R"("Monitor.Firmware and Hardware Versions.Firmware Version":"1.15")"));
    EXPECT_TRUE(
        contains(monitor->payload, R"("Monitor.Output Stage Monitoring.Actual Output Current":")"));
    EXPECT_TRUE(contains(monitor->payload, R"("time":"20)"));
    EXPECT_FALSE(monitor->retained);

    // A subscriber that comes later is told the state by the broker.
    const auto state = retainedState(broker_, R"("online":true)");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->retained);
    EXPECT_TRUE(contains(state->payload, R"("serialNumber":"300","uniqueId":")"));
    EXPECT_TRUE(contains(state->payload, R"("firmwareVersion":"1.15")"));

    const size_t killed = watcher.count();
    // SIGKILL leaves the program no chance to send anything. The online:false that follows can
    // only be the will it left with the broker.
    program.signal(SIGKILL);
    program.wait();
    EXPECT_TRUE(watcher.await("qcx/st1/state", R"("online":false)", killed)) << watcher.text();
    EXPECT_TRUE(retainedState(broker_, R"("online":false)"));
    // Neither output stream may reveal the password read from the file.
    EXPECT_FALSE(contains(program.output + program.errors, kStationPassword));
}

TEST_F(MqttStation, APulledCableMarksTheValuesStaleAndAnOrderlyEndSaysOffline) {
    Watcher watcher(broker_);
    test::ChildProgram program(command({"--mqtt-interval", "200"}));
    ASSERT_TRUE(watcher.await("qcx/st1/monitor", R"("stale":false)")) << program.errors;

    const size_t pulled = watcher.count();
    // Destroying the simulator takes the device away while the program keeps running.
    simulator_.reset(); // the device is gone
    ASSERT_TRUE(watcher.await("qcx/st1/monitor", R"("stale":true)", pulled)) << watcher.text();
    // The state told before the stale values already says the device is not connected, and
    // gives no reading of it.
    const auto state = retainedState(broker_, R"("online":true)");
    ASSERT_TRUE(state);
    EXPECT_FALSE(contains(state->payload, R"("connection":"connected")")) << state->payload;
    EXPECT_TRUE(contains(state->payload, R"("serialNumber":null)")) << state->payload;

    const size_t ending = watcher.count();
    // An orderly stop exits with status 0 and sends online:false itself.
    EXPECT_EQ(program.stop(), 0);
    EXPECT_TRUE(watcher.await("qcx/st1/state", R"("online":false)", ending));
    // Once stale, no message called a value live again while the device stayed away.
    bool stale = false;
    // From the first stale:true on, any later stale:false under monitor fails the test.
    for (const Watcher::Message& m : watcher.messages(pulled)) {
        if (m.topic == "qcx/st1/monitor") {
            stale = stale || contains(m.payload, R"("stale":true)");
            EXPECT_FALSE(stale && contains(m.payload, R"("stale":false)")) << m.payload;
        }
    }
}

TEST_F(MqttStation, ABrokerRestartIsSurvived) {
    test::ChildProgram program(command());
    {
        Watcher watcher(broker_);
        ASSERT_TRUE(watcher.await("qcx/st1/state", R"("connection":"connected")"))
            << program.errors;
    }
    broker_.stop();
    ASSERT_TRUE(program.waitFor([](const std::string&, const std::string& errors) {
        return contains(errors, "lost the broker");
    })) << program.errors;
    // Same port and config. The config turns persistence off, which is why the restarted broker
    // starts empty.
    ASSERT_TRUE(broker_.start());
    // The new broker knows nothing retained: the program tells it the state again.
    EXPECT_TRUE(retainedState(broker_, R"("online":true,"connection":"connected")"))
        << program.errors;
    Watcher watcher(broker_);
    EXPECT_TRUE(watcher.await("qcx/st1/monitor", R"("stale":false)"));
}

TEST_F(MqttStation, AWrongPasswordIsRefusedAndNeverShown) {
    // The wrong password is in place before the program starts and reads the file.
    test::TempFolder::write(passwordFile_, "not the password\n");
    Watcher watcher(broker_);
    test::ChildProgram program(command());
    ASSERT_TRUE(program.waitFor([](const std::string&, const std::string& errors) {
        return contains(errors, "refused the connection");
    })) << program.errors;
    EXPECT_FALSE(contains(program.output + program.errors, "not the password"));
    // Refused at login, the station published nothing the watcher could see.
    EXPECT_EQ(watcher.count(), 0u);
}

TEST_F(MqttStation, TheAccessListKeepsAStationToItsOwnTopics) {
    // Watches every topic under qcx, so a message on any other station's topics would be caught.
    Watcher watcher(broker_, "qcx/#");
    // The station logs in as st1 but names itself otherwise.
    test::ChildProgram program(command({}, "intruder"));
    ASSERT_TRUE(program.waitFor([](const std::string&, const std::string& errors) {
        return contains(errors, "connected to the broker");
    })) << program.errors;
    // An orderly end waits until the broker has taken its offline state.
    EXPECT_EQ(program.stop(), 0);
    // Nothing published under the id's own topics got past the access list.
    for (const Watcher::Message& m : watcher.messages()) {
        EXPECT_FALSE(m.topic.starts_with("qcx/intruder/")) << m.topic;
    }
}

TEST_F(MqttStation, BadBrokerOptionsEndTheProgramWithStatusTwo) {
    // A URL with port 0, an id with a slash, and a password file that does not exist. Each must
    // make the program exit with status 2.
    const std::vector<std::vector<std::string>> refused = {
        {QCX_SERVICE_BINARY, "--headless", "--mqtt", "mqtt://127.0.0.1:0"},
        {QCX_SERVICE_BINARY, "--headless", "--mqtt", broker_.url(), "--mqtt-id", "a/b"},
        {QCX_SERVICE_BINARY, "--headless", "--mqtt", broker_.url(), "--mqtt-user", "u",
         "--mqtt-password-file", broker_.folder().file("no-such-file")},
    };
    for (const auto& argv : refused) {
        test::ChildProgram program(argv);
        const int status = program.wait();
        // The last argument is printed to show which case failed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << argv.back();
    }
}

} // namespace
} // namespace qcx
