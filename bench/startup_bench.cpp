// How quickly and how lightly the program starts without a window: the whole process, from its
// start to its first status line, and its resident memory once connected to the simulated
// device. Prints each figure with its ratio to the limit.
#include "support/child_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kFirstLineLimitMs = 15.0;
constexpr double kRssLimitKiB = 6 * 1024.0;
constexpr int kRuns = 15;

// A field of /proc/PID/status in KiB, or -1.
long statusKiB(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    std::vector<double> firstLineMs;
    std::vector<double> rssKiB;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        qcx::test::ChildProgram service({QCX_SERVICE_BINARY, "--simulate", "--headless"});
        if (!service.started() || !service.waitFor([](const std::string& out, const std::string&) {
                return out.find('\n') != std::string::npos;
            })) {
            std::fprintf(stderr, "startup_bench: no status line: %s\n", service.errors.c_str());
            return 1;
        }
        firstLineMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!service.waitForOutput(" Connected\n")) {
            std::fprintf(stderr, "startup_bench: no connection: %s\n", service.output.c_str());
            return 1;
        }
        rssKiB.push_back(static_cast<double>(statusKiB(service.pid(), "VmRSS")));
        service.stop();
    }
    const double line = median(firstLineMs);
    const double rss = median(rssKiB);
    std::printf("startup_bench: headless --simulate, start to first status line: median %.1f ms "
                "of %d runs (limit %.0f ms, ratio %.2f)\n",
                line, kRuns, kFirstLineLimitMs, line / kFirstLineLimitMs);
    std::printf("startup_bench: headless --simulate, resident memory when connected: median "
                "%.1f MiB (limit %.0f MiB, ratio %.2f)\n",
                rss / 1024.0, kRssLimitKiB / 1024.0, rss / kRssLimitKiB);
    return line <= kFirstLineLimitMs && rss <= kRssLimitKiB ? 0 : 1;
}
