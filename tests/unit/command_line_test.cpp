#include "app/command_line.h"
#include "platform/round.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

TEST(CommandLine, IpAndDeviceAddress) {
    auto cl = parseCommandLine({"qcx-service", "/IP", "10.0.0.7", "/DevAddr", "5"});
    EXPECT_EQ(cl.ethernetAddress, "10.0.0.7");
    EXPECT_EQ(cl.deviceAddress, "5");
}

TEST(CommandLine, SpeedFillsBothSpeedFields) {
    auto cl = parseCommandLine({"p", "/Speed", "57600"});
    EXPECT_EQ(cl.initialSpeed, "57600");
    EXPECT_EQ(cl.highSpeed, "57600");
}

TEST(CommandLine, LaterOptionsWin) {
    auto cl = parseCommandLine({"p", "/Speed", "57600", "/HiSpeed", "115200"});
    EXPECT_EQ(cl.initialSpeed, "57600");
    EXPECT_EQ(cl.highSpeed, "115200");
}

TEST(CommandLine, BadPortEnablesInterfaceWithPortZero) {
    auto cl = parseCommandLine({"p", "/SeSoTCP_Interface", "abc"});
    EXPECT_TRUE(cl.remoteEnabled);
    EXPECT_EQ(cl.remotePort, 0);
}

TEST(CommandLine, PortRange) {
    struct Case {
        const char* text;
        int32_t port;
    } cases[] = {{"0", 0}, {"65535", 65535}, {"65536", 0}, {"-1", 0}, {"4711", 4711}, {"", 0}};
    for (const auto& c : cases) {
        auto cl = parseCommandLine({"p", "/SeSoTCP_Interface", c.text});
        EXPECT_TRUE(cl.remoteEnabled) << c.text;
        EXPECT_EQ(cl.remotePort, c.port) << c.text;
    }
}

TEST(CommandLine, BadPortKeepsEarlierPort) {
    auto cl = parseCommandLine({"p", "/SeSoTCP_Interface", "4000", "/SeSoTCP_Interface", "x"});
    EXPECT_EQ(cl.remotePort, 4000);
}

TEST(CommandLine, ValueOptionStandingLastHasNoEffect) {
    for (const char* option : {"/IP", "/DevAddr", "/LoSpeed", "/HiSpeed", "/Speed"}) {
        auto cl = parseCommandLine({"p", option});
        EXPECT_FALSE(cl.ethernetAddress) << option;
        EXPECT_FALSE(cl.deviceAddress) << option;
        EXPECT_FALSE(cl.initialSpeed) << option;
        EXPECT_FALSE(cl.highSpeed) << option;
    }
    EXPECT_FALSE(parseCommandLine({"p", "/SeSoTCP_Interface"}).remoteEnabled);
}

TEST(CommandLine, ValueIsTestedAgainstTheFollowingOptions) {
    // "/IP" takes "/NoUSBDelay" as its value, and the later test for "/NoUSBDelay" still
    // matches the same argument.
    auto cl = parseCommandLine({"p", "/IP", "/NoUSBDelay"});
    EXPECT_EQ(cl.ethernetAddress, "/NoUSBDelay");
    EXPECT_TRUE(cl.noUsbDelay);
}

TEST(CommandLine, ValueIsNotTestedAgainstEarlierOptions) {
    // "/DevAddr" is tested before "/Speed", so a "/DevAddr" value of "/Speed" does not chain
    // back, but "/Speed" as the value of "/IP" does chain forward.
    auto cl = parseCommandLine({"p", "/IP", "/Speed", "9600"});
    EXPECT_EQ(cl.ethernetAddress, "/Speed");
    EXPECT_EQ(cl.initialSpeed, "9600");
    auto back = parseCommandLine({"p", "/Speed", "/IP", "x"});
    EXPECT_EQ(back.initialSpeed, "/IP");
    EXPECT_FALSE(back.ethernetAddress);
}

TEST(CommandLine, OptionsAreCaseSensitiveAndWhole) {
    auto cl = parseCommandLine({"p", "/ip", "x", "/NoUSBDelayX", "/dummybranchid"});
    EXPECT_FALSE(cl.ethernetAddress);
    EXPECT_FALSE(cl.noUsbDelay);
    EXPECT_FALSE(cl.dummyBranchId);
}

TEST(Round, HalvesRoundUpward) {
    struct Case {
        double value;
        int digits;
        double expected;
    } cases[] = {{1.125, 2, 1.13}, {-2.5, 0, -2.0}, {2.5, 0, 3.0}, {1.09, 2, 1.09}, {0.0, 8, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::Round(c.value, c.digits), c.expected)
            << c.value << " " << c.digits;
    }
}

} // namespace
} // namespace qcx::app
