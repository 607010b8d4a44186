/*
 * Runs the simulator as a program. It parses the command line, puts the configuration and failure
 * modes into the server's device, and starts listening, optionally on a pseudo-terminal as well.
 * It then sleeps until a stop signal arrives and shuts the server down.
 */
#include "platform/stop_signals.h"
#include "simulator/sim_device.h"
#include "simulator/sim_options.h"
#include "simulator/sim_server.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace qcx::sim;
    SimOptions options;
    std::string error;
    if (!parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "qcx-sim: %s\nTry 'qcx-sim --help'.\n", error.c_str());
        // A bad command line exits with 2 and a failed start with 1.
        return 2;
    }
    if (options.help) {
        std::fputs(simUsage().c_str(), stdout);
        return 0;
    }

    // Block the stop signals before any thread starts, then wait for one of them here.
    const sigset_t stopSignals = qcx::platform::blockStopSignals();

    SimulatorServer server;
    // Configuration and faults are set before the server starts, so the first connection already
    // sees them.
    server.device().setConfig(options.config);
    server.device().setFaults(options.faults);
    if (!server.start(options.host, options.port, error)) {
        std::fprintf(stderr, "qcx-sim: %s\n", error.c_str());
        return 1;
    }
    // Any colon in the host marks it as an IPv6 address, which is printed in brackets.
    const bool ipv6 = options.host.find(':') != std::string::npos;
    std::printf("listening on %s%s%s:%u\n", ipv6 ? "[" : "", options.host.c_str(), ipv6 ? "]" : "",
                static_cast<unsigned>(server.port()));
    if (options.pty) {
        if (server.startPty(error)) {
            std::printf("pseudo-terminal %s\n", server.ptyPath().c_str());
        } else {
            // Without the pseudo-terminal the simulator keeps running on TCP alone.
            std::fprintf(stderr, "qcx-sim: no pseudo-terminal: %s\n", error.c_str());
        }
    }
    // Flushed so that a process reading stdout through a pipe gets both lines at once.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
