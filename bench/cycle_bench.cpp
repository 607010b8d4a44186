// Host CPU time of one service cycle while connected to the simulated device: validation of
// every entry, the monitor refresh, the flash and device status. The time the core thread
// spends waiting for answers is not counted: the reported time is the thread's CPU time.

#include "app/service_core.h"
#include "model/core_to_front_end.h"
#include "platform/clock.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/null_operator.h"
#include "support/wait_until.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <sys/resource.h>

namespace {

using namespace qcx;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// User and kernel CPU time of the calling thread, apart.
struct ThreadTimes {
    double user = 0;
    double system = 0;
};
ThreadTimes threadTimes() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_ServiceCycleConnected(benchmark::State& state) {
    sim::SimulatorServer simulator;
    std::string error;
    if (!simulator.start("127.0.0.1", 0, error)) {
        state.SkipWithError(("simulator: " + error).c_str());
        return;
    }
    platform::SystemClock clock;
    test::NullOperator ui;
    app::ServiceCore serviceCore(clock, ui, "/usr/bin/qcx-service");
    qcx::test::CoreInternals core(serviceCore);
    // The cycle is driven here, on this thread; the core's own timers are never run.
    core.Form1_Load({"qcx-service", "/IP", "127.0.0.1:" + std::to_string(simulator.port())});
    if (!test::stepUntil([&] { return core.conn.gbServiceComOK; },
                         [&] { core.cycle.CommunicationManagement(); })) {
        state.SkipWithError("no connection to the simulated device");
        simulator.stop();
        return;
    }
    // Entries to validate, as an operator would leave them.
    core.fields.setText("textBox_PAR_QCX_PID_KP", "50");
    core.fields.setText("textBox_PAR_RS485_1_ADDRESS", "300");
    core.fields.setText("textBox_PAR_DISP_DEF_TEXT1", "{1000;1;3;6} C");

    double wall = 0;
    const ThreadTimes start = threadTimes();
    for (auto _ : state) {
        const double cpu0 = threadCpuSeconds();
        const double wall0 = wallSeconds();
        core.cycle.CommunicationManagement();
        wall += wallSeconds() - wall0;
        state.SetIterationTime(threadCpuSeconds() - cpu0);
        if (!core.conn.gbServiceComOK) {
            state.SkipWithError("the connection was lost");
            break;
        }
    }
    const ThreadTimes end = threadTimes();
    const auto perCycleUs = [&](double seconds) {
        return benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
    };
    state.counters["wall_us_per_cycle"] = perCycleUs(wall);
    // The program's own work apart from the kernel's socket work of its requests.
    state.counters["user_us_per_cycle"] = perCycleUs(end.user - start.user);
    state.counters["kernel_us_per_cycle"] = perCycleUs(end.system - start.system);
    core.Form1_FormClosing();
    simulator.stop();
}
// Manual time is the core thread's CPU time per cycle; target below 200 microseconds.
BENCHMARK(BM_ServiceCycleConnected)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The validation pass alone, on a core without a device but with every limit known: the part
// of the cycle that grows with the binding table.
void BM_ValidationPass(benchmark::State& state) {
    platform::SystemClock clock;
    test::NullOperator ui;
    app::ServiceCore serviceCore(clock, ui, "/usr/bin/qcx-service");
    qcx::test::CoreInternals core(serviceCore);
    for (uint32_t i = 0; i < 110; ++i) {
        core.limitStore.PAR_LimitStoreSaveNewLimit(0x7F000000 + i, 1, {1, 0, 100});
    }
    core.fields.setText("textBox_PAR_QCX_PID_KP", "50");
    core.fields.setText("textBox_PAR_DISP_DEF_TEXT1", "{1000;1;3;6} C");
    for (auto _ : state) {
        core.binding.PAR_Config(params::PassMode::Validate);
    }
}
BENCHMARK(BM_ValidationPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
