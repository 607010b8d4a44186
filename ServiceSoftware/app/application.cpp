#include "app/application.h"

#include "simulator/sim_server.h"

#include <future>

namespace qcx::app {

Application::Application(platform::Clock& clock, std::string programPath, ProgramOptions options,
                         std::FILE* out, std::FILE* err)
    : options_(std::move(options)), err_(err), frontend_(clock, options_.debugToStderr, out, err),
      core_(clock, frontend_, std::move(programPath)) {
    frontend_.attach(core_.fields);
    frontend_.setMonitorOutput(options_.monitorOutput);
    core_.options.remoteBindAddress = options_.remoteBind;
}

Application::~Application() { stop(); }

bool Application::start() {
    std::vector<std::string> args = options_.deviceArgs;
    if (options_.simulate) {
        simulator_ = std::make_unique<sim::SimulatorServer>();
        std::string error;
        if (!simulator_->start("127.0.0.1", 0, error)) {
            std::fprintf(err_, "qcx-service: cannot start the simulated device: %s\n",
                         error.c_str());
            return false;
        }
        args.emplace_back("/IP");
        args.emplace_back("127.0.0.1:" + std::to_string(simulator_->port()));
    }
    thread_ = std::thread([this] { core_.loop.run(); });
    core_.loop.post([this, args] { core_.Form1_Load(args); });
    return true;
}

void Application::stop() {
    if (!thread_.joinable()) {
        return;
    }
    core_.loop.post([this] {
        core_.Form1_FormClosing();
        core_.loop.quit();
    });
    thread_.join();
    if (simulator_) {
        simulator_->stop();
    }
}

void Application::runOnCore(const std::function<void(ServiceCore&)>& task) {
    if (!thread_.joinable()) {
        task(core_);
        return;
    }
    std::promise<void> done;
    core_.loop.post([&] {
        task(core_);
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace qcx::app
