// The device's check of a single settings-dump line ("?SD" on the control channel).
#include "files/download_seal.h"
#include "files/dump_record.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace qcx::sim::test {
namespace {

class SimDownloadTest : public SimulatorTest {
protected:
    // A dump line sealed for the simulated device's firmware, without its CR LF.
    std::string record(uint32_t id, uint8_t instance, uint32_t value) {
        const SimConfig config = device().config();
        const files::FirmwareIdentity firmware{config.identification, config.version, config.build};
        std::string line;
        files::appendDumpRecord(line, id, instance, value,
                                files::downloadSeal(firmware, id, instance, value));
        return line.substr(0, files::kDumpRecordLength);
    }
    std::string verdict(const std::string& line, uint16_t sequence = 1) {
        return client().ask(control(sequence, "?SD" + line)).payload;
    }
};

constexpr uint32_t kNomCurrent = 0x010100F3; // float, 0 to 30

TEST_F(SimDownloadTest, AcceptsASealedLineAndSetsTheParameter) {
    const uint32_t bits = std::bit_cast<uint32_t>(7.25f);
    EXPECT_EQ(verdict(record(kNomCurrent, 1, bits)), "0");
    EXPECT_EQ(device().parameter(kNomCurrent, 1), bits);
}

TEST_F(SimDownloadTest, RefusesAnAlteredLineAndAnyOtherFirmware) {
    const uint32_t before = *device().parameter(kNomCurrent, 1);
    std::string line = record(kNomCurrent, 1, std::bit_cast<uint32_t>(7.25f));
    line[12] = line[12] == '0' ? '1' : '0'; // a digit of the value
    EXPECT_EQ(verdict(line), "1");

    const std::string sealed = record(kNomCurrent, 1, std::bit_cast<uint32_t>(8.0f));
    SimConfig newer = device().config();
    newer.build += 1;
    device().setConfig(newer);
    EXPECT_EQ(verdict(sealed, 2), "1");
    EXPECT_EQ(device().parameter(kNomCurrent, 1), before);
}

TEST_F(SimDownloadTest, AnswersADigitAboveOneForWhatIsNoSettingItCanTake) {
    const std::string good = record(kNomCurrent, 1, std::bit_cast<uint32_t>(7.25f));
    struct Case {
        std::string line;
        std::string verdict;
    };
    const Case cases[] = {
        {"", "2"},
        {good.substr(0, 25), "2"},
        {good + "0", "2"},
        {good.substr(0, 25) + "G", "2"},                               // not hexadecimal
        {record(0x7FFF0000, 1, 5), "3"},                               // no such parameter
        {record(kNomCurrent, 1, std::bit_cast<uint32_t>(31.0f)), "4"}, // above its limit
    };
    uint16_t sequence = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(c.line, sequence++), c.verdict) << c.line;
    }
    // The service channel does not take it.
    EXPECT_EQ(client().ask(service(sequence, "?SD" + good)).payload, "+01");
}

} // namespace
} // namespace qcx::sim::test
