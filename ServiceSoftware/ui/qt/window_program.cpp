#include "ui/qt/window_program.h"

#include "app/operator_settings.h"
#include "ui/launch/simulated_device.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/trend_chart.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <sys/signalfd.h>
#include <unistd.h>

namespace qcx::ui::qt {

namespace {

app::ProgramOptions&& withSimulator(app::ProgramOptions&& options,
                                    std::unique_ptr<sim::SimulatorServer>& simulator,
                                    bool& failed) {
    SimulatedDevice started = startSimulatedDevice(options);
    if (!started.error.empty()) {
        std::fprintf(stderr, "qcx-service: cannot start the simulated device: %s\n",
                     started.error.c_str());
        failed = true;
    }
    simulator = std::move(started.server);
    return std::move(options);
}

} // namespace

WindowProgram::WindowProgram(platform::Clock& clock, std::string programPath,
                             app::ProgramOptions options)
    : application_(clock, std::move(programPath),
                   withSimulator(std::move(options), simulator_, simulatorFailed_), dialogs_),
      chartFeed_(
          application_.core().fields, application_.core().numberFormat, clock,
          [&core = application_.core()] { return core.conn.gbServiceComOK; }, *this) {
    app::ServiceCore& core = application_.core();
    dialogs_.waitOn(core.loop);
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
                     app::ProgramOptions options, const sigset_t& stopSignals) {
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
    // A stop signal closes the program as closing its window does: the core stops in order.
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalFd >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalFd, QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [signalFd] {
            signalfd_siginfo info{};
            while (::read(signalFd, &info, sizeof info) == sizeof info) {
            }
            QApplication::quit();
        });
    }
    program.window().show();
    const int code = QApplication::exec();
    program.stop();
    signalNotifier.reset();
    if (signalFd >= 0) {
        ::close(signalFd);
    }
    return code;
}

} // namespace qcx::ui::qt
