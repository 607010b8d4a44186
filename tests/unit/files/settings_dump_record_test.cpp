// The seal and the line of a settings-dump record. The expected lines were computed apart from
// this program, byte by byte with the CRC's definition.
#include "files/download_seal.h"
#include "files/dump_record.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::files {
namespace {

constexpr FirmwareIdentity kFirmware{"5917-QCX-720X G1    ", 115, 1};

TEST(DownloadSeal, IsTheMsbFirstCrc32WithItsCheckValue) {
    EXPECT_EQ(crc32Bytes("123456789"), 0x0376E6E7u);
    // A word enters as its four bytes, most significant first.
    for (const uint32_t word : {0u, 1u, 0x80000000u, 0x12345678u, 0xFFFFFFFFu}) {
        const std::string bytes{static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                                static_cast<char>(word >> 8), static_cast<char>(word)};
        EXPECT_EQ(CRC32Calc(0xFFFFFFFFu, word), crc32Bytes(bytes)) << word;
        EXPECT_EQ(CRC32Calc(0x0376E6E7u, word), crc32Bytes(bytes, 0x0376E6E7u)) << word;
    }
}

TEST(DownloadSeal, RecordsMatchLinesComputedByHand) {
    struct Case {
        uint32_t id;
        uint8_t instance;
        uint32_t value;
        const char* line;
    };
    const Case cases[] = {
        {0x010100F3, 1, 0x41480000, "010100F30141480000F6570CE4\r\n"}, // float 12.5
        {0x00010106, 1, 2, "0001010601000000022F2048D3\r\n"},
        {0x0106000C, 6, 0xFFFFFFFF, "0106000C06FFFFFFFF816FB871\r\n"},
        {0, 0, 0, "00000000000000000081B4EEAF\r\n"},
    };
    for (const Case& c : cases) {
        std::string out = "before\r\n";
        appendDumpRecord(out, c.id, c.instance, c.value,
                         downloadSeal(kFirmware, c.id, c.instance, c.value));
        EXPECT_EQ(out, std::string("before\r\n") + c.line);
    }
}

TEST(DownloadSeal, BindsTheRecordToVersionAndBuild) {
    EXPECT_EQ(downloadSeal({kFirmware.identification, 0, 0}, 0x00010106, 1, 2), 0x768BF10Eu);
    EXPECT_EQ(downloadSeal({kFirmware.identification, 116, 1}, 0x00010106, 1, 2), 0xD4C363C7u);
    EXPECT_NE(downloadSeal({"5917-QCX-720X G2    ", 115, 1}, 0x00010106, 1, 2),
              downloadSeal(kFirmware, 0x00010106, 1, 2));
}

} // namespace
} // namespace qcx::files
