/*
 * Starts the program and keeps it until told to stop. Help, version or an option error end it at
 * once with 0, 0 or 2. Otherwise it blocks SIGINT and SIGTERM, starts the application (exit 1 on
 * failure) and waits for one of those signals before stopping it.
 */
#include "app/application.h"
#include "app/program_options.h"
#include "app/service_core.h"
#include "platform/clock.h"
#include "ui/headless/headless_frontend.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

std::string runningProgramPath(const char* argv0) {
    char buffer[4096];
    // readlink adds no terminating null, so only the returned length is used. If it fails, argv[0]
    // is used, or a fixed name when that is null.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        return std::string(buffer, static_cast<size_t>(n));
    }
    return argv0 != nullptr ? argv0 : "qcx-service";
}

} // namespace

int main(int argc, char** argv) {
    // Only the numeric category follows the user's environment.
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

    // Signals are taken by this thread alone; the core thread never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask, so blocking must happen before the application starts its
    // threads; sigwait below is then the only receiver.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qcx::platform::SystemClock clock;
    qcx::app::Application application(clock, runningProgramPath(argv[0]), opts);
    if (!application.start()) {
        return 1;
    }
    int signal = 0;
    // Returns once SIGINT or SIGTERM arrives; which one it was is not used.
    sigwait(&stopSignals, &signal);
    application.stop();
    return 0;
}
