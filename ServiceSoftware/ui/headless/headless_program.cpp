#include "ui/headless/headless_program.h"

#include "app/command_line.h"
#include "platform/clock.h"
#include "platform/service_manager.h"
#include "platform/stop_signals.h"
#include "ui/headless/console_reader.h"
#include "ui/headless/console_session.h"
#include "ui/headless/headless_frontend.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace qcx::ui {

namespace {

// The console: each command runs on the core thread, one at a time, as the window's actions
// do, and answers once its work is done.
class Console {
public:
    Console(port::FrontEndPort& port, HeadlessFrontend& frontend)
        : port_(port), session_(port.fields(), port.actions(), frontend),
          reader_(STDIN_FILENO, stdout,
                  [this](const ConsoleCommand& command) { return execute(command); }) {}
    ~Console() { stop(); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    bool start() { return reader_.start(); }
    // Ends a wait for work, with an answer that says it was not done, and the reading.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        reader_.stop();
    }

private:
    std::string execute(const ConsoleCommand& command) {
        std::optional<std::string> answer;
        port_.runOnCore([&] { answer = session_.run(command); });
        while (!answer) {
            const bool closing = stopping();
            // Work that the closing program let finish (a write) is answered as done.
            port_.runOnCore([&] {
                answer = session_.finish();
                if (!answer && closing) {
                    answer = session_.abandon();
                }
            });
        }
        return *answer;
    }

    // Waits a little for the service cycle to go on; true when the console is stopping.
    bool stopping() {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
        return stopping_;
    }

    port::FrontEndPort& port_;
    ConsoleSession session_;
    ConsoleReader reader_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

} // namespace

HeadlessProgram::HeadlessProgram(const platform::Clock& clock, const app::ProgramOptions& options,
                                 const sigset_t& stopSignals)
    : frontend_(clock, options.debugToStderr), withConsole_(options.console),
      withRemote_(app::parseCommandLine(options.deviceArgs).remoteEnabled),
      stopSignals_(stopSignals) {
    frontend_.setMonitorOutput(options.monitorOutput);
    frontend_.setServiceNotifier(platform::notifyServiceManager);
}

int HeadlessProgram::run(port::FrontEndPort& port) {
    frontend_.attach(port.fields());
    port.start();
    // Without a remote interface to wait for, the program is ready once it runs; with one,
    // once the interface listens.
    if (!withRemote_) {
        platform::notifyServiceManager("READY=1");
    }

    std::unique_ptr<Console> console;
    if (withConsole_) {
        console = std::make_unique<Console>(port, frontend_);
        if (!console->start()) {
            std::fprintf(stderr, "qcx-service: cannot start the console\n");
        }
    }
    int signal = 0;
    sigwait(&stopSignals_, &signal);
    platform::notifyServiceManager("STOPPING=1");
    // The pass in flight ends first, so that a console command waiting for it can answer.
    if (port.requestStop()) {
        std::fprintf(stderr, "qcx-service: closing once Write Config has ended; a second stop "
                             "signal ends it at once\n");
    }
    const platform::StopSignalWatch secondSignal(stopSignals_, [&port] {
        std::fprintf(stderr, "qcx-service: closing at once\n");
        port.requestStopNow();
    });
    console.reset();
    port.stop();
    return 0;
}

} // namespace qcx::ui
