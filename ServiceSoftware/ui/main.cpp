#include "app/application.h"
#include "app/operator_settings.h"
#include "app/program_options.h"
#include "platform/clock.h"
#include "ui/headless/console_reader.h"
#include "ui/headless/console_session.h"
#include "ui/headless/headless_frontend.h"
#include "ui/launch/simulated_device.h"
#ifdef QCX_HAVE_WINDOW
#include "ui/qt/window_program.h"
#endif

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <pthread.h>
#include <unistd.h>

namespace {

std::string runningProgramPath(const char* argv0) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        return std::string(buffer, static_cast<size_t>(n));
    }
    return argv0 != nullptr ? argv0 : "qcx-service";
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "");
    std::vector<std::string> args(argv, argv + argc);
    qcx::app::ProgramOptions opts = qcx::app::parseProgramOptions(args);
    if (opts.showHelp) {
        std::fputs(qcx::app::programHelpText().c_str(), stdout);
        return 0;
    }
    if (opts.showVersion) {
        std::printf("qcx-service %s\n", QCX_VERSION);
        return 0;
    }
    if (!opts.error.empty()) {
        std::fprintf(stderr, "qcx-service: %s\n", opts.error.c_str());
        return 2;
    }

    // The stop signals are blocked before any thread starts, so that every thread inherits the
    // mask and only the front end's own wait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

#ifdef QCX_HAVE_WINDOW
    if (!opts.headless && qcx::ui::qt::windowAvailable()) {
        qcx::platform::SystemClock windowClock;
        return qcx::ui::qt::runWindowProgram(argc, argv, windowClock, runningProgramPath(argv[0]),
                                             opts, stopSignals);
    }
#endif

    qcx::ui::SimulatedDevice simulated = qcx::ui::startSimulatedDevice(opts);
    if (!simulated.error.empty()) {
        std::fprintf(stderr, "qcx-service: cannot start the simulated device: %s\n",
                     simulated.error.c_str());
        return 1;
    }
    qcx::platform::SystemClock clock;
    qcx::ui::HeadlessFrontend frontend(clock, opts.debugToStderr);
    frontend.setMonitorOutput(opts.monitorOutput);
    std::unique_ptr<qcx::app::Application> application;
    try {
        application = std::make_unique<qcx::app::Application>(clock, runningProgramPath(argv[0]),
                                                              opts, frontend);
    } catch (const std::exception& e) {
        // A window field that the program names but the window lacks.
        std::fprintf(stderr, "qcx-service: cannot start: %s\n", e.what());
        return 1;
    }
    application->core().login.setPassWord(qcx::app::loadOperatorSettings().loginPassWord);
    frontend.attach(application->core().fields);
    application->start();

    // The console's commands run on the core thread, one at a time, as the window's actions do.
    std::unique_ptr<qcx::ui::ConsoleSession> session;
    std::unique_ptr<qcx::ui::ConsoleReader> console;
    if (opts.console) {
        qcx::app::ServiceCore& core = application->core();
        session = std::make_unique<qcx::ui::ConsoleSession>(
            core.fields, core.actions,
            [&frontend](std::optional<std::string> path) { frontend.answerDialogs(path); });
        console = std::make_unique<qcx::ui::ConsoleReader>(
            STDIN_FILENO, stdout, [&](const qcx::ui::ConsoleCommand& command) {
                std::string answer;
                application->runOnCore(
                    [&](qcx::app::ServiceCore&) { answer = session->run(command); });
                return answer;
            });
        if (!console->start()) {
            std::fprintf(stderr, "qcx-service: cannot start the console\n");
        }
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (console) {
        console->stop();
    }
    application->stop();
    application.reset();
    if (simulated.server) {
        simulated.server->stop();
    }
    return 0;
}
