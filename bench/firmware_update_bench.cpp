// End-to-end cost of a firmware update against the simulated device: the time from the start of
// the download to the answer of the boot command, as a ratio to what stop-and-wait allows,
// measured in the same run. Over loopback Ethernet that is a client that sends the same requests
// to a twin of the device, each the moment the answer to the one before has arrived; over the
// USB link at 1,000,000 bit/s it is the wire time of every request and answer byte plus the
// device's time for each block.
#include "app/service_core.h"
#include "firmware/block_builder.h"
#include "firmware/firmware_source.h"
#include "one_processor.h"
#include "platform/clock.h"
#include "simulator/sim_codec.h"
#include "simulator/sim_device.h"
#include "simulator/sim_serial_wire.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/intel_hex.h"
#include "support/null_operator.h"
#include "support/wait_until.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kImageSize = 256 * 1024;
constexpr uint32_t kBlockMs = 2; // the device's time to store one block
constexpr int kRounds = 3;

// A client that does stop-and-wait at its best: it sends each frame the moment the answer to
// the one before has arrived, to a simulated device of its own over loopback.
class StopAndWait {
public:
    explicit StopAndWait(uint16_t port);
    ~StopAndWait() { ::close(fd_); }
    bool exchange(const std::string& payload);
    double seconds(const std::vector<std::string>& payloads);

private:
    int fd_ = -1;
    uint16_t sequence_ = 0;
};

StopAndWait::StopAndWait(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool StopAndWait::exchange(const std::string& payload) {
    const std::string frame = qcx::sim::buildRequest('%', 0, ++sequence_, payload);
    if (::send(fd_, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size())) {
        return false;
    }
    char answer[64];
    for (;;) {
        const ssize_t n = ::recv(fd_, answer, sizeof answer, 0);
        if (n <= 0) {
            return false;
        }
        if (answer[n - 1] == '\r') {
            return true;
        }
    }
}

double StopAndWait::seconds(const std::vector<std::string>& payloads) {
    if (!exchange("?BC00000001") || !exchange("?BC00000002")) {
        return 1e9;
    }
    const auto start = Clock::now();
    for (const std::string& payload : payloads) {
        if (!exchange(payload)) {
            return 1e9;
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The requests of an update from its download on: every block the program builds from the
// file, then the status query and the boot command.
std::vector<std::string> updatePayloads(const std::string& path) {
    qcx::firmware::FirmwareSource file;
    qcx::firmware::BlockBuilder builder;
    std::vector<std::string> frames;
    if (!file.FirmwareSource_fopen(path)) {
        return frames;
    }
    while (!builder.finished(file)) {
        if (builder.build(file).outcome == qcx::firmware::BlockBuilder::Outcome::Send) {
            const auto payload = builder.payload();
            frames.emplace_back(reinterpret_cast<const char*>(payload.data()), payload.size());
        }
    }
    frames.emplace_back("?BC00000000");
    frames.emplace_back("?BC00000004");
    return frames;
}

// Notes when the download starts and when the boot command has been answered.
class UpdateTimes final : public qcx::model::FieldObserver {
public:
    // `mark` runs at both moments, with true at the start.
    UpdateTimes(const qcx::model::FieldModel& fields, std::function<void(bool)> mark)
        : status_(fields.id("label_BootloaderStatus")),
          progress_(fields.id("progressBar_Bootloader")), mark_(std::move(mark)) {}

    void fieldChanged(qcx::model::FieldId id, const qcx::model::Field& field) override {
        if (id == status_ && field.text == "Downloading hex file...") {
            downloadStart = Clock::now();
            downloading = true;
            mark_(true);
        } else if (id == progress_ && downloading && !field.progressMarquee &&
                   field.progress == field.progressMaximum) {
            booted = Clock::now();
            downloading = false;
            done = true;
            mark_(false);
        }
    }

    Clock::time_point downloadStart, booted;
    bool downloading = false;
    std::atomic<bool> done{false};

private:
    qcx::model::FieldId status_;
    qcx::model::FieldId progress_;
    std::function<void(bool)> mark_;
};

// The best of kRounds updates of the program's core, run on its own thread and connected by
// `args` to `simulator`, next to the best of the stop-and-wait bound measured after each one.
struct Result {
    double updateSeconds = 1e9;
    double boundSeconds = 1e9;
    // The line's time for all it carried during that update, the program's other requests
    // between the bootloader's steps included; 0 where not measured.
    double carriedSeconds = 0;
};

std::optional<Result> runUpdates(
    std::vector<std::string> args, const qcx::link::UsbDriverSettings& usb, const char* hexPath,
    const std::function<double()>& bound, const std::function<void(bool)>& mark = [](bool) {},
    const std::function<double()>& carried = nullptr) {
    qcx::platform::SystemClock clock;
    qcx::test::NullOperator op;
    qcx::app::ServiceCore serviceCore(clock, op, "firmware_update_bench", {.usbDriver = usb});
    qcx::test::CoreInternals core(serviceCore);
    core.backup.setFolder(""); // no backups of the bench's device
    UpdateTimes times(core.fields, mark);
    core.fields.setObserver(&times);
    std::thread coreThread([&] { core.loop.run(); });
    auto onCore = [&](auto task) {
        std::promise<decltype(task())> result;
        core.loop.post([&] { result.set_value(task()); });
        return result.get_future().get();
    };
    auto waitFor = [&](auto condition) {
        return qcx::test::waitUntil([&] { return onCore(condition); }, std::chrono::seconds(120));
    };
    onCore([&] {
        core.Form1_Load(args);
        return 0;
    });

    std::optional<Result> result = Result{};
    for (int round = 0; round < kRounds && result; ++round) {
        if (!waitFor([&] { return core.conn.gbServiceComOK; })) {
            std::fprintf(stderr, "no connection to the simulated device\n");
            result.reset();
            break;
        }
        times.done = false;
        onCore([&] {
            core.fields.setText(core.fields.id("textBox_BootloaderPath"), hexPath);
            core.bootloader.gbButton_Bootloader = true;
            return 0;
        });
        waitFor([&] { return !core.bootloader.gbButton_Bootloader; });
        if (!times.done || core.bootloader.BootloaderSeSoTcpStatus !=
                               qcx::firmware::BootloaderSeSoTcpStatuses::Successful) {
            std::fprintf(stderr, "update failed: %s\n",
                         core.bootloader.BootloaderSeSoTcpErrorText.c_str());
            result.reset();
            break;
        }
        const double seconds =
            std::chrono::duration<double>(times.booted - times.downloadStart).count();
        if (seconds < result->updateSeconds) {
            result->updateSeconds = seconds;
            result->carriedSeconds = carried ? carried() : 0;
        }
        result->boundSeconds = std::min(result->boundSeconds, bound());
    }
    onCore([&] {
        core.fields.setObserver(nullptr);
        core.Form1_FormClosing();
        core.loop.quit();
        return 0;
    });
    coreThread.join();
    return result;
}

void report(const char* link, size_t blocks, const Result& result) {
    std::printf("  %s\n", link);
    std::printf("    download to boot:    %8.3f s, %.0f blocks/s\n", result.updateSeconds,
                static_cast<double>(blocks) / result.updateSeconds);
    std::printf("    stop-and-wait bound: %8.3f s, %.0f blocks/s\n", result.boundSeconds,
                static_cast<double>(blocks) / result.boundSeconds);
    std::printf("    ratio: %.3f (target at most 1.11)\n",
                result.updateSeconds / result.boundSeconds);
    if (result.carriedSeconds > 0) {
        std::printf("    line time of all it carried meanwhile: %.3f s, ratio %.3f\n",
                    result.carriedSeconds, result.updateSeconds / result.carriedSeconds);
    }
}

qcx::sim::SimConfig quickBootloader() {
    qcx::sim::SimConfig config;
    config.bootloader = {.activationMs = 0,
                         .clearMs = 0,
                         .blockMs = kBlockMs,
                         .verifyMs = 0,
                         .bootSilenceMs = 0,
                         .versionAfterBoot = std::nullopt,
                         .buildAfterBoot = std::nullopt};
    return config;
}

// Over loopback Ethernet, against a client that does stop-and-wait with a twin of the device.
std::optional<Result> overEthernet(const char* hexPath, const std::vector<std::string>& payloads) {
    qcx::sim::SimulatorServer simulator;
    qcx::sim::SimulatorServer twin;
    std::string error;
    for (qcx::sim::SimulatorServer* device : {&simulator, &twin}) {
        device->device().setConfig(quickBootloader());
        if (!device->start("127.0.0.1", 0, error)) {
            std::fprintf(stderr, "cannot start the simulated device: %s\n", error.c_str());
            return std::nullopt;
        }
    }
    StopAndWait stopAndWait(twin.port());
    return runUpdates({"firmware_update_bench", "/NoUSBDelay", "/IP",
                       "127.0.0.1:" + std::to_string(simulator.port())},
                      {}, hexPath, [&] { return stopAndWait.seconds(payloads); });
}

// Over the USB link to the device's pseudo-terminal at 1,000,000 bit/s, against the line's
// own time: every request and answer byte at ten bit times, the device's time to store each
// block, and the time it spent on what it received, measured during the update.
std::optional<Result> overUsb(const char* hexPath, const std::vector<std::string>& payloads) {
    constexpr uint32_t kSpeed = 1000000;
    constexpr size_t kFrameBytes = 12;  // start, address, sequence, CRC, CR
    constexpr size_t kAnswerBytes = 20; // the frame around the 8 digits of a status word
    qcx::sim::SimulatorServer simulator;
    simulator.device().setConfig(quickBootloader());
    std::string error;
    if (!simulator.startPty(error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", error.c_str());
        return std::nullopt;
    }
    size_t lineBytes = 0;
    for (const std::string& payload : payloads) {
        lineBytes += kFrameBytes + payload.size() + kAnswerBytes;
    }
    const size_t blocks = payloads.size() - 2;
    qcx::link::UsbDriverSettings usb;
    usb.serial.roots.sysfs.clear();
    usb.serial.extraPorts = {simulator.ptyPath()};
    auto lineSeconds = [&](size_t bytes, std::chrono::nanoseconds deviceTime) {
        return std::chrono::duration<double>(qcx::sim::serialWireTime(bytes, kSpeed) + deviceTime)
                   .count() +
               static_cast<double>(blocks) * kBlockMs / 1000.0;
    };
    // Line counters at the start of the download and at the boot, taken on the core thread.
    qcx::sim::SimLineStats atStart;
    qcx::sim::SimLineStats atBoot;
    qcx::sim::SimLineStats beforeBound = simulator.ptyStats();
    return runUpdates(
        {"firmware_update_bench", "/NoUSBDelay", "/LoSpeed", "57600", "/HiSpeed",
         std::to_string(kSpeed)},
        usb, hexPath,
        [&] {
            const qcx::sim::SimLineStats now = simulator.ptyStats();
            const auto spent = now.deviceTime - beforeBound.deviceTime;
            beforeBound = now;
            return lineSeconds(lineBytes, spent);
        },
        [&](bool start) { (start ? atStart : atBoot) = simulator.ptyStats(); },
        [&] {
            const size_t bytes = (atBoot.bytesToDevice - atStart.bytesToDevice) +
                                 (atBoot.bytesToProgram - atStart.bytesToProgram);
            return lineSeconds(bytes, atBoot.deviceTime - atStart.deviceTime);
        });
}

} // namespace

int main() {
    qcx::bench::runOnOneProcessor(); // the program, the simulated devices and the client

    char hexPath[] = "/tmp/qcx-update-bench-XXXXXX";
    const int hexFd = ::mkstemp(hexPath);
    if (hexFd < 0) {
        std::perror("mkstemp");
        return 1;
    }
    ::close(hexFd);
    std::ofstream(hexPath, std::ios::binary)
        << qcx::test::toIntelHex(qcx::test::randomImage(kImageSize, 256));
    const std::vector<std::string> payloads = updatePayloads(hexPath);
    const size_t blocks = payloads.size() - 2;

    const auto ethernet = overEthernet(hexPath, payloads);
    const auto usb = overUsb(hexPath, payloads);
    std::remove(hexPath);
    std::printf("firmware update, %zu KiB image, %zu blocks, the device storing a block in "
                "%u ms: best of %d rounds\n",
                kImageSize / 1024, blocks, kBlockMs, kRounds);
    if (ethernet) {
        report("loopback Ethernet (bound: stop-and-wait with a twin device)", blocks, *ethernet);
    }
    if (usb) {
        report("USB at 1,000,000 bit/s (bound: wire time and the device's time)", blocks, *usb);
    }
    return ethernet && usb ? 0 : 1;
}
