// Responsiveness and idle cost of the window. Connected and idle on the Monitor page, the share
// of one core the whole process uses over 20 s (target: at most 2 %), at start and again once the
// trend chart holds ten minutes of readings; and how the process's memory grows over a 12-hour
// session's readings. With the simulated device
// holding back every answer for 3 s while the core is in the middle of a full read, a probe timer
// on the window thread measures the longest stall of the window's event loop over 30 s (target:
// under 16 ms). Then the time the window takes to apply one service cycle's field changes
// (target: under 2 ms).
// And the time from the program's start to the window's first paint. Reported, not judged. Runs on
// Qt's offscreen platform when there is no display.

#include "model/chart_series.h"
#include "platform/clock.h"
#include "simulator/sim_device.h"
#include "support/window_program.h"
#include "ui/launch/window_module.h"
#include "ui/qt/main_window.h"
#include "ui/qt/trend_chart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Notes the time of the first paint of the widget it watches.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& sinceStart) : sinceStart_(sinceStart) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && ms < 0) {
            ms = sinceStart_.elapsed();
        }
        return QObject::eventFilter(watched, event);
    }
    int64_t ms = -1;

private:
    const QElapsedTimer& sinceStart_;
};

// Processor time of the whole process, every thread, in milliseconds.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Counts the paints and layout passes of the window's widgets, by the widget's class.
class PaintCount final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest) {
            const char* what = event->type() == QEvent::Paint ? "paint " : "layout ";
            ++counts[what + std::string(watched->metaObject()->className()) + " " +
                     watched->objectName().toStdString()];
        }
        return false;
    }
    std::map<std::string, int> counts;
};

// Resident memory of the process in kilobytes.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Readings as the chart timer takes them every 500 ms, `count` of them ending at `lastMs`,
// handed to the window by the path the core's chart feed uses.
void feedReadings(qcx::model::TrendSink& sink, int64_t lastMs, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        qcx::model::TrendSample sample;
        sample.steadyMs = lastMs - (count - 1 - i) * 500;
        const double t = static_cast<double>(sample.steadyMs) / 1000.0;
        sample.values[0] = 1.5 + 0.5 * std::sin(t / 30.0) + 0.01 * std::sin(t * 7.0);
        sample.values[1] = 2.1 + 0.2 * std::sin(t / 45.0);
        sample.values[2] = 25.0 + std::sin(t / 120.0) + 0.05 * std::sin(t * 3.0);
        sink.addTrendSample(sample);
    }
}

void runFor(int ms, const std::function<bool()>& until = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(until && until())) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (!qcx::ui::windowAvailable()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The window opens as a newcomer's would, and leaves the user's settings alone.
    std::string config = std::string(P_tmpdir) + "/qcx-window-bench-XXXXXX";
    if (mkdtemp(config.data()) != nullptr) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    QApplication qtApp(argc, argv);
    qcx::platform::SystemClock clock;
    qcx::app::ProgramOptions options;
    options.simulate = true;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    qcx::test::WindowProgram program(clock, "/usr/bin/qcx-service", options);
    if (!program.start()) {
        return 1;
    }
    FirstPaint firstPaint(sinceStart);
    program.window().installEventFilter(&firstPaint);
    program.window().show();
    runFor(10000, [&] { return firstPaint.ms >= 0; });
    std::printf("window_bench: start to the window's first paint: %lld ms\n",
                static_cast<long long>(firstPaint.ms));
    auto status = [&] {
        auto* label = program.window().fieldWidget("label_status");
        return label ? label->property("text").toString() : QString();
    };
    runFor(30000, [&] { return status() == "Connected"; });
    if (status() != "Connected") {
        std::fprintf(stderr, "window_bench: no connection to the simulated device\n");
        return 1;
    }

    // Idle: connected, nothing asked of the device but the service cycle's monitor values.
    auto measureIdle = [&](const char* what) {
        QElapsedTimer idleWall;
        const double idleCpuStart = cpuMs();
        idleWall.start();
        PaintCount paints;
        qtApp.installEventFilter(&paints);
        QEventLoop idle;
        QTimer::singleShot(20000, &idle, &QEventLoop::quit);
        idle.exec();
        qtApp.removeEventFilter(&paints);
        std::vector<std::pair<int, std::string>> busiest;
        for (const auto& [name, count] : paints.counts) {
            busiest.emplace_back(count, name);
        }
        std::sort(busiest.rbegin(), busiest.rend());
        for (size_t i = 0; i < std::min<size_t>(busiest.size(), 5); ++i) {
            std::printf("window_bench: idle %s, 20 s: %d x %s\n", what, busiest[i].first,
                        busiest[i].second.c_str());
        }
        const double idleShare =
            100.0 * (cpuMs() - idleCpuStart) / static_cast<double>(idleWall.elapsed());
        std::printf("window_bench: connected and idle on the Monitor page, %s: %.2f %% of one "
                    "core for the whole process (target <= 2 %%)\n",
                    what, idleShare);
    };
    runFor(3000); // the first full read and the start-up settle first
    measureIdle("at start");

    // The chart full: ten minutes of readings at once, then idle as before.
    feedReadings(program.frontEnd(), clock.steadyMs(), 10 * 60 * 2);
    runFor(3000);
    measureIdle("chart full");

    // A 12-hour session's readings, in hour-long parts, as if the clock ran ahead: the chart's
    // own readings that follow are older than these and change nothing afterwards.
    const long memoryBefore = residentKb();
    const int64_t hourReadings = 60 * 60 * 2;
    const int64_t sessionStart = clock.steadyMs();
    for (int hour = 1; hour <= 12; ++hour) {
        feedReadings(program.frontEnd(), sessionStart + hour * int64_t{3600 * 1000}, hourReadings);
        runFor(500);
    }
    runFor(2000);
    const long memoryAfter = residentKb();
    std::printf("window_bench: a 12-hour session's readings: resident memory %ld kB before, %ld kB "
                "after (%+ld kB); the chart keeps %zu readings\n",
                memoryBefore, memoryAfter, memoryAfter - memoryBefore,
                program.window().trendChart()->history().samples().size());

    // Applying one cycle's changes: measured on the changes each cycle brings in.
    std::vector<int64_t> applyNs;
    QTimer sampler;
    int64_t lastSeen = -1;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int64_t ns = program.window().lastApplyNs();
        if (ns != lastSeen && ns > 0) {
            applyNs.push_back(ns);
            lastSeen = ns;
        }
    });
    sampler.start(1);
    runFor(5000);
    sampler.stop();

    // A full read on a device that answers every request 3 s late.
    qcx::sim::SimFaults slow;
    slow.delayMs = 3000;
    program.simulator()->device().setFaults(slow);
    // Pressed as the operator presses it.
    qcx::port::FrontEndPort& port = program.port();
    port.post([&port] { port.actions().press(port.fields().id("button_ReadConfig")); });

    QElapsedTimer probeClock;
    probeClock.start();
    int64_t lastTick = 0;
    int64_t longest = 0;
    int64_t longestAt = 0;
    QString longestStatus;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int64_t now = probeClock.elapsed();
        if (now - lastTick > longest) {
            longest = now - lastTick;
            longestAt = now;
            longestStatus = status();
        }
        lastTick = now;
    });
    probe.start(1);
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();

    std::sort(applyNs.begin(), applyNs.end());
    const double medianMs = applyNs.empty() ? 0 : applyNs[applyNs.size() / 2] / 1e6;
    const double worstMs = applyNs.empty() ? 0 : applyNs.back() / 1e6;
    std::printf("window_bench: longest event-loop stall over 30 s with 3 s answers: %lld ms "
                "(target < 16 ms), %.1f s into the read, status \"%s\"\n",
                static_cast<long long>(longest), static_cast<double>(longestAt) / 1000.0,
                qPrintable(longestStatus));
    std::printf("window_bench: applying one cycle's field changes: median %.3f ms, worst %.3f ms "
                "over %zu cycles (target < 2 ms)\n",
                medianMs, worstMs, applyNs.size());
    program.simulator()->device().setFaults({});
    program.window().close();
    program.stop();
    return 0;
}
