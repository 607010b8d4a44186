/*
 * Checks three helpers that act on the program's start arguments and on numbers. parseCommandLine
 * reads options that begin with a slash into optional fields: the last occurrence wins, a value is
 * the next argument whatever it is, and a bad port enables the remote interface with its port
 * unchanged. checkDeviceOptions checks the same arguments strictly and returns the start of an
 * error message, or an empty string when all is well. Host names are resolved through a function
 * passed in, so answerHost stands in for a name server. platform::Round is checked for how it
 * rounds halves.
 */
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

// A single "/Speed" sets both the initial and the high speed; the next test shows that a later
// "/HiSpeed" overrides only the high one.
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

// A port that cannot be read does not refuse the option: the interface is still enabled and the
// port keeps its earlier value, which is 0 when nothing set it before.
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

// The later unreadable "x" leaves the 4000 of the first occurrence, which shows that a bad value
// does not reset the port to 0.
TEST(CommandLine, BadPortKeepsEarlierPort) {
    auto cl = parseCommandLine({"p", "/SeSoTCP_Interface", "4000", "/SeSoTCP_Interface", "x"});
    EXPECT_EQ(cl.remotePort, 4000);
}

// With no argument after it, a value option sets nothing at all, and "/SeSoTCP_Interface" then
// does not even enable the interface.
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

// Options are matched by exact comparison of the whole argument, so a change of case or an extra
// character at the end makes them unknown.
TEST(CommandLine, OptionsAreCaseSensitiveAndWhole) {
    auto cl = parseCommandLine({"p", "/ip", "x", "/NoUSBDelayX", "/dummybranchid"});
    EXPECT_FALSE(cl.ethernetAddress);
    EXPECT_FALSE(cl.noUsbDelay);
    EXPECT_FALSE(cl.dummyBranchId);
}

// The host-name answers of a name server that knows only "device.example" and cannot be
// reached for "offline.example".
platform::NameAnswer answerHost(const std::string& host, std::string& reason) {
    if (host == "device.example") {
        return platform::NameAnswer::Known;
    }
    // The reason is set before the offline check so that a NoAnswer result also carries a text,
    // and Unknown then replaces it; a known host leaves the reason untouched.
    reason = "no answer";
    if (host == "offline.example") {
        return platform::NameAnswer::NoAnswer;
    }
    reason = "Name or service not known";
    return platform::NameAnswer::Unknown;
}

TEST(DeviceOptionCheck, AcceptsWhatTheDeviceCanUse) {
    // These cover the ends of each range that is accepted: ports 1 and 65535, device addresses 0
    // and 255, and line speeds 300 and 4000000, given both as an IPv6 address with or without
    // brackets and as a host name with a port.
    const std::vector<std::vector<std::string>> accepted = {
        {"p"},
        {"p", "/IP", "192.0.2.1", "/DevAddr", "0", "/Speed", "57600"},
        {"p", "/IP", "192.0.2.1:65535", "/DevAddr", "255"},
        {"p", "/IP", "[::1]:1", "/SeSoTCP_Interface", "65535"},
        {"p", "/IP", "::1", "/LoSpeed", "300", "/HiSpeed", "4000000"},
        {"p", "/IP", "device.example:50000", "/SeSoTCP_Interface", "1"},
        // A name server out of reach at start does not end the program: the link retries.
        {"p", "/IP", "offline.example"},
        {"p", "/NoUSBDelay", "/DummyBranchID", "-platform", "offscreen"},
    };
    for (const auto& args : accepted) {
        // An empty string means that no problem was found.
        EXPECT_EQ(checkDeviceOptions(args, answerHost), "") << testing::PrintToString(args);
    }
}

// The check is stricter than parseCommandLine: a port of 0, an empty speed and "/IP" followed by
// another option are all refused here, although the parser takes them.
TEST(DeviceOptionCheck, RefusesEachBadValueNamingItsOption) {
    struct Case {
        std::vector<std::string> args;
        // Only the start of the message is compared, so the rest of the text can vary without
        // breaking these cases.
        const char* problem; // the start of the message
    } cases[] = {
        {{"p", "/IP"}, "/IP needs a value (ADDRESS)"},
        {{"p", "/IP", "/NoUSBDelay"}, "/IP needs a value"},
        {{"p", "/IP", "999.1.1.1"}, "/IP 999.1.1.1: is no valid IP address"},
        {{"p", "/IP", "1:2:3"}, "/IP 1:2:3: is no valid IP address"},
        {{"p", "/IP", "nosuchhost.invalid"}, "/IP nosuchhost.invalid: names no known host"},
        {{"p", "/IP", "127.0.0.1:70000"}, "/IP 127.0.0.1:70000: is no address"},
        {{"p", "/IP", "127.0.0.1:0"}, "/IP 127.0.0.1:0: is no address"},
        {{"p", "/IP", "[::1"}, "/IP [::1: is no address"},
        {{"p", "/DevAddr", "300"}, "/DevAddr 300: is no device address from 0 to 255"},
        {{"p", "/DevAddr", "-1"}, "/DevAddr -1: is no device address"},
        {{"p", "/DevAddr", "5x"}, "/DevAddr 5x: is no device address"},
        {{"p", "/Speed", "0"}, "/Speed 0: is no line speed (bit/s) from 300 to 4000000"},
        {{"p", "/LoSpeed", "4000001"}, "/LoSpeed 4000001: is no line speed"},
        {{"p", "/HiSpeed", ""}, "/HiSpeed : is no line speed"},
        {{"p", "/SeSoTCP_Interface", "70000"}, "/SeSoTCP_Interface 70000: is no port from 1"},
        {{"p", "/SeSoTCP_Interface", "-1"}, "/SeSoTCP_Interface -1: is no port"},
        {{"p", "/SeSoTCP_Interface", "0"}, "/SeSoTCP_Interface 0: is no port"},
        {{"p", "/SeSoTCP_Interface", "abc"}, "/SeSoTCP_Interface abc: is no port"},
        {{"p", "/SeSoTCP_Interface"}, "/SeSoTCP_Interface needs a value (PORT)"},
        {{"p", "/Devaddr", "5"}, "unknown option /Devaddr"},
        // Every occurrence is checked, not only the one that wins.
        {{"p", "/DevAddr", "300", "/DevAddr", "3"}, "/DevAddr 300"},
    };
    for (const auto& c : cases) {
        const std::string problem = checkDeviceOptions(c.args, answerHost);
        EXPECT_TRUE(problem.starts_with(c.problem))
            << testing::PrintToString(c.args) << " gave \"" << problem << "\"";
    }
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
