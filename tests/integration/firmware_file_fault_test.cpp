// Faults of the firmware file itself end the update before a cut image reaches the device.
#include "integration/firmware_update_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace qcx::test {
namespace {

// The file is read in chunks: one cut shorter while the download runs fails a later read,
// and the block in which that happens is not sent.
TEST_F(FirmwareUpdate, AFileCutWhileItIsSentEndsTheUpdateNamingIt) {
    writeImage(randomImage(32 * 1024, 5)); // more than one chunk of the file
    startFromWindow();
    ASSERT_TRUE(cycleUntil([&] { return sim.device().stats().firmwareBlocks >= 1; }));
    ASSERT_EQ(::truncate(hexPath.c_str(), 100), 0);
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
    const std::string message = "Firmware Update Error\nCannot read the chosen file " + hexPath +
                                " (the file has become shorter since it was opened).";
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, message);
    ASSERT_FALSE(errorBoxes().empty());
    EXPECT_EQ(errorBoxes().back(), message);
    const auto stats = sim.device().stats();
    EXPECT_EQ(std::count(stats.lastPayloads.begin(), stats.lastPayloads.end(), "?BC00000004"), 0)
        << "no boot command";
    EXPECT_EQ(stats.firmwareBoots, 0u);
    EXPECT_LT(stats.firmwareBlocks, 2048u / 10);
}

// Characters that a block cannot carry in the middle of the file end the update; the blocks
// before them were sent, none after.
TEST_F(FirmwareUpdate, AShortBlockInTheMiddleOfTheFileEndsTheUpdate) {
    std::string records = toIntelHex(randomImage(16 * 10, 6));
    records = records.substr(0, records.rfind(":00000001FF")); // ten data records, no end
    TempFolder::write(hexPath, records + "AB\n" + std::string(576, '0') + "\n:00000001FF\n");
    startFromWindow();
    EXPECT_EQ(finish(), BootloaderSeSoTcpStatuses::Error);
    const std::string message = "Firmware Update Error\nThe chosen file leaves a block of fewer "
                                "than 4 characters in the middle of the file.";
    EXPECT_EQ(core.bootloader.BootloaderSeSoTcpErrorText, message);
    EXPECT_EQ(sim.device().stats().firmwareBlocks, 1u);
    EXPECT_EQ(sim.device().stats().firmwareBoots, 0u);
}

} // namespace
} // namespace qcx::test
