// The firmware update against the simulated device's bootloader over loopback Ethernet.
#include "firmware/bootloader_errors.h"
#include "firmware/firmware_source.h"
#include "integration/firmware_update_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace qcx {
namespace {

using firmware::BootloaderSeSoTcpStatuses;
using test::FirmwareUpdate;
using test::randomImage;

TEST_F(FirmwareUpdate, RunsToTheBootAndTheDeviceComesBackWithItsNewFirmware) {
    struct Case {
        const char* name;
        size_t records; // data records; the end-of-file record follows
        test::IntelHexStyle style;
        int lineFeeds;
    };
    const Case cases[] = {
        // 25 lines, sent as 10, 10 and 5.
        {"LF", 24, {.crlf = false}, 25},
        // 30 lines and an empty one: its block would hold nothing, so it is not sent.
        {"CR LF and an empty last line", 29, {.crlf = true, .emptyLineAtEnd = true}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        writeImage(randomImage(c.records * 16, 3), c.style);
        const uint64_t blocksBefore = sim.device().stats().firmwareBlocks;
        startFromWindow();
        EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
        EXPECT_EQ(core.timer_com.interval(), 1u)
            << "from the download on the cycle runs every 1 ms";
        EXPECT_EQ(progress().progressMaximum, c.lineFeeds);
        EXPECT_EQ(sim.device().stats().firmwareBlocks - blocksBefore, 3u);
        EXPECT_EQ(progress().progress, progress().progressMaximum);
        EXPECT_FALSE(progress().progressMarquee);
        EXPECT_EQ(core.fields.text("label_BootloaderStatus"), "Idle");
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].first, "Bootloader");
        EXPECT_NE(ui.boxes[0].second.find("!!! DO NOT INTERRUPT POWER !!!"), std::string::npos);
        EXPECT_EQ(remote("Bootloader|Get Status"), "Successful|100|");
    }
    EXPECT_EQ(sim.device().stats().firmwareBoots, 2u);
    EXPECT_EQ(sim.device().config().version, 118);
    EXPECT_EQ(sim.device().config().build, 9);
}

TEST_F(FirmwareUpdate, WaitsForTheLongTimeoutWhileTheMemoryIsCleared) {
    sim::SimConfig config = sim.device().config();
    config.bootloader.clearMs = 3500; // longer than a normal answer may take
    sim.device().setConfig(config);
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful)
        << core.bootloader.BootloaderSeSoTcpErrorText;
    EXPECT_EQ(core.tx.ETH_QueryTimeout, 3000u) << "back to the normal timeout";
}

TEST_F(FirmwareUpdate, EveryErrorBitEndsTheUpdateWithItsText) {
    for (const firmware::BootloaderErrorBit& error : firmware::kBootloaderErrorBits) {
        SCOPED_TRACE(error.bit);
        ui.boxes.clear();
        setBootFaults({.errorBits = error.bit, .errorPhase = sim::SimBootPhase::Verification});
        startFromWindow();
        EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%X", error.bit | 0x3);
        const std::string message =
            "Firmware Update Error:\n" + std::string(error.text) + "\nFlags: " + flags;
        EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, message);
        EXPECT_EQ(errorBoxes(), std::vector<std::string>{message});
        EXPECT_TRUE(core.conn.gbServiceComOK) << "an error bit leaves the link up";
        EXPECT_EQ(progress().progress, 0);
        EXPECT_EQ(core.timer_com.interval(), core.usb.FTDI_GetTimeToWaitForUSB());
    }
}

TEST_F(FirmwareUpdate, ErrorBitsAreExaminedInTheirOrderAndBeforeTheProgressBit) {
    struct Case {
        const char* name;
        sim::SimBootFaults faults;
        std::string message;
    };
    const Case cases[] = {
        {"CRC error together with the active bit while waiting for activation",
         {.errorBits = 0x10, .errorPhase = sim::SimBootPhase::Activation},
         "Firmware Update Error:\nCRC error detected in the downloaded file.\nPlease 'Reset "
         "QCX' and try again.\nFlags: 0x11"},
        {"unspecified error comes last",
         {.errorBits = 0x408, .errorPhase = sim::SimBootPhase::Clearing},
         "Firmware Update Error:\n" + std::string(firmware::kBootloaderErrorBits[6].text) +
             "\nFlags: 0x40B"},
        {"all ones to a data block",
         {.errorBits = 0xFFFFFFFF, .errorPhase = sim::SimBootPhase::Download, .errorBlock = 2},
         "Firmware Update Error:\nCRC error detected in the downloaded file.\nPlease 'Reset "
         "QCX' and try again.\nFlags: 0xFFFFFFFF"},
        {"all ones to a control command reads as a failed transaction",
         {.errorBits = 0xFFFFFFFF, .errorPhase = sim::SimBootPhase::Activation},
         "Firmware Update Error\nCom error during activation."},
    };
    sim::SimConfig config = sim.device().config();
    config.bootloader.activationMs = 0;
    sim.device().setConfig(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBootFaults(c.faults);
        startFromWindow();
        EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
        EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, c.message);
        EXPECT_TRUE(core.conn.gbServiceComOK) << "the link is not marked lost";
    }
}

TEST_F(FirmwareUpdate, FileProblemsAreGeneralErrors) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    };
    firmware::FirmwareSource holder;
    const Case cases[] = {
        {"missing file", [&] { hexPath = folder.file("none.hex"); },
         "Firmware Update Error\nCannot open the chosen file."},
        {"file open elsewhere",
         [&] {
             writeImage(randomImage(64, 1));
             ASSERT_TRUE(holder.FirmwareSource_fopen(hexPath));
         },
         "Firmware Update Error\nCannot open the chosen file."},
        {"a line longer than one block carries",
         [&] {
             holder.FirmwareSource_fclose();
             test::TempFolder::write(hexPath, ":" + std::string(600, '0') + "\n:00000001FF\n");
         },
         "Firmware Update Error\nThe chosen file holds a line too long for one block."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        startFromWindow();
        EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
        EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, c.message);
        EXPECT_EQ(errorBoxes().back(), c.message);
    }
    EXPECT_EQ(sim.device().stats().firmwareBlocks, 0u);
}

TEST_F(FirmwareUpdate, RequestWaitsForTheDeviceAndRunsOnceItAnswers) {
    sim.device().setFaults({.forcedErrorCode = 1}); // refuses every request, so no link
    ASSERT_TRUE(cycleUntil([&] { return !core.conn.gbServiceComOK; }));
    startFromWindow();
    for (int i = 0; i < 20; ++i) {
        core.CommunicationManagement();
    }
    EXPECT_TRUE(core.bootloader.gbButton_Bootloader);
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpStatus, BootloaderSeSoTcpStatuses::Idle);
    sim.device().setFaults({});
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
}

TEST_F(FirmwareUpdate, ErrorMidDownloadThenANewStartRunsFromTheBeginning) {
    writeImage(randomImage(16 * 100, 4));
    setBootFaults({.cutAtBlock = 4, .cut = sim::SimCut::Reset});
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText,
              "Firmware Update Error\nCommunication Timeout during downloading the hex file.");
    EXPECT_EQ(remote("Bootloader|Get Status"),
              "Error|0|Firmware Update Error. Communication Timeout during downloading the hex "
              "file.");
    firmware::FirmwareSource probe;
    EXPECT_TRUE(probe.FirmwareSource_fopen(hexPath)) << "the file is closed after the error";
    probe.FirmwareSource_fclose();

    ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; }));
    const uint64_t blocksBefore = sim.device().stats().firmwareBlocks;
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    EXPECT_EQ(sim.device().stats().firmwareBlocks - blocksBefore, 11u);
    EXPECT_EQ(remote("Bootloader|Get Status"),
              "Successful|100|Firmware Update Error. Communication Timeout during downloading "
              "the hex file.")
        << "a success keeps the last error text";
}

TEST_F(FirmwareUpdate, RemoteStartSilencesMessageBoxesForGood) {
    EXPECT_EQ(remote("Bootloader|Get Status"), "Idle|0|");
    EXPECT_EQ(remote("Bootloader|Start|" + hexPath), "OK");
    EXPECT_EQ(core.fields.text("textBox_BootloaderPath"), hexPath);
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    setBootFaults({.errorBits = 0x20, .errorPhase = sim::SimBootPhase::Verification});
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
    EXPECT_TRUE(ui.boxes.empty());

    EXPECT_EQ(remote("Bootloader|Start|" + folder.file("none.hex")), "OK");
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
    EXPECT_EQ(remote("Bootloader|Get Status"),
              "Error|0|Firmware Update Error. Cannot open the chosen file.");
    EXPECT_EQ(remote("Bootloader|Stop"), "Unknown sub command: Stop");
    EXPECT_EQ(remote("Bootloader"), "SeSo Exception: field 1 (sub command) is missing");
    EXPECT_EQ(remote("Bootloader|Start"), "SeSo Exception: field 2 (path) is missing");
}

TEST_F(FirmwareUpdate, DeviceTooOldForServiceCanStillBeUpdated) {
    sim::SimConfig config = sim.device().config();
    config.version = 105;
    sim.device().setConfig(config);
    sim.device().setFaults({.forcedErrorCode = 1}); // the link drops and reconnects
    ASSERT_TRUE(cycleUntil([&] { return !core.conn.gbServiceComOK; }));
    sim.device().setFaults({});
    ASSERT_TRUE(cycleUntil([&] { return core.conn.gbBootloaderComOK; }));
    EXPECT_FALSE(core.conn.gbServiceComOK);

    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    EXPECT_EQ(sim.device().stats().firmwareBoots, 1u);
    EXPECT_TRUE(ui.notices.empty()) << "no backup of values the window never read";
}

} // namespace
} // namespace qcx
