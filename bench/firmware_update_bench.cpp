// End-to-end cost of a firmware update over loopback Ethernet against the simulated device:
// the time from the start of the download to the answer of the boot command, as a ratio to
// what stop-and-wait allows, measured in the same run: a client that sends the same requests to
// a twin of the device, each the moment the answer to the one before has arrived, so that it
// pays the wire time of every request and answer and the device's time for every block and
// nothing else.
#include "app/service_core.h"
#include "firmware/block_builder.h"
#include "firmware/firmware_source.h"
#include "one_processor.h"
#include "platform/clock.h"
#include "simulator/sim_codec.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/intel_hex.h"
#include "support/null_operator.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
    explicit UpdateTimes(const qcx::model::FieldModel& fields)
        : status_(fields.id("label_BootloaderStatus")),
          progress_(fields.id("progressBar_Bootloader")) {}

    void fieldChanged(qcx::model::FieldId id, const qcx::model::Field& field) override {
        if (id == status_ && field.text == "Downloading hex file...") {
            downloadStart = Clock::now();
            downloading = true;
        } else if (id == progress_ && downloading && !field.progressMarquee &&
                   field.progress == field.progressMaximum) {
            booted = Clock::now();
            downloading = false;
            done = true;
        }
    }

    Clock::time_point downloadStart, booted;
    bool downloading = false;
    std::atomic<bool> done{false};

private:
    qcx::model::FieldId status_;
    qcx::model::FieldId progress_;
};

} // namespace

int main() {
    qcx::bench::runOnOneProcessor(); // the program, both simulated devices and the client

    char hexPath[] = "/tmp/qcx-update-bench-XXXXXX";
    const int hexFd = ::mkstemp(hexPath);
    if (hexFd < 0) {
        std::perror("mkstemp");
        return 1;
    }
    ::close(hexFd);
    std::ofstream(hexPath, std::ios::binary)
        << qcx::test::toIntelHex(qcx::test::randomImage(kImageSize, 256));

    qcx::sim::SimConfig config;
    config.bootloader = {.activationMs = 0,
                         .clearMs = 0,
                         .blockMs = kBlockMs,
                         .verifyMs = 0,
                         .bootSilenceMs = 0,
                         .versionAfterBoot = std::nullopt,
                         .buildAfterBoot = std::nullopt};
    // One device for the program, a twin for the stop-and-wait client.
    qcx::sim::SimulatorServer simulator;
    qcx::sim::SimulatorServer twin;
    std::string error;
    for (qcx::sim::SimulatorServer* device : {&simulator, &twin}) {
        device->device().setConfig(config);
        if (!device->start("127.0.0.1", 0, error)) {
            std::fprintf(stderr, "cannot start the simulated device: %s\n", error.c_str());
            return 1;
        }
    }

    qcx::platform::SystemClock clock;
    qcx::test::NullOperator op;
    qcx::app::ServiceCore core(clock, op, "firmware_update_bench");
    core.backup.setFolder(""); // no backups of the bench's device
    UpdateTimes times(core.fields);
    core.fields.setObserver(&times);
    std::thread coreThread([&] { core.loop.run(); });
    auto onCore = [&](auto task) {
        std::promise<decltype(task())> result;
        core.loop.post([&] { result.set_value(task()); });
        return result.get_future().get();
    };
    onCore([&] {
        core.Form1_Load({"firmware_update_bench", "/NoUSBDelay", "/IP",
                         "127.0.0.1:" + std::to_string(simulator.port())});
        return 0;
    });
    auto waitFor = [&](auto condition) {
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (!onCore(condition) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return onCore(condition);
    };

    const std::vector<std::string> payloads = updatePayloads(hexPath);
    const size_t blocks = payloads.size() - 2;
    StopAndWait stopAndWait(twin.port());
    double updateSeconds = 1e9;
    double boundSeconds = 1e9;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (!waitFor([&] { return core.conn.gbServiceComOK; })) {
            std::fprintf(stderr, "no connection to the simulated device\n");
            ++failures;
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
            ++failures;
            break;
        }
        updateSeconds =
            std::min(updateSeconds,
                     std::chrono::duration<double>(times.booted - times.downloadStart).count());
        boundSeconds = std::min(boundSeconds, stopAndWait.seconds(payloads));
    }
    onCore([&] {
        core.fields.setObserver(nullptr);
        core.Form1_FormClosing();
        core.loop.quit();
        return 0;
    });
    coreThread.join();
    simulator.stop();
    twin.stop();
    std::remove(hexPath);
    if (failures != 0) {
        return 1;
    }

    std::printf("firmware update, %zu KiB image, %zu blocks, the device storing a block in "
                "%u ms: best of %d rounds\n",
                kImageSize / 1024, blocks, kBlockMs, kRounds);
    std::printf("  download to boot:    %8.3f s, %.0f blocks/s\n", updateSeconds,
                static_cast<double>(blocks) / updateSeconds);
    std::printf("  stop-and-wait bound: %8.3f s, %.0f blocks/s\n", boundSeconds,
                static_cast<double>(blocks) / boundSeconds);
    std::printf("  ratio: %.3f (target at most 1.11)\n", updateSeconds / boundSeconds);
    return 0;
}
