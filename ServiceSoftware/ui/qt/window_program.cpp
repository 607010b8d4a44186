#include "ui/qt/window_program.h"

#include "app/operator_settings.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/trend_chart.h"

#include <QApplication>

#include <cstdlib>

namespace qcx::ui::qt {

namespace {

// Starts the simulated device when asked and points the device options at it.
std::unique_ptr<sim::SimulatorServer> simulatedDevice(app::ProgramOptions& options,
                                                      bool& failed) {
    if (!options.simulate) {
        return nullptr;
    }
    auto simulator = std::make_unique<sim::SimulatorServer>();
    std::string error;
    if (!simulator->start("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "qcx-service: cannot start the simulated device: %s\n",
                     error.c_str());
        failed = true;
        return nullptr;
    }
    options.deviceArgs.emplace_back("/IP");
    options.deviceArgs.emplace_back("127.0.0.1:" + std::to_string(simulator->port()));
    return simulator;
}

app::ProgramOptions&& withSimulator(app::ProgramOptions&& options,
                                    std::unique_ptr<sim::SimulatorServer>& simulator,
                                    bool& failed) {
    simulator = simulatedDevice(options, failed);
    return std::move(options);
}

} // namespace

WindowProgram::WindowProgram(platform::Clock& clock, std::string programPath,
                             app::ProgramOptions options)
    : application_(clock, std::move(programPath),
                   withSimulator(std::move(options), simulator_, simulatorFailed_), dialogs_),
      chartFeed_(application_.core().fields, application_.core().numberFormat, clock,
                 [&core = application_.core()] { return core.conn.gbServiceComOK; }, *this) {
    app::ServiceCore& core = application_.core();
    core.login.setPassWord(app::loadOperatorSettings().loginPassWord);
    core.timer_ChartRun.setHandler([this] { chartFeed_.timer_ChartRun_Tick(); });
    // The core thread does not run yet: the model can be read and observed from here.
    const std::vector<model::Field> fields = mirror_.attach(core.fields);
    input_ = std::make_unique<ActionInput>(application_, mirror_);
    window_ = std::make_unique<MainWindow>(fields, mirror_, *input_, dialogs_);
}

WindowProgram::~WindowProgram() {
    stop();
}

bool WindowProgram::start() {
    if (simulatorFailed_) {
        return false;
    }
    application_.start();
    return true;
}

void WindowProgram::stop() {
    dialogs_.shutDown(); // a core waiting on a dialog must be able to stop
    application_.stop();
    if (simulator_) {
        simulator_->stop();
    }
}

void WindowProgram::addTrendSample(const app::TrendSample& sample) {
    TrendChart* chart = window_->trendChart();
    QMetaObject::invokeMethod(
        chart, [chart, sample] { chart->addSample(sample); }, Qt::QueuedConnection);
}

bool windowAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

int runWindowProgram(int argc, char** argv, platform::Clock& clock, std::string programPath,
                     app::ProgramOptions options) {
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("qcx-service");
    QApplication::setDesktopFileName("qcx-service");
    QApplication::setWindowIcon(appIcon());
    WindowProgram program(clock, std::move(programPath), std::move(options));
    if (!program.start()) {
        return 1;
    }
    program.window().show();
    const int code = QApplication::exec();
    program.stop();
    return code;
}

} // namespace qcx::ui::qt
