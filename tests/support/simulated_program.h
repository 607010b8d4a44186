#pragma once

#include "app/application.h"
#include "platform/clock.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/wait_until.h"
#include "ui/headless/headless_frontend.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qcx::test {

// The program's core on its own thread, headless, connected over loopback to a simulated
// device of its own. Output of the headless front end goes to a temporary file.
class SimulatedProgram {
public:
    explicit SimulatedProgram(sim::SimConfig config = {}) {
        simulator.device().setConfig(config);
        std::string error;
        started_ = simulator.start("127.0.0.1", 0, error);
        out_ = std::tmpfile();
    }
    ~SimulatedProgram() {
        if (app) {
            app->stop();
        }
        app.reset();
        simulator.stop();
        if (out_ != nullptr) {
            std::fclose(out_);
        }
    }

    // Starts the program with the device arguments given after the Ethernet address.
    bool start(std::vector<std::string> extra = {"/NoUSBDelay"}) {
        if (!started_) {
            return false;
        }
        app::ProgramOptions options;
        options.deviceArgs = {"qcx-service", "/IP",
                              "127.0.0.1:" + std::to_string(simulator.port())};
        options.deviceArgs.insert(options.deviceArgs.end(), extra.begin(), extra.end());
        startWith(std::move(options));
        return true;
    }

    // Starts the program with options of the test's own, whatever device they name, and with
    // the name lookup the test gives.
    void startWith(app::ProgramOptions options,
                   platform::NameLookup nameLookup = platform::systemNameLookup()) {
        frontend = std::make_unique<ui::HeadlessFrontend>(clock, false, out_, out_);
        app = std::make_unique<app::Application>(clock, "/usr/bin/qcx-service", options, *frontend,
                                                 std::move(nameLookup));
        frontend->attach(app->fields());
        app->start();
    }

    // Waits until `condition` holds on the core thread.
    bool waitFor(const std::function<bool(test::CoreInternals&)>& condition,
                 std::chrono::milliseconds limit = kEventWait) {
        return waitUntil(
            [&] {
                bool done = false;
                test::runWithCore(*app, [&](test::CoreInternals& core) { done = condition(core); });
                return done;
            },
            limit);
    }

    bool waitForStatus(const std::string& status, std::chrono::milliseconds limit = kEventWait) {
        return waitFor(
            [&](test::CoreInternals& c) { return c.fields.text("label_status") == status; }, limit);
    }

    // Reads something on the core thread.
    template <typename F> auto onCore(F&& read) {
        decltype(read(std::declval<test::CoreInternals&>())) result{};
        test::runWithCore(*app, [&](test::CoreInternals& core) { result = read(core); });
        return result;
    }

    // Everything the headless front end has printed so far: one line per status change.
    std::string printed() {
        std::string text;
        if (out_ == nullptr) {
            return text;
        }
        flockfile(out_); // the core thread writes to it meanwhile
        std::fflush(out_);
        const long end = std::ftell(out_);
        std::rewind(out_);
        text.resize(static_cast<size_t>(end > 0 ? end : 0));
        text.resize(std::fread(text.data(), 1, text.size(), out_));
        std::fseek(out_, 0, SEEK_END);
        funlockfile(out_);
        return text;
    }

    // Number of recent requests whose payload is `payload`.
    size_t recentRequests(const std::string& payload) {
        const auto stats = simulator.device().stats();
        size_t n = 0;
        for (const auto& p : stats.lastPayloads) {
            n += p == payload ? 1 : 0;
        }
        return n;
    }

    platform::SystemClock clock;
    sim::SimulatorServer simulator;
    std::unique_ptr<ui::HeadlessFrontend> frontend;
    std::unique_ptr<app::Application> app;

private:
    bool started_ = false;
    std::FILE* out_ = nullptr;
};

} // namespace qcx::test
