#include "ui/qt/window_front_end.h"

#include "ui/qt/trend_chart.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <sys/signalfd.h>
#include <unistd.h>

namespace qcx::ui::qt {

WindowFrontEnd::WindowFrontEnd(std::optional<std::string> stateFile, const sigset_t& stopSignals)
    : stateFile_(std::move(stateFile)), stopSignals_(stopSignals) {}

WindowFrontEnd::~WindowFrontEnd() {
    stop();
}

void WindowFrontEnd::attach(port::FrontEndPort& port) {
    port_ = &port;
    dialogs_.waitOn(port);
    // The core thread does not run yet: the model can be read and observed from here.
    const std::vector<model::Field> fields = mirror_.attach(port.fields());
    input_ = std::make_unique<ActionInput>(port, mirror_);
    window_ = std::make_unique<MainWindow>(fields, mirror_, *input_, dialogs_, port.remoteNames(),
                                           stateFile_);
}

void WindowFrontEnd::stop() {
    dialogs_.shutDown(); // a core waiting on a dialog must be able to stop
    if (port_ != nullptr) {
        port_->stop();
    }
    dialogs_.forgetLoop(); // the core's loop goes with the program
    port_ = nullptr;
}

void WindowFrontEnd::addTrendSample(const model::TrendSample& sample) {
    if (!window_) {
        return; // the core's chart timer runs only once the window is attached
    }
    TrendChart* chart = window_->trendChart();
    QMetaObject::invokeMethod(
        chart, [chart, sample] { chart->addSample(sample); }, Qt::QueuedConnection);
}

int WindowFrontEnd::run(port::FrontEndPort& port) {
    attach(port);
    port.start();
    // A stop signal closes the program as closing its window does: the core stops in order.
    const int signalFd = ::signalfd(-1, &stopSignals_, SFD_NONBLOCK | SFD_CLOEXEC);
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
            MainWindow& shown = window();
            shown.setAskBeforeClosing(false);
            if (signalsSeen == 1 && !shown.waitingForWrite()) {
                if (shown.close()) {
                    QApplication::quit();
                } else {
                    std::fprintf(stderr, "qcx-service: closing once Write Config has ended; a "
                                         "second stop signal ends it at once\n");
                }
                return;
            }
            shown.closeNow();
            QApplication::quit();
        });
    }
    window().show();
    const int code = QApplication::exec();
    stop();
    signalNotifier.reset();
    if (signalFd >= 0) {
        ::close(signalFd);
    }
    return code;
}

} // namespace qcx::ui::qt
