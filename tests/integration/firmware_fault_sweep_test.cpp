// The link breaks at every block of a 64 KiB image in turn. Whatever the block, the update
// must end as an error with the right text, the link must come back, and a new start with the
// same file must succeed.
#include "integration/firmware_update_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx {
namespace {

using firmware::BootloaderSeSoTcpStatuses;

constexpr size_t kImageSize = 64 * 1024;
// 4096 data records and the end-of-file record, ten to a block.
constexpr uint32_t kBlocks = 410;
constexpr uint32_t kBlocksPerTest = 41;

const std::string kCutText = "Firmware Update Error. Communication Timeout during downloading "
                             "the hex file.";

class FaultSweep : public test::FirmwareUpdate, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        test::FirmwareUpdate::SetUp();
        writeImage(test::randomImage(kImageSize, 64));
    }

    // Cuts the download at `block`, then updates again with the same file.
    void cutAndRecover(uint32_t block, sim::SimCut how) {
        SCOPED_TRACE("block " + std::to_string(block));
        const uint64_t boots = sim.device().stats().firmwareBoots;
        sim::SimFaults faults;
        faults.boot.cutAtBlock = block;
        faults.boot.cut = how;
        sim.device().setFaults(faults);
        startFromWindow();
        ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
        EXPECT_EQ(remote("Bootloader|Get Status"), "Error|0|" + kCutText);
        EXPECT_EQ(sim.device().stats().firmwareBoots, boots) << "no boot after a cut download";
        EXPECT_TRUE(ui.boxes.size() == 1 && ui.boxes[0].first == "Bootloader Error");
        ui.boxes.clear();

        ASSERT_TRUE(cycleUntil([&] { return core.conn.gbServiceComOK; })) << "the link is back";
        startFromWindow();
        ASSERT_EQ(finish(), BootloaderSeSoTcpStatuses::Successful)
            << core.bootloader.BootloaderSeSoTcpErrorText;
        EXPECT_EQ(remote("Bootloader|Get Status"), "Successful|100|" + kCutText);
        EXPECT_EQ(sim.device().stats().firmwareBoots, boots + 1);
        ui.boxes.clear();
    }
};

TEST_P(FaultSweep, ConnectionResetAtEveryBlock) {
    const uint32_t first = GetParam();
    for (uint32_t block = first; block < first + kBlocksPerTest && block <= kBlocks; ++block) {
        cutAndRecover(block, sim::SimCut::Reset);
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
