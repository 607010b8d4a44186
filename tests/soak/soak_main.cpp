// qcx-soak: runs the program against the simulated device over Ethernet and over USB for a
// bounded time while injecting faults at random, checks that it stays dependable, and prints
// the figures. Exits 1 when a property was broken; the seed it prints replays the run's
// choices.
#include "soak/soak_lane.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Defaults: one minute, both links, a random seed unless one is given, and 8 MiB of memory slack.
struct Options {
    double minutes = 1;
    uint64_t seed = 0;
    bool seedGiven = false;
    bool ethernet = true;
    bool usb = true;
    std::string service = QCX_SERVICE_BINARY;
    long memorySlackMiB = 8;
};

const char* const kUsage =
    "usage: qcx-soak [--minutes M] [--seed S] [--link ethernet|usb|both] [--service PATH]\n"
    "                [--memory-slack MIB]\n"
    "Runs the program against the simulated device over both links (side by side) for M\n"
    "minutes (default 1) while injecting faults at random, and prints the figures. Resident\n"
    "memory counts as flat while the late peak stays within 10 % plus MIB (default 8) of the\n"
    "early one; a sanitizer build, whose allocator holds freed memory back, needs more.\n";

// Any unknown argument, or an option given without its value, rejects the whole command line. So
// do a zero or unparsable --minutes, since strtod then gives 0, and a negative slack.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--minutes" && hasValue) {
            options.minutes = std::strtod(argv[++i], nullptr);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
            options.seedGiven = true;
        } else if (arg == "--link" && hasValue) {
            const std::string link = argv[++i];
            // Only "usb" or "ethernet" narrows the run; any other value, "both" included, keeps
            // both links.
            options.ethernet = link != "usb";
            options.usb = link != "ethernet";
        } else if (arg == "--service" && hasValue) {
            options.service = argv[++i];
        } else if (arg == "--memory-slack" && hasValue) {
            options.memorySlackMiB = std::strtol(argv[++i], nullptr, 10);
        } else {
            return false;
        }
    }
    return options.minutes > 0 && options.memorySlackMiB >= 0;
}

void print(const qcx::soak::LaneFigures& f) {
    std::printf("%s:\n", f.name.c_str());
    std::printf(
        "  actions %llu: faults %llu, remote requests %llu (%llu commands), junk clients "
        "%llu, console commands %llu (%llu answered error), updates %llu (cut %llu, "
        "successful %llu)\n",
        static_cast<unsigned long long>(f.actions), static_cast<unsigned long long>(f.faults),
        static_cast<unsigned long long>(f.remoteRequests),
        static_cast<unsigned long long>(f.remoteCommands),
        static_cast<unsigned long long>(f.junkClients),
        static_cast<unsigned long long>(f.consoleCommands),
        static_cast<unsigned long long>(f.consoleErrors),
        static_cast<unsigned long long>(f.updates), static_cast<unsigned long long>(f.updatesCut),
        static_cast<unsigned long long>(f.updatesSuccessful));
    if (f.usb) {
        // chooseDeviceModel runs once per USB fault, so subtracting the faults that kept the high
        // speed gives those back at the initial speed.
        std::printf("  device model: back at the initial speed in %llu faults, keeping the high "
                    "speed in %llu\n",
                    static_cast<unsigned long long>(f.faults - f.faultsKeepingHighSpeed),
                    static_cast<unsigned long long>(f.faultsKeepingHighSpeed));
    }
    std::printf("  slowest remote reply %.2f s (bound %lld s)\n", f.slowestReplySeconds,
                static_cast<long long>(qcx::soak::kAnswerLimit.count()));
    std::printf("  link back after %llu faults and updates, the slowest in %.2f s (bound 10 s)\n",
                static_cast<unsigned long long>(f.recoveries), f.worstRecoverySeconds);
    std::printf("  resident memory peak %ld KiB early, %ld KiB late; open descriptors %ld early, "
                "%ld late\n",
                f.rssStartKiB, f.rssEndKiB, f.fdsStart, f.fdsEnd);
    std::printf("  exit after SIGTERM in %.2f s\n", f.exitSeconds);
    for (const std::string& v : f.violations) {
        std::printf("  BROKEN: %s\n", v.c_str());
    }
}

} // namespace

// Exits 2 on bad arguments or when no temporary folder can be made, 1 when any lane broke a
// property, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.seedGiven) {
        options.seed = std::random_device{}();
    }
    std::printf("qcx-soak: %.2f minutes, seed %llu (replay with --seed %llu)\n", options.minutes,
                static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.seed));
    // The seed is flushed before the lanes start, so it shows even if the run hangs or crashes.
    std::fflush(stdout);

    char folderTemplate[] = "/tmp/qcx-soak-XXXXXX";
    if (::mkdtemp(folderTemplate) == nullptr) {
        std::perror("qcx-soak: temporary folder");
        return 2;
    }
    const std::string folder = folderTemplate;
    // The program saves the configuration before every update: into the soak's folder, not
    // into the user's state folder.
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    // The minutes are truncated to whole seconds: 0.5 gives 30 s, and 0.01 gives 0 s, which leaves
    // only start and finish.
    const auto duration = std::chrono::seconds(static_cast<long>(options.minutes * 60));
    std::vector<qcx::soak::LaneSetup> setups;
    if (options.ethernet) {
        setups.push_back({"Ethernet", false, duration, options.seed, options.service,
                          folder + "/eth", options.memorySlackMiB});
    }
    if (options.usb) {
        // The USB lane uses seed + 1, so the two lanes do not make the same choices.
        setups.push_back({"USB", true, duration, options.seed + 1, options.service, folder + "/usb",
                          options.memorySlackMiB});
    }
    // Sized before any thread starts, so each thread writes only its own slot and neither vector
    // grows while threads capture them by reference.
    std::vector<qcx::soak::LaneFigures> figures(setups.size());
    std::vector<std::thread> lanes;
    for (size_t i = 0; i < setups.size(); ++i) {
        std::filesystem::create_directories(setups[i].folder);
        lanes.emplace_back([&, i] { figures[i] = qcx::soak::runLane(setups[i]); });
    }
    for (std::thread& lane : lanes) {
        lane.join();
    }
    bool broken = false;
    for (const auto& f : figures) {
        print(f);
        broken = broken || !f.violations.empty();
    }
    std::error_code ec;
    // The folder is removed whether or not the run broke anything; errors in removing it are
    // ignored.
    std::filesystem::remove_all(folder, ec);
    std::printf("qcx-soak: %s (seed %llu)\n", broken ? "FAILED" : "passed",
                static_cast<unsigned long long>(options.seed));
    return broken ? 1 : 0;
}
