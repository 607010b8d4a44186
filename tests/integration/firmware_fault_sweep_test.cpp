// The link breaks at every block of a 64 KiB image in turn. Whatever the block, the update
// must end as an error with the right text and no boot, and the link must come back. The next
// attempt starts the download again from the first block: the device counts the blocks it took
// in before each cut and checks that every record arrives in order, so each cut after the first
// also proves that a new start after a cut sends the whole file again. A full update to its
// boot follows a cut at a spread of blocks, the first, the last and the short final one among
// them.
#include "integration/firmware_update_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qcx {
namespace {

using firmware::BootloaderSeSoTcpStatuses;

constexpr size_t kImageSize = 64 * 1024;
// 4096 data records and the end-of-file record, ten to a block.
constexpr uint32_t kBlocks = 410;
constexpr uint32_t kBlocksPerTest = 41;

const std::string kCutText = "Firmware Update Error. Communication Timeout during downloading "
                             "the hex file.";
// The error box puts the heading on a line of its own.
const std::string kCutBox = "Firmware Update Error\nCommunication Timeout during downloading "
                            "the hex file.";

class FaultSweep : public test::FirmwareUpdate, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        test::FirmwareUpdate::SetUp();
        writeImage(test::randomImage(kImageSize, 64));
    }

    // Cuts the download at `block`: the device takes every block before it, then the update
    // ends as an error without a boot, and the link comes back.
    void cut(uint32_t block, sim::SimCut how) {
        SCOPED_TRACE("cut at block " + std::to_string(block));
        const sim::SimStats before = sim.device().stats();
        sim::SimFaults faults;
        faults.boot.cutAtBlock = block;
        faults.boot.cut = how;
        sim.device().setFaults(faults);
        startFromWindow();
        ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
        EXPECT_EQ(remote("Bootloader|Get Status"), "Error|0|" + kCutText);
        const sim::SimStats after = sim.device().stats();
        EXPECT_EQ(after.firmwareBlocks - before.firmwareBlocks, block - 1)
            << "blocks the device took in before the cut";
        EXPECT_EQ(after.firmwareBoots, before.firmwareBoots) << "no boot after a cut download";
        EXPECT_EQ(errorBoxes(), std::vector<std::string>{kCutBox});
        EXPECT_EQ(ui.boxes.size(), 1u) << "only the error box";
        ui.boxes.clear();
        ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; })) << "the link is back";
    }

    // A whole update with the same file after a cut ends in a boot into the new firmware.
    void recover() {
        const uint64_t boots = sim.device().stats().firmwareBoots;
        startFromWindow();
        ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful)
            << core.bootloader.BootloaderSeSoTcpErrorText;
        EXPECT_EQ(remote("Bootloader|Get Status"), "Successful|100|" + kCutText);
        EXPECT_EQ(sim.device().stats().firmwareBoots, boots + 1);
        ui.boxes.clear();
    }

    void cutAndRecover(uint32_t block, sim::SimCut how) {
        cut(block, how);
        if (!HasFatalFailure()) {
            SCOPED_TRACE("update after the cut at block " + std::to_string(block));
            recover();
        }
    }
};

// Each test cuts a run of blocks in turn; the first and the last cut of each run are followed
// by a whole update, which puts one at the first block, at the last (short) block and at a
// spread between them.
TEST_P(FaultSweep, ConnectionResetAtEveryBlock) {
    const uint32_t first = GetParam();
    const uint32_t last = std::min(first + kBlocksPerTest - 1, kBlocks);
    for (uint32_t block = first; block <= last; ++block) {
        if (block == first || block == last) {
            cutAndRecover(block, sim::SimCut::Reset);
        } else {
            cut(block, sim::SimCut::Reset);
        }
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, FaultSweep,
                         ::testing::Range<uint32_t>(1, kBlocks + 1, kBlocksPerTest));

// A device that stops answering costs a full answer timeout, and an orderly close the
// receiver's rounds of reading nothing, so these at a few places only.
TEST_F(FaultSweep, DeviceFallingSilentOrClosingInTheDownload) {
    for (sim::SimCut cut : {sim::SimCut::Silence, sim::SimCut::Close}) {
        for (uint32_t block : {1u, kBlocks / 2, kBlocks}) {
            cutAndRecover(block, cut);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

} // namespace
} // namespace qcx
