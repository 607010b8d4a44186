/*
 * Checks parseSimOptions, which fills a SimOptions from a list of arguments and reports success as
 * a bool, with the reason for a failure in an error string. One test parses an empty list and
 * checks the defaults. Another walks through every option and where its value lands: host and
 * port, the device config, the bootloader config, or the faults. The last runs a table of refused
 * arguments whose error text must begin with a given message. ReadsEveryOption reuses one
 * SimOptions object across its successful parses.
 */
#include "simulator/sim_options.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qcx::sim {
namespace {

// An empty list succeeds and gives the loopback host, port 50000 and version 115. It also gives
// the identification padded to twenty characters, a reset silence of 1000 ms and -1 for
// forcedErrorCode.
TEST(SimOptions, DefaultsPlayTheStandardDevice) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parseSimOptions({}, options, error));
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 50000);
    EXPECT_EQ(options.config.identification, "5917-QCX-720X G1    ");
    EXPECT_EQ(options.config.version, 115);
    EXPECT_EQ(options.config.resetSilenceMs, 1000u);
    EXPECT_EQ(options.faults.forcedErrorCode, -1);
}

TEST(SimOptions, ReadsEveryOption) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parseSimOptions(
        {"--listen",           "0.0.0.0:0", "--address",       "17", "--id",         "OTHER",
         "--version",          "109",       "--build",         "42", "--status",     "3",
         "--flash-status",     "1",         "--reset-silence", "50", "--drop-every", "4",
         "--drop-probability", "0.25",      "--corrupt-every", "5",  "--delay",      "20",
         "--error-code",       "255"},
        options, error))
        << error;
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.config.address, 17);
    EXPECT_EQ(options.config.identification, "OTHER");
    EXPECT_EQ(options.config.version, 109);
    EXPECT_EQ(options.config.build, 42);
    EXPECT_EQ(options.config.status, 3);
    EXPECT_EQ(options.config.flashStatus, 1u);
    EXPECT_EQ(options.config.resetSilenceMs, 50u);
    EXPECT_EQ(options.faults.dropEvery, 4u);
    // EXPECT_DOUBLE_EQ is used because the probability is a double parsed from text.
    EXPECT_DOUBLE_EQ(options.faults.dropProbability, 0.25);
    EXPECT_EQ(options.faults.corruptEvery, 5u);
    EXPECT_EQ(options.faults.delayMs, 20u);
    // An error code of 255 is accepted, while 256 is refused in the table below.
    EXPECT_EQ(options.faults.forcedErrorCode, 255);

    // The bootloader timings and the version and build after boot go into config.bootloader, while
    // the error and cut settings go into faults.boot.
    ASSERT_TRUE(parseSimOptions(
        {"--boot-activation",  "1", "--boot-clear",     "2",     "--boot-block",       "3",
         "--boot-verify",      "4", "--boot-silence",   "5",     "--boot-version",     "118",
         "--boot-build",       "7", "--boot-error",     "0x420", "--boot-error-phase", "download",
         "--boot-error-block", "9", "--boot-cut-block", "11",    "--boot-cut",         "reset"},
        options, error))
        << error;
    const SimBootloaderConfig& boot = options.config.bootloader;
    EXPECT_EQ(boot.activationMs, 1u);
    EXPECT_EQ(boot.clearMs, 2u);
    EXPECT_EQ(boot.blockMs, 3u);
    EXPECT_EQ(boot.verifyMs, 4u);
    EXPECT_EQ(boot.bootSilenceMs, 5u);
    EXPECT_EQ(boot.versionAfterBoot, 118);
    EXPECT_EQ(boot.buildAfterBoot, 7);
    // With a 0x prefix, --boot-error is read as hexadecimal, so "0x420" gives 0x420.
    EXPECT_EQ(options.faults.boot.errorBits, 0x420u);
    EXPECT_EQ(options.faults.boot.errorPhase, SimBootPhase::Download);
    EXPECT_EQ(options.faults.boot.errorBlock, 9u);
    EXPECT_EQ(options.faults.boot.cutAtBlock, 11u);
    EXPECT_EQ(options.faults.boot.cut, SimCut::Reset);
    // Without a prefix the value is read as decimal, so "16" gives 16, not 0x16.
    ASSERT_TRUE(parseSimOptions({"--boot-error", "16"}, options, error));
    EXPECT_EQ(options.faults.boot.errorBits, 16u);

    // Two devices of one station tell themselves apart by these.
    ASSERT_TRUE(parseSimOptions({"--serial-number", "301", "--unique-id", "abc"}, options, error));
    EXPECT_EQ(options.config.serialNumber, 301u);
    // A short unique id is aligned to the right: "abc" fills only the last of the six 16-bit
    // words, as 0x0ABC, and the other five are zero. Lowercase letters are accepted.
    EXPECT_EQ(options.config.uniqueId, (std::array<uint16_t, 6>{0, 0, 0, 0, 0, 0x0ABC}));
    // Twenty-four hex digits fill all six words, four digits to a word, from first to last, in
    // mixed case. Twenty-five digits are refused in the table below.
    ASSERT_TRUE(parseSimOptions({"--unique-id", "0123456789ABCDEFfedcba98"}, options, error));
    EXPECT_EQ(options.config.uniqueId,
              (std::array<uint16_t, 6>{0x0123, 0x4567, 0x89AB, 0xCDEF, 0xFEDC, 0xBA98}));

    // A bracketed IPv6 host loses its brackets, giving host "::1" and port 5. The pty option stays
    // on until --no-pty is given.
    ASSERT_TRUE(parseSimOptions({"--listen", "[::1]:5"}, options, error));
    EXPECT_EQ(options.host, "::1");
    EXPECT_TRUE(options.pty);
    // Options without values: --no-pty clears pty and --help sets help. The parse still succeeds
    // when --help is given.
    ASSERT_TRUE(parseSimOptions({"--no-pty", "--help"}, options, error));
    EXPECT_FALSE(options.pty);
    EXPECT_TRUE(options.help);
}

// The table marks the accepted ranges. The address runs from 0 to 254, the version and boot
// version must fit in 16 bits, the error code can be at most 255, and the probability must be a
// number no greater than 1. --listen needs a host and a port of at most 65535. The id must be
// non-empty without '!', the boot error block cannot be 0, and the serial number must fit in a
// signed 32-bit value. The unique id must be 1 to 24 hex digits.
TEST(SimOptions, RefusesBadArgumentsWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--address"}, "missing value for --address"},
        {{"--address", "255"}, "invalid value for --address: 255 (expected 0 to 254)"},
        {{"--address", "-1"}, "invalid value for --address"},
        {{"--version", "1.15"}, "invalid value for --version"},
        {{"--version", "65536"}, "invalid value for --version"},
        {{"--error-code", "256"}, "invalid value for --error-code"},
        {{"--drop-probability", "1.5"}, "invalid value for --drop-probability"},
        {{"--drop-probability", "nan"}, "invalid value for --drop-probability"},
        {{"--listen", "localhost"}, "invalid value for --listen"},
        {{"--listen", "localhost:70000"}, "invalid value for --listen"},
        {{"--listen", ":80"}, "invalid value for --listen"},
        {{"--id", "A!B"}, "invalid value for --id"},
        {{"--id", ""}, "invalid value for --id"},
        {{"--boot-error", "0x"}, "invalid value for --boot-error"},
        {{"--boot-error", "0x1G"}, "invalid value for --boot-error"},
        {{"--boot-error-phase", "boot"}, "invalid value for --boot-error-phase"},
        {{"--boot-error-block", "0"}, "invalid value for --boot-error-block"},
        {{"--boot-cut", "drop"}, "invalid value for --boot-cut"},
        {{"--boot-version", "70000"}, "invalid value for --boot-version"},
        {{"--serial-number", "-1"}, "invalid value for --serial-number"},
        {{"--serial-number", "2147483648"}, "invalid value for --serial-number"},
        {{"--unique-id", ""}, "invalid value for --unique-id"},
        {{"--unique-id", "12G4"}, "invalid value for --unique-id"},
        {{"--unique-id", "0123456789ABCDEF012345678"}, "invalid value for --unique-id"},
        {{"--speed", "5"}, "unknown option: --speed"},
        {{"stray"}, "unknown argument: stray"},
        {{"stray", "5"}, "unknown argument: stray"},
    };
    // Each case gets a fresh SimOptions, so a partial parse in one case cannot affect the next.
    for (const auto& c : cases) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(parseSimOptions(c.args, options, error)) << c.message;
        // rfind(message, 0) returns 0 only when the error text begins with the message. Further
        // detail may follow it, such as the range given for --address 255.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

} // namespace
} // namespace qcx::sim
