#include "app/command_line.h"
#include "app/operator_settings.h"
#include "app/program_options.h"
#include "platform/clock.h"
#include "platform/host_resolver.h"
#include "platform/stop_signals.h"
#include "port/front_end.h"
#include "ui/headless/headless_program.h"
#include "ui/launch/program_launch.h"
#include "ui/launch/window_module.h"
#include "ui/mqtt/mqtt_front_end.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string runningProgramPath(const char* argv0) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        return std::string(buffer, static_cast<size_t>(n));
    }
    return argv0 != nullptr ? argv0 : "qcx-service";
}

#ifdef QCX_WINDOW_MODULE_FOLDER
// The window as the front end, from the window module; nothing when the module cannot be
// loaded, and the program then runs without a window.
std::unique_ptr<qcx::port::FrontEnd>
windowFrontEnd(int argc, char** argv, const std::string& programPath, const sigset_t& stopSignals) {
    // Stays loaded until the process ends: the window toolkit is not unloaded under its feet.
    static auto* module = new qcx::ui::WindowModule;
    qcx::ui::loadWindowModule(qcx::ui::windowModulePath(programPath, QCX_WINDOW_MODULE_FOLDER),
                              *module);
    if (module->entry == nullptr) {
        std::fprintf(stderr, "qcx-service: the window cannot open (%s); running without it\n",
                     module->error.c_str());
        return nullptr;
    }
    static const std::optional<std::string> stateFile = qcx::app::windowStatePath();
    qcx::port::FrontEndModuleLaunch launch;
    launch.argc = argc;
    launch.argv = argv;
    launch.stopSignals = stopSignals;
    launch.stateFile = stateFile ? stateFile->c_str() : nullptr;
    return std::unique_ptr<qcx::port::FrontEnd>(module->entry(launch));
}
#endif

} // namespace

// The program owns its one core: it picks the front end, starts the core for it and runs the
// front end on the core's port.
int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "");
    std::vector<std::string> args(argv, argv + argc);
    qcx::app::ProgramOptions options = qcx::app::parseProgramOptions(args);
    if (options.showHelp) {
        std::fputs(qcx::app::programHelpText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("qcx-service %s\n", QCX_VERSION);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "qcx-service: %s\n", options.error.c_str());
        return 2;
    }
    // A device option the device cannot use ends the program before it starts, rather than
    // leaving it to report a connection that never comes.
    const std::string deviceProblem =
        qcx::app::checkDeviceOptions(options.deviceArgs, qcx::platform::askHostName);
    if (!deviceProblem.empty()) {
        std::fprintf(stderr, "qcx-service: %s\n", deviceProblem.c_str());
        return 2;
    }
    const sigset_t stopSignals = qcx::platform::blockStopSignals();
    const std::string programPath = runningProgramPath(argv[0]);
    qcx::platform::SystemClock clock;

    std::unique_ptr<qcx::port::FrontEnd> frontEnd;
#ifdef QCX_WINDOW_MODULE_FOLDER
    if (!options.headless && qcx::ui::windowAvailable()) {
        frontEnd = windowFrontEnd(argc, argv, programPath, stopSignals);
    }
#endif
    if (!frontEnd) {
        frontEnd = std::make_unique<qcx::ui::HeadlessProgram>(clock, options, stopSignals);
    }
    if (options.mqtt.enabled) {
        qcx::ui::MqttSettings mqtt;
        mqtt.host = options.mqtt.host;
        mqtt.port = options.mqtt.port;
        mqtt.id = options.mqtt.id;
        mqtt.user = options.mqtt.user;
        // The password goes to the link alone, not on to the core.
        mqtt.password = std::exchange(options.mqtt.password, {});
        mqtt.commands = options.mqtt.commands;
        mqtt.intervalMs = options.mqtt.intervalMs;
        mqtt.programVersion = QCX_VERSION;
        frontEnd = std::make_unique<qcx::ui::MqttFrontEnd>(std::move(frontEnd), std::move(mqtt));
    }
    qcx::ui::LaunchedProgram program =
        qcx::ui::launchProgram(clock, programPath, std::move(options), *frontEnd);
    if (!program.application) {
        std::fprintf(stderr, "qcx-service: %s\n", program.error.c_str());
        return 1;
    }
    return frontEnd->run(program.port());
}
