#include "ui/qt/window_program.h"

#include "ui/qt/app_icon.h"
#include "ui/qt/trend_chart.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <sys/signalfd.h>
#include <unistd.h>

namespace qcx::ui::qt {

WindowProgram::WindowProgram(platform::Clock& clock, std::string programPath,
                             app::ProgramOptions options)
    : launched_(launchProgram(clock, std::move(programPath), std::move(options), dialogs_, this)) {
    if (!launched_.application) {
        return; // no window for a program that cannot start
    }
    app::FrontEndPort& port = launched_.port();
    dialogs_.waitOn(port.loop());
    // The core thread does not run yet: the model can be read and observed from here.
    const std::vector<model::Field> fields = mirror_.attach(port.fields());
    input_ = std::make_unique<ActionInput>(port, mirror_);
    window_ = std::make_unique<MainWindow>(fields, mirror_, *input_, dialogs_);
}

WindowProgram::~WindowProgram() {
    stop();
}

bool WindowProgram::start() {
    if (!launched_.application) {
        return false;
    }
    launched_.port().start();
    return true;
}

void WindowProgram::stop() {
    dialogs_.shutDown(); // a core waiting on a dialog must be able to stop
    if (launched_.application) {
        launched_.port().stop();
    }
    dialogs_.forgetLoop(); // the core's loop goes with the program
    if (launched_.simulator) {
        launched_.simulator->stop();
    }
}

void WindowProgram::addTrendSample(const model::TrendSample& sample) {
    TrendChart* chart = window_->trendChart();
    QMetaObject::invokeMethod(
        chart, [chart, sample] { chart->addSample(sample); }, Qt::QueuedConnection);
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
        std::fprintf(stderr, "qcx-service: %s\n", program.startError().c_str());
        return 1;
    }
    // A stop signal closes the program as closing its window does: the core stops in order.
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    std::unique_ptr<QSocketNotifier> signalNotifier;
    int signalsSeen = 0;
    if (signalFd >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalFd, QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [&] {
            signalfd_siginfo info{};
            while (::read(signalFd, &info, sizeof info) == sizeof info) {
                ++signalsSeen;
            }
            // A signal is no operator at the window: nothing is asked, a running update ends
            // as a failed one, and a running write ends first unless a second signal follows
            // (or the signal follows a close that waits for the write).
            MainWindow& window = program.window();
            window.setAskBeforeClosing(false);
            if (signalsSeen == 1 && !window.waitingForWrite()) {
                if (window.close()) {
                    QApplication::quit();
                } else {
                    std::fprintf(stderr, "qcx-service: closing once Write Config has ended; a "
                                         "second stop signal ends it at once\n");
                }
                return;
            }
            window.closeNow();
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
