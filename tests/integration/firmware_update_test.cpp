// The firmware update against the simulated device's bootloader over loopback Ethernet.
#include "firmware/bootloader_errors.h"
#include "firmware/firmware_source.h"
#include "integration/firmware_update_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qcx {
namespace {

using firmware::BootloaderSeSoTcpStatuses;
using test::FirmwareUpdate;
using test::randomImage;

// Runs two files to the boot on one device, so its counters add up across cases: the LF file has
// 24 data records and the end record, 25 lines sent as blocks of 10, 10 and 5; the CR LF file has
// 30 lines, sent as 10, 10 and 10, and its empty last line makes 31 line feeds but no fourth
// block.
TEST_F(FirmwareUpdate, RunsToTheBootAndTheDeviceComesBackWithItsNewFirmware) {
    struct Case {
        const char* name;
        size_t records; // data records; the end-of-file record follows
        test::IntelHexStyle style;
        // The progress maximum the window must show, counted as line feeds, so the empty last line
        // of the second case counts, giving 31 rather than 30.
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
        // The device's block count only grows across cases, so each case checks the difference it
        // made.
        const uint64_t blocksBefore = sim.device().stats().firmwareBlocks;
        startFromWindow();
        EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
        // The update has ended, yet the cycle period is still 1 ms; other tests show an update
        // that ends in an error puts it back to the USB wait time.
        EXPECT_EQ(core.timer_com.interval(), 1u)
            << "from the download on the cycle runs every 1 ms";
        EXPECT_EQ(progress().progressMaximum, c.lineFeeds);
        EXPECT_EQ(sim.device().stats().firmwareBlocks - blocksBefore, 3u);
        EXPECT_EQ(progress().progress, progress().progressMaximum);
        EXPECT_FALSE(progress().progressMarquee);
        EXPECT_EQ(core.fields.text("label_BootloaderStatus"), "Idle");
        // A successful update leaves a single box, the notice with the power warning, and no
        // "Bootloader Error" box.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].first, "Bootloader");
        EXPECT_NE(ui.boxes[0].second.find("!!! DO NOT INTERRUPT POWER !!!"), std::string::npos);
        EXPECT_EQ(remote("Bootloader|Get Status"), "Successful|100|");
    }
    // One boot per case; no other test step boots the device.
    EXPECT_EQ(sim.device().stats().firmwareBoots, 2u);
    // These are quickBootloader's versionAfterBoot and buildAfterBoot, which the device can only
    // report after a boot.
    EXPECT_EQ(sim.device().config().version, 118);
    EXPECT_EQ(sim.device().config().build, 9);
}

// What the window shows when the update has moved on to `step`.
struct StepView {
    uint32_t step;
    std::string text;
    bool marquee;
    int progress;
    int maximum;
    // The defaulted comparison lets one EXPECT_EQ compare whole vectors of views, and the printer
    // shows them readably when they differ.
    bool operator==(const StepView&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const StepView& v) {
        return out << "{" << v.step << ", \"" << v.text << "\", " << v.marquee << ", " << v.progress
                   << ", " << v.maximum << "}";
    }
};

// Calls BootloaderExec directly instead of the whole service cycle, so the window is read right
// after the call that changed the step.
TEST_F(FirmwareUpdate, StepTextsAndProgressFollowEachStep) {
    writeImage(randomImage(24 * 16, 5)); // 25 lines
    std::vector<StepView> seen;
    std::vector<uint32_t> intervals;
    const std::string textBefore = core.fields.text("label_BootloaderStatus");
    startFromWindow();
    // Starts from the step before the first call, so a view is recorded only when a call moves the
    // step; a step that lasts many calls is recorded once.
    uint32_t step = core.bootloader.status;
    auto execAndRecord = [&] {
        core.bootloader.BootloaderExec();
        if (core.bootloader.status == step) {
            return;
        }
        step = core.bootloader.status;
        seen.push_back({step, core.fields.text("label_BootloaderStatus"),
                        progress().progressMarquee, progress().progress,
                        progress().progressMaximum});
        // Recorded in step with seen, so intervals[i] is the period in force once the step of
        // seen[i] began.
        intervals.push_back(core.timer_com.interval());
    };
    ASSERT_TRUE(
        test::stepUntil([&] { return !core.bootloader.gbButton_Bootloader; }, execAndRecord));
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpStatus, BootloaderSeSoTcpStatuses::Successful);
    // With 25 lines the maximum is 25 from step 1 on; the marquee runs while the device works on
    // its own and stops for the download, where the value counts the lines sent.
    const std::vector<StepView> expected = {
        {1, textBefore, true, 0, 25},
        {2, "Activate bootloader...", true, 0, 25},
        {3, "Clearing update memory...", true, 0, 25},
        {4, "Downloading hex file...", false, 0, 25},
        // The last line ends the file, so it does not advance the value.
        {5, "Verify downloaded application...", true, 24, 25},
        {0, "Verify downloaded application...", false, 25, 25},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(intervals.size(), expected.size());
    // intervals[2] belongs to step 3, clearing, and intervals[3] to step 4, the download.
    EXPECT_NE(intervals[2], 1u) << "the 1 ms period starts with the download";
    EXPECT_EQ(intervals[3], 1u);
}

// Each case runs a fresh update up to its step without faults, then injects the fault and makes
// exactly one more call, so only that step's transaction fails.
TEST_F(FirmwareUpdate, FailedTransactionInEachStepEndsWithItsTextAndMarksTheLinkLost) {
    struct Case {
        uint32_t step; // the step whose transaction fails
        sim::SimFaults faults;
        std::string message;
    };
    // A forced error code makes the device refuse the request, which the program reads as a failed
    // transaction rather than an error bit.
    const sim::SimFaults refused{.forcedErrorCode = 1};
    // The status query of the last step is answered, the boot command's answer is lost.
    const sim::SimFaults bootAnswerLost{.dropEvery = 2};
    const Case cases[] = {
        {1, refused, "Firmware Update Error\nCom error during activation."},
        {2, refused, "Firmware Update Error\nCom error during waiting for activation."},
        {3, refused, "Firmware Update Error\nCom error during clear memory."},
        {5, refused, "Firmware Update Error\nCom error during checking the update memory."},
        {5, bootAnswerLost, "Firmware Update Error\nCom error during send boot command"},
    };
    sim::SimConfig config = sim.device().config();
    config.bootloader.verifyMs = 0; // verified as soon as the last block is in
    sim.device().setConfig(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.boxes.clear();
        startFromWindow();
        // Faults are set only after the step is reached, so the steps before it still succeed.
        ASSERT_TRUE(test::stepUntil([&] { return core.bootloader.status == c.step; },
                                    [&] { core.bootloader.BootloaderExec(); }));
        sim.device().setFaults(c.faults);
        core.tx.ETH_QueryTimeout = 300; // a lost answer need not cost the full wait
        core.bootloader.BootloaderExec();
        EXPECT_EQ(core.bootloader.BootloaderSeSoTcpStatus, BootloaderSeSoTcpStatuses::Error);
        EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, c.message);
        EXPECT_EQ(errorBoxes(), std::vector<std::string>{c.message});
        EXPECT_FALSE(core.bootloader.gbButton_Bootloader);
        EXPECT_EQ(core.bootloader.status, 0u);
        EXPECT_FALSE(core.conn.gbServiceComOK) << "a failed transaction marks the link lost";
        // After a failed update the cycle leaves the 1 ms download period and goes back to the USB
        // wait time.
        EXPECT_EQ(core.timer_com.interval(), core.usb.FTDI_GetTimeToWaitForUSB());
        EXPECT_EQ(progress().progress, 0);
        EXPECT_FALSE(progress().progressMarquee);
        sim.device().setFaults({});
        core.tx.CommSetTimeout(0);
        // The next case needs the link back: as the test of a refused link shows, a start made
        // without a link waits until the device answers.
        ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; }));
    }
}

// The clear takes 3.5 s, longer than the normal 3000 ms answer timeout, so a success shows that a
// longer timeout was in force during the clear.
TEST_F(FirmwareUpdate, WaitsForTheLongTimeoutWhileTheMemoryIsCleared) {
    sim::SimConfig config = sim.device().config();
    config.bootloader.clearMs = 3500; // longer than a normal answer may take
    sim.device().setConfig(config);
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful)
        << core.bootloader.BootloaderSeSoTcpErrorText;
    EXPECT_EQ(core.tx.ETH_QueryTimeout, 3000u) << "back to the normal timeout";
}

// Injects each table bit during verification; the flags text then shows the bit ORed with 0x3, so
// bit 0x20 is reported as "Flags: 0x23".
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
        // Unlike a failed transaction, an error bit is a valid answer, so the link stays up.
        EXPECT_TRUE(core.conn.gbServiceComOK) << "an error bit leaves the link up";
        EXPECT_EQ(progress().progress, 0);
        EXPECT_EQ(core.timer_com.interval(), core.usb.FTDI_GetTimeToWaitForUSB());
    }
}

// Each case sets several bits at once, or all of them, and checks which text wins; the table entry
// at index 6 gives the expected text of the second case.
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
        {"all ones to the clear command, under the long timeout",
         {.errorBits = 0xFFFFFFFF, .errorPhase = sim::SimBootPhase::Clearing},
         "Firmware Update Error\nCom error during clear memory."},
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
        // Even the all-ones answers read as failed transactions leave the link up here, unlike the
        // refused requests of the test above.
        EXPECT_TRUE(core.conn.gbServiceComOK) << "the link is not marked lost";
        // Also checks that the clear command's longer timeout is undone after an error in that
        // step.
        EXPECT_EQ(core.tx.ETH_QueryTimeout, 3000u) << "back to the normal timeout";
    }
}

// The cases run in order and share state: the second keeps the file open through its update, and
// the third closes it first.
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
             // The holder keeps the file open while the update runs, so the update cannot open it.
             ASSERT_TRUE(holder.FirmwareSource_fopen(hexPath));
         },
         "Firmware Update Error\nCannot open the chosen file."},
        {"a line longer than one block carries",
         [&] {
             holder.FirmwareSource_fclose();
             // 600 characters in one line are more than a block carries, so the update refuses the
             // file before sending anything.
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
        // Boxes are not cleared between cases, so the last box is the one this case raised.
        EXPECT_EQ(errorBoxes().back(), c.message);
    }
    // None of the three file problems let a single block reach the device.
    EXPECT_EQ(sim.device().stats().firmwareBlocks, 0u);
}

// A start pressed while the link is down stays pending: the button stays set and the status stays
// Idle until the device answers again.
TEST_F(FirmwareUpdate, RequestWaitsForTheDeviceAndRunsOnceItAnswers) {
    sim.device().setFaults({.forcedErrorCode = 1}); // refuses every request, so no link
    ASSERT_TRUE(cycleUntil([&] { return !core.conn.gbServiceComOK; }));
    startFromWindow();
    for (int i = 0; i < 20; ++i) {
        core.cycle.CommunicationManagement();
    }
    EXPECT_TRUE(core.bootloader.gbButton_Bootloader);
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpStatus, BootloaderSeSoTcpStatuses::Idle);
    sim.device().setFaults({});
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
}

// 100 data records and the end record are 101 lines, which make 11 blocks, ten of ten and one of
// one; the cut comes at block 4.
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
    // The file can be opened again, unlike the test above where a holder keeps it open.
    EXPECT_TRUE(probe.FirmwareSource_fopen(hexPath)) << "the file is closed after the error";
    probe.FirmwareSource_fclose();

    ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; }));
    const uint64_t blocksBefore = sim.device().stats().firmwareBlocks;
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful);
    // All 11 blocks are sent again, so the new start ran from the first block rather than from the
    // cut.
    EXPECT_EQ(sim.device().stats().firmwareBlocks - blocksBefore, 11u);
    EXPECT_EQ(remote("Bootloader|Get Status"),
              "Successful|100|Firmware Update Error. Communication Timeout during downloading "
              "the hex file.")
        << "a success keeps the last error text";
}

// After one remote start no box appears again, even for later starts from the window and for an
// update that ends in an error.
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
    // The remote status joins the heading and the message with ". " where the window's text has a
    // line break.
    EXPECT_EQ(remote("Bootloader|Get Status"),
              "Error|0|Firmware Update Error. Cannot open the chosen file.");
    EXPECT_EQ(remote("Bootloader|Stop"), "Unknown sub command: Stop");
    EXPECT_EQ(remote("Bootloader"), "SeSo Exception: field 1 (sub command) is missing");
    EXPECT_EQ(remote("Bootloader|Start"), "SeSo Exception: field 2 (path) is missing");
}

// A device at version 105 keeps the service link down but answers the bootloader, and the update
// still runs to its boot.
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
    // No backup of the device's values was made, since with the service link down the window never
    // read them.
    EXPECT_TRUE(ui.notices.empty()) << "no backup of values the window never read";
}

} // namespace
} // namespace qcx
