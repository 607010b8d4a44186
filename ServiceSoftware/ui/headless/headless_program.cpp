#include "ui/headless/headless_program.h"

#include "platform/clock.h"
#include "ui/headless/console_reader.h"
#include "ui/headless/console_session.h"
#include "ui/headless/headless_frontend.h"
#include "ui/launch/program_launch.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace qcx::ui {

namespace {

// The console: each command runs on the core thread, one at a time, as the window's actions do.
class Console {
public:
    Console(app::FrontEndPort& port, HeadlessFrontend& frontend)
        : session_(port.fields(), port.actions(),
                   [&frontend](std::optional<std::string> path) {
                       frontend.answerDialogs(std::move(path));
                   }),
          reader_(STDIN_FILENO, stdout, [this, &port](const ConsoleCommand& command) {
              std::string answer;
              port.runOnCore([&] { answer = session_.run(command); });
              return answer;
          }) {}
    ~Console() { reader_.stop(); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    bool start() { return reader_.start(); }

private:
    ConsoleSession session_;
    ConsoleReader reader_;
};

} // namespace

int runHeadlessProgram(std::string programPath, app::ProgramOptions options,
                       const sigset_t& stopSignals) {
    platform::SystemClock clock;
    HeadlessFrontend frontend(clock, options.debugToStderr);
    frontend.setMonitorOutput(options.monitorOutput);
    const bool withConsole = options.console;
    LaunchedProgram launched =
        launchProgram(clock, std::move(programPath), std::move(options), frontend);
    if (!launched.application) {
        std::fprintf(stderr, "qcx-service: %s\n", launched.error.c_str());
        return 1;
    }
    app::FrontEndPort& port = launched.port();
    frontend.attach(port.fields());
    port.start();

    std::unique_ptr<Console> console;
    if (withConsole) {
        console = std::make_unique<Console>(port, frontend);
        if (!console->start()) {
            std::fprintf(stderr, "qcx-service: cannot start the console\n");
        }
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    console.reset();
    port.stop();
    return 0;
}

} // namespace qcx::ui
