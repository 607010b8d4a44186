// The bootloader: activation, clearing, blocks of Intel HEX records, verification and boot,
// with its failure switches.
#include "support/intel_hex.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::sim::test {
namespace {

using qcx::test::intelHexRecord;
using qcx::test::randomImage;
using qcx::test::toIntelHex;
using std::chrono::milliseconds;

// Payloads of the data blocks of `hex`: ten records each, without line ends.
std::vector<std::string> blockPayloads(const std::string& hex, size_t linesPerBlock = 10) {
    // Splits on LF and drops a trailing CR, then concatenates up to linesPerBlock lines. Each
    // block gets "?BS" plus the 8-digit hex count of the concatenated characters. The last block
    // may hold fewer lines, and empty input gives no blocks.
    std::vector<std::string> blocks;
    std::string data;
    size_t lines = 0;
    size_t start = 0;
    while (start < hex.size()) {
        size_t end = hex.find('\n', start);
        end = end == std::string::npos ? hex.size() : end;
        std::string line = hex.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        data += line;
        start = end + 1;
        // A block is flushed when it is full or when the input is used up, including input that
        // ends with a newline.
        if (++lines == linesPerBlock || start >= hex.size()) {
            blocks.push_back("?BS" + test::hex(static_cast<uint32_t>(data.size()), 8) + data);
            data.clear();
            lines = 0;
        }
    }
    return blocks;
}

class SimBootloaderTest : public SimulatorTest {
protected:
    // Short, fixed timings for every test. clearMs 0 makes the clear command answer at once. A
    // version of 120 (0x0078) and build 7 (0x0007) come back after boot as "00780007".
    void SetUp() override {
        SimulatorTest::SetUp();
        SimConfig config = device().config();
        config.bootloader.activationMs = 300;
        config.bootloader.clearMs = 0;
        config.bootloader.verifyMs = 500;
        config.bootloader.bootSilenceMs = 2000;
        config.bootloader.versionAfterBoot = 120;
        config.bootloader.buildAfterBoot = 7;
        device().setConfig(config);
        time_ = &manualTime();
        // The tests drive time_ by hand; none of the device's timers advance unless a test calls
        // advance.
        blocks_ = blockPayloads(toIntelHex(randomImage(2000, 5)));
    }

    // Sends the payload on the service channel under the next sequence number, starting at 1, and
    // parses the 8 hex digits of the answer. Any other length fails the check and returns 0xDEAD,
    // so the status comparison fails too.
    uint32_t statusOf(const std::string& payload) {
        const Answer answer = client().ask(service(++sequence_, payload));
        EXPECT_EQ(answer.payload.size(), 8u) << payload.substr(0, 20) << ": " << answer.payload;
        return answer.payload.size() == 8 ? std::stoul(answer.payload, nullptr, 16) : 0xDEAD;
    }
    uint32_t command(uint32_t number) { return statusOf("?BC" + hex(number, 8)); }

    // Activated and cleared, ready for blocks.
    void prepare() {
        command(1);
        time_->advance(milliseconds(300));
        ASSERT_EQ(command(2), 0x3u);
    }

    ManualTime* time_ = nullptr;
    std::vector<std::string> blocks_;
    uint16_t sequence_ = 0;
};

TEST_F(SimBootloaderTest, RunsAnUpdateAndBootsIntoTheNewFirmware) {
    EXPECT_EQ(command(0), 0x0u);
    EXPECT_EQ(command(1), 0x0u);
    time_->advance(milliseconds(299));
    EXPECT_EQ(command(0), 0x0u) << "active only after the activation time";
    // 0x8 marks the error; the command(1) after it restarts activation, so a full 300 ms must pass
    // again.
    EXPECT_EQ(command(2), 0x8u) << "clearing before it is active is an error";
    EXPECT_EQ(command(1), 0x0u) << "a new activation starts afresh";
    time_->advance(milliseconds(300));
    EXPECT_EQ(command(0), 0x1u);
    EXPECT_EQ(command(2), 0x3u);
    for (const std::string& block : blocks_) {
        ASSERT_EQ(statusOf(block), 0x3u);
    }
    EXPECT_EQ(device().stats().firmwareBlocks, blocks_.size());
    // Status stays 0x3 until a full verifyMs of 500 ms has passed after the last block, then
    // becomes 0x7. Command 4 then starts the restart.
    time_->advance(milliseconds(499));
    EXPECT_EQ(command(0), 0x3u);
    time_->advance(milliseconds(1));
    EXPECT_EQ(command(0), 0x7u);
    EXPECT_EQ(command(4), 0x7u);

    EXPECT_TRUE(device().restarting());
    // After bootSilenceMs the device answers again, reporting the version set in SetUp.
    time_->advance(milliseconds(2000));
    EXPECT_EQ(client().ask(service(++sequence_, "?VI")).payload, "00780007");
    EXPECT_EQ(command(0), 0x0u) << "the new firmware starts with its bootloader idle";
    EXPECT_EQ(device().stats().firmwareBoots, 1u);
}

TEST_F(SimBootloaderTest, BootBeforeVerificationIsRefused) {
    prepare();
    // 0xB is the clear status 0x3 with the 0x8 error bit added.
    EXPECT_EQ(command(4), 0xBu);
    EXPECT_FALSE(device().restarting());
}

TEST_F(SimBootloaderTest, EveryRecordIsCheckedAndAFaultSetsTheCrcBit) {
    // Three 16-byte data records at 0x0000, 0x0010 and 0x0020; "gap" skips the 0x0010 record.
    const std::string good = intelHexRecord(0x00, 0x0000, std::vector<uint8_t>(16, 0xAB), {});
    const std::string next = intelHexRecord(0x00, 0x0010, std::vector<uint8_t>(16, 0xCD), {});
    const std::string gap = intelHexRecord(0x00, 0x0020, std::vector<uint8_t>(16, 0xEF), {});
    // Each record string is one character longer than its 43 characters (':' plus 8 header digits
    // plus 32 data digits plus 2 checksum digits). strip drops that last character so blocks carry
    // records without line ends.
    auto strip = [](std::string r) { return r.substr(0, r.size() - 1); };
    struct Case {
        const char* name;
        std::string data;
    };
    // For 16 bytes of 0xAB the true checksum is 0x40 (0x10 + 16*0xAB = 0xAC0, whose complement of
    // the low byte is 0x40), so "00" is wrong. 'G' replaces the second digit of the type field.
    // ":00000006FA" has a correct checksum (0x100 - 0x06), so only type 06 is at fault.
    const Case cases[] = {
        {"wrong checksum", strip(good).substr(0, 41) + "00"},
        {"not hexadecimal", ":1000000G" + strip(good).substr(9)},
        {"no start character", strip(good).substr(1)},
        {"record cut short", strip(good).substr(0, 30)},
        {"address gap", strip(good) + strip(gap)},
        {"data after the end-of-file record", strip(good) + ":00000001FF" + strip(next)},
        {"unknown record type", ":00000006FA"},
    };
    // The error bit 0x10 persists, so every case starts with a fresh activation and clear. The
    // follow-up record is then still refused with 0x13.
    for (const Case& c : cases) {
        prepare();
        const std::string block = "?BS" + hex(static_cast<uint32_t>(c.data.size()), 8) + c.data;
        EXPECT_EQ(statusOf(block), 0x13u) << c.name;
        EXPECT_EQ(statusOf("?BS" + hex(static_cast<uint32_t>(strip(next).size()), 8) + strip(next)),
                  0x13u)
            << c.name << ": the error stays";
    }
    prepare();
    EXPECT_EQ(statusOf("?BS" + hex(43, 8) + strip(good)), 0x3u) << "a block of one record";
    // 42 does not match the 43 characters sent, so the answer is "+02" rather than a status word.
    EXPECT_EQ(client().ask(service(++sequence_, "?BS" + hex(42, 8) + strip(next))).payload, "+02")
        << "a count that does not match the data is a malformed request";
}

TEST_F(SimBootloaderTest, RetriedBlockIsAnsweredAgainNotStoredTwice) {
    prepare();
    // Sending again under the same sequence number gets the stored answer without storing the
    // block again.
    const Answer first = client().ask(service(100, blocks_[0]));
    const Answer retry = client().ask(service(100, blocks_[0]));
    EXPECT_EQ(first.payload, "00000003");
    EXPECT_EQ(retry.payload, "00000003");
    EXPECT_EQ(device().stats().firmwareBlocks, 1u);
    EXPECT_EQ(client().ask(service(101, blocks_[0])).payload, "00000013")
        << "the same block under a new sequence number breaks the address sequence";
}

TEST_F(SimBootloaderTest, ErrorBitsFromTheChosenPhaseOn) {
    struct Case {
        const char* name;
        SimBootPhase phase;
        uint32_t block;
        std::vector<uint32_t> expected; // after activation, clear, block 1, block 2, verify
    };
    const Case cases[] = {
        // An error reported earlier keeps the image from being verified.
        {"activation", SimBootPhase::Activation, 1, {0x401, 0x403, 0x403, 0x403, 0x403}},
        {"clearing", SimBootPhase::Clearing, 1, {0x1, 0x403, 0x403, 0x403, 0x403}},
        {"second block", SimBootPhase::Download, 2, {0x1, 0x3, 0x3, 0x403, 0x403}},
        {"verification", SimBootPhase::Verification, 1, {0x1, 0x3, 0x3, 0x3, 0x403}},
    };
    // The assertion guards that this image splits into exactly two blocks, which the five-step
    // expectations rely on.
    const auto twoBlocks = blockPayloads(toIntelHex(randomImage(16 * 15, 9)));
    ASSERT_EQ(twoBlocks.size(), 2u);
    for (const Case& c : cases) {
        SimFaults faults;
        faults.boot.errorBits = 0x400;
        faults.boot.errorPhase = c.phase;
        faults.boot.errorBlock = c.block;
        // Each case installs its own fault set and starts from command(1) without prepare, so the
        // status after every step can be recorded. errorBlock counts blocks from 1.
        device().setFaults(faults);
        command(1);
        time_->advance(milliseconds(300));
        std::vector<uint32_t> seen;
        seen.push_back(command(0));
        seen.push_back(command(2));
        seen.push_back(statusOf(twoBlocks[0]));
        seen.push_back(statusOf(twoBlocks[1]));
        time_->advance(milliseconds(500));
        seen.push_back(command(0));
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST_F(SimBootloaderTest, CutDownloadGoesSilentUntilTheNextActivation) {
    SimFaults faults;
    faults.boot.cutAtBlock = 2;
    device().setFaults(faults);
    prepare();
    EXPECT_EQ(statusOf(blocks_[0]), 0x3u);
    // Blocks are sent without waiting because the device answers neither the cut block nor
    // anything after it.
    client().send(service(++sequence_, blocks_[1]));
    client().send(service(++sequence_, blocks_[2]));
    expectNothingBeforeProbe();
    EXPECT_EQ(device().stats().downloadsCut, 1u);
    EXPECT_EQ(device().faults().boot.cutAtBlock, 0u) << "the cut fires once";

    // A new activation and clear make the whole download work again, since the fault has been
    // spent.
    prepare();
    for (const std::string& block : blocks_) {
        ASSERT_EQ(statusOf(block), 0x3u);
    }
}

TEST_F(SimBootloaderTest, CutDownloadCanCloseOrResetTheConnection) {
    for (SimCut cut : {SimCut::Close, SimCut::Reset}) {
        SimFaults faults;
        faults.boot.cutAtBlock = 1;
        faults.boot.cut = cut;
        device().setFaults(faults);
        prepare();
        client().send(service(++sequence_, blocks_[0]));
        EXPECT_FALSE(client().readFrame().has_value());
        EXPECT_EQ(client().closedByPeer(), cut == SimCut::Close);
        EXPECT_EQ(client().resetByPeer(), cut == SimCut::Reset);
        // The connection is gone after the cut, so the next pass needs a new client on the same
        // server port.
        client_ = std::make_unique<Client>(server_.port());
    }
}

TEST_F(SimBootloaderTest, ClearAnswersOnlyOnceTheMemoryIsClear) {
    SimConfig config = device().config();
    config.bootloader.clearMs = 60'000;
    device().setConfig(config);
    command(1);
    time_->advance(milliseconds(300));
    client().send(service(++sequence_, "?BC" + hex(2, 8)));
    // With clearMs at 60 s and manual time not advanced, no answer may arrive within 200 ms of
    // waiting.
    EXPECT_FALSE(client().readFrame(milliseconds(200)).has_value());
}

} // namespace
} // namespace qcx::sim::test
