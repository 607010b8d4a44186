#pragma once

// A program core driven by the test's own thread, connected over loopback Ethernet to a
// simulated device whose bootloader works fast, and a firmware file in a temporary folder.

#include "app/service_core.h"
#include "platform/clock.h"
#include "remote/bootloader_command.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/intel_hex.h"
#include "support/recording_operator.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qcx::test {

using firmware::BootloaderSeSoTcpStatuses;

// A device whose bootloader takes a few milliseconds where a real one takes seconds.
inline sim::SimConfig quickBootloader() {
    sim::SimConfig config;
    config.bootloader.activationMs = 20;
    config.bootloader.clearMs = 20;
    config.bootloader.verifyMs = 20;
    config.bootloader.bootSilenceMs = 300;
    config.bootloader.versionAfterBoot = 118;
    config.bootloader.buildAfterBoot = 9;
    return config;
}

class FirmwareUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimConfig config = quickBootloader();
        config.bootloader.bootSilenceMs = 0;
        sim.device().setConfig(config);
        std::string error;
        ASSERT_TRUE(sim.start("127.0.0.1", 0, error)) << error;
        core.Form1_Load({"qcx-service", "/IP", "127.0.0.1:" + std::to_string(sim.port())});
        ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; }));
        core.backup.setFolder(folder.file("backups")); // never into the user's own folder
        hexPath = folder.file("fw.hex");
        writeImage(randomImage(4096, 1));
    }

    void writeImage(const std::vector<uint8_t>& image, IntelHexStyle style = {}) {
        TempFolder::write(hexPath, toIntelHex(image, style));
    }

    // Runs service cycles until `done` holds; false when it did not within the wait.
    bool cycleUntil(const std::function<bool()>& done) {
        return stepUntil(done, [this] { core.cycle.CommunicationManagement(); });
    }

    void startFromWindow() {
        core.fields.setText("textBox_BootloaderPath", hexPath);
        core.bootloader.gbButton_Bootloader = true;
    }

    std::string remote(const std::string& request) {
        remote::TxMessage tx;
        tx.begin();
        const auto fields = remote::splitAt(request, '|');
        core.remoteContext.bootloaderCommand.TCPIF_Bootloader(fields, tx);
        return tx.text().substr(1, tx.text().size() - 2);
    }

    // Runs the update to its end; its outcome.
    BootloaderSeSoTcpStatuses finish() {
        EXPECT_TRUE(cycleUntil([&] { return !core.bootloader.gbButton_Bootloader; }))
            << core.fields.text("label_BootloaderStatus");
        return core.bootloader.BootloaderSeSoTcpStatus;
    }

    const model::Field& progress() { return core.fields.get("progressBar_Bootloader"); }

    std::vector<std::string> errorBoxes() {
        std::vector<std::string> texts;
        for (const auto& [caption, text] : ui.boxes) {
            if (caption == "Bootloader Error") {
                texts.push_back(text);
            }
        }
        return texts;
    }

    void setBootFaults(const sim::SimBootFaults& boot) {
        sim::SimFaults faults;
        faults.boot = boot;
        sim.device().setFaults(faults);
    }

    platform::SystemClock clock;
    RecordingOperator ui;
    app::ServiceCore serviceCore{clock, ui, "/opt/qcx/bin/qcx-service"};
    test::CoreInternals core{serviceCore};
    sim::SimulatorServer sim;
    TempFolder folder;
    std::string hexPath;
};

} // namespace qcx::test
