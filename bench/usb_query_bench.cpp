// Query transactions and the full "Read Config" over the USB link, against the simulated device
// on its pseudo-terminal (the serial backend, the line paced at its speed), each reported as a
// ratio to the time the line itself needs in the same run: the wire time of every request and
// answer byte (ten bit times each) plus the time the device took to answer.
#include "app/service_core.h"
#include "platform/clock.h"
#include "simulator/sim_serial_wire.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/null_operator.h"
#include "support/wait_until.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sched.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one measured stretch cost, and what the line needed for it.
struct Measure {
    double seconds = 0;
    double lineSeconds = 0;
    double ratio() const { return lineSeconds > 0 ? seconds / lineSeconds : 0; }
};

template <typename Work>
Measure measure(qcx::sim::SimulatorServer& simulator, uint32_t speed, Work&& work) {
    const auto before = simulator.ptyStats();
    const auto start = Clock::now();
    work();
    const auto stop = Clock::now();
    const auto after = simulator.ptyStats();
    const size_t bytes = (after.bytesToDevice - before.bytesToDevice) +
                         (after.bytesToProgram - before.bytesToProgram);
    Measure m;
    m.seconds = std::chrono::duration<double>(stop - start).count();
    m.lineSeconds = std::chrono::duration<double>(qcx::sim::serialWireTime(bytes, speed) +
                                                  (after.deviceTime - before.deviceTime))
                        .count();
    return m;
}

// Runs the program's core on the simulated device at `speed` and prints the best round of
// each measurement; false when the device could not be reached or a transaction failed.
bool runAt(uint32_t speed, int transactions, int rounds) {
    qcx::sim::SimulatorServer simulator;
    std::string error;
    if (!simulator.startPty(error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", error.c_str());
        return false;
    }
    qcx::link::UsbDriverSettings usb;
    usb.serial.roots.sysfs.clear();
    usb.serial.extraPorts = {simulator.ptyPath()};
    qcx::platform::SystemClock clock;
    qcx::test::NullOperator op;
    qcx::app::ServiceCore serviceCore(clock, op, "usb_query_bench", {.usbDriver = usb});
    qcx::test::CoreInternals core(serviceCore);
    core.Form1_Load(
        {"usb_query_bench", "/NoUSBDelay", "/LoSpeed", "57600", "/HiSpeed", std::to_string(speed)});
    if (!qcx::test::stepUntil([&] { return core.conn.gbServiceComOK; },
                              [&] { core.usb.FTDI_ComManagement(); })) {
        std::fprintf(stderr, "no connection to the simulated device at %u bit/s\n", speed);
        return false;
    }

    // "?PR" of the firmware version: a 25-byte request and a 20-byte answer. Each transaction
    // is measured on its own too: on a shared machine a few of them wait for a processor, and
    // the median shows the link without them.
    const uint8_t query[] = {'?', 'P', 'R', '0', '1', '0', '1', '0', '0', '2', '3', '0', '1'};
    int failures = 0;
    Measure queries{1e9, 1};
    Measure readConfig{1e9, 1};
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const Measure q = measure(simulator, speed, [&] {
            for (int i = 0; i < transactions; ++i) {
                ratios.push_back(measure(simulator, speed, [&] {
                                     failures +=
                                         core.tx.Service_Query(0, sizeof query, query, 8) ? 1 : 0;
                                 }).ratio());
            }
        });
        queries = q.seconds < queries.seconds ? q : queries;
        const Measure r = measure(simulator, speed,
                                  [&] { core.binding.PAR_Config(qcx::params::PassMode::ReadAll); });
        failures += core.conn.gbServiceComOK ? 0 : 1;
        readConfig = r.seconds < readConfig.seconds ? r : readConfig;
    }
    core.Form1_FormClosing();
    simulator.stop();

    std::printf("USB at %u bit/s: best of %d rounds, %d failed\n", speed, rounds, failures);
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    std::printf("  query transaction: %9.1f us, line %9.1f us, ratio %.3f (target at most 1.2)\n",
                queries.seconds * 1e6 / transactions, queries.lineSeconds * 1e6 / transactions,
                queries.ratio());
    std::printf("  query transaction, median of %zu: ratio %.3f\n", ratios.size(),
                ratios[ratios.size() / 2]);
    std::printf("  Read Config:       %9.1f ms, line %9.1f ms, ratio %.3f\n",
                readConfig.seconds * 1e3, readConfig.lineSeconds * 1e3, readConfig.ratio());
    return failures == 0;
}

} // namespace

int main() {
    // The program's thread and the simulated device's share one processor, as in
    // e2e_query_bench: on a virtual machine, waking a thread on an idle processor costs about
    // as much as a whole exchange at 1,000,000 bit/s.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    const bool fast = runAt(1000000, 500, 5);
    const bool slow = runAt(57600, 60, 3);
    return fast && slow ? 0 : 1;
}
