// The program's own options and the device options they leave to the command line.
#include "app/command_line.h"
#include "app/program_options.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

// Program options and their values (--simulate, --remote-bind) are taken out. argv[0] and the
// device options stay in order, so parseCommandLine still reads them.
TEST(ProgramOptions, LeavesTheDeviceOptionsInTheirOrderToTheCommandLine) {
    const ProgramOptions o = parseProgramOptions({"qcx-service", "/IP", "192.0.2.1", "--simulate",
                                                  "--remote-bind", "0.0.0.0", "/DevAddr", "3"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.simulate);
    EXPECT_EQ(o.remoteBind, "0.0.0.0");
    EXPECT_EQ(o.deviceArgs,
              (std::vector<std::string>{"qcx-service", "/IP", "192.0.2.1", "/DevAddr", "3"}));
    const CommandLine cl = parseCommandLine(o.deviceArgs);
    EXPECT_EQ(cl.ethernetAddress, "192.0.2.1");
    EXPECT_EQ(cl.deviceAddress, "3");
}

// A missing value and an unknown option set the error. -h still sets showHelp, so help is reported
// alongside the error.
TEST(ProgramOptions, RefusesWhatItDoesNotKnowButStillSeesHelp) {
    EXPECT_EQ(parseProgramOptions({"p", "--remote-bind"}).error, "--remote-bind needs an address");
    const ProgramOptions o = parseProgramOptions({"p", "--verbose", "-h"});
    EXPECT_EQ(o.error, "unknown option --verbose (see --help)");
    EXPECT_TRUE(o.showHelp);
}

TEST(ProgramOptions, ConsoleRunsHeadlessAndTheMonitorLogNeedsAFile) {
    // --console also makes the program headless.
    const ProgramOptions console =
        parseProgramOptions({"qcx-service", "--console", "--monitor-log", "/tmp/live.csv"});
    EXPECT_TRUE(console.console);
    EXPECT_TRUE(console.headless);
    EXPECT_EQ(console.monitorLogPath, "/tmp/live.csv");
    EXPECT_EQ(console.error, "");

    // A missing file name and an empty one get the same refusal.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"qcx-service", "--monitor-log"},
          std::vector<std::string>{"qcx-service", "--monitor-log", ""}}) {
        EXPECT_EQ(parseProgramOptions(args).error, "--monitor-log needs a file name");
    }
}

// --serial-port may repeat, and its paths are kept in order. --no-bridge-scan turns off bridge
// scanning, and /NoUSBDelay is the only device option left.
TEST(ProgramOptions, UsbDriverAndItsPorts) {
    const ProgramOptions o = parseProgramOptions(
        {"qcx-service", "--usb-driver", "d2xx", "--serial-port", "/dev/pts/3", "--serial-port",
         "/dev/serial/by-id/usb-bridge-if00-port0", "--usb-driver-library", "/opt/lib/d2xx.so",
         "--simulate-usb", "--no-bridge-scan", "/NoUSBDelay"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.usbDriver.kind, link::UsbDriverKind::D2xx);
    EXPECT_EQ(o.usbDriver.serial.extraPorts,
              (std::vector<std::string>{"/dev/pts/3", "/dev/serial/by-id/usb-bridge-if00-port0"}));
    EXPECT_EQ(o.usbDriver.library, "/opt/lib/d2xx.so");
    EXPECT_FALSE(o.usbDriver.serial.scanBridges);
    EXPECT_TRUE(o.simulateUsb);
    EXPECT_EQ(o.deviceArgs, (std::vector<std::string>{"qcx-service", "/NoUSBDelay"}));

    // Without options: serial driver, library libftd2xx.so, bridge scanning on and sysfs root
    // /sys.
    const ProgramOptions defaults = parseProgramOptions({"qcx-service"});
    EXPECT_EQ(defaults.usbDriver.kind, link::UsbDriverKind::Serial);
    EXPECT_EQ(defaults.usbDriver.library, "libftd2xx.so");
    EXPECT_TRUE(defaults.usbDriver.serial.scanBridges);
    EXPECT_EQ(defaults.usbDriver.serial.roots.sysfs, "/sys");

    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"p", "--usb-driver", "ftdi"}, "--usb-driver needs serial or d2xx"},
        {{"p", "--usb-driver"}, "--usb-driver needs serial or d2xx"},
        {{"p", "--serial-port", ""}, "--serial-port needs a path"},
        {{"p", "--usb-driver-library"}, "--usb-driver-library needs a path"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(parseProgramOptions(c.args).error, c.error) << c.args[1];
    }
}

TEST(ProgramOptions, BrokerLinkTakesItsAddressNameAndPasswordFile) {
    test::TempFolder folder;
    const std::string passwordFile = folder.file("password");
    // Only the first line counts, without its CRLF. Inner spaces are kept and the second line is
    // ignored.
    test::TempFolder::write(passwordFile, "s3cret word\r\nsecond line\n");

    const ProgramOptions o =
        parseProgramOptions({"qcx-service", "--mqtt", "mqtt://broker.example:8883", "--mqtt-id",
                             "line-2.st_7", "--mqtt-user", "st7", "--mqtt-password-file",
                             passwordFile, "--mqtt-commands", "--mqtt-interval", "250"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.mqtt.enabled);
    EXPECT_EQ(o.mqtt.host, "broker.example");
    EXPECT_EQ(o.mqtt.port, 8883);
    EXPECT_EQ(o.mqtt.id, "line-2.st_7");
    EXPECT_EQ(o.mqtt.user, "st7");
    EXPECT_EQ(o.mqtt.password, "s3cret word");
    EXPECT_TRUE(o.mqtt.commands);
    EXPECT_EQ(o.mqtt.intervalMs, 250);
    // The link's options are the program's own: none reaches the device options.
    EXPECT_EQ(o.deviceArgs, (std::vector<std::string>{"qcx-service"}));

    // The brackets around an IPv6 host are removed. Without a port the default is 1883, commands
    // stay off and the interval is 100.
    const ProgramOptions plain = parseProgramOptions({"p", "--mqtt", "mqtt://[::1]"});
    EXPECT_EQ(plain.error, "");
    EXPECT_EQ(plain.mqtt.host, "::1");
    EXPECT_EQ(plain.mqtt.port, 1883);
    EXPECT_FALSE(plain.mqtt.commands);
    EXPECT_EQ(plain.mqtt.intervalMs, 100);
    EXPECT_FALSE(parseProgramOptions({"p"}).mqtt.enabled);
}

// Refused URLs: another scheme, an empty host, an empty, zero, above-65535 or non-digit port, a
// user part, an unclosed bracket, no URL. An id allows only letters, digits, '-', '_' and '.'. The
// interval must be 100..3600000, so 99 fails. The link options need --mqtt, and a password file
// needs --mqtt-user.
TEST(ProgramOptions, BrokerLinkRefusesBadValues) {
    test::TempFolder folder;
    const std::string empty = folder.file("empty");
    // A single newline makes the first line empty, which the password file refuses.
    test::TempFolder::write(empty, "\n");
    // Never written, so the file does not exist.
    const std::string missing = folder.file("missing");
    const std::string good = folder.file("good");
    test::TempFolder::write(good, "word\n");
    const std::string url = "--mqtt needs a broker address mqtt://host[:port]";
    const std::string id = "--mqtt-id needs a name of letters, digits, '-', '_' and '.'";
    const std::string file = "--mqtt-password-file needs a readable file whose first line is the "
                             "password";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } refused[] = {
        {{"p", "--mqtt", "tcp://host:1883"}, url},
        {{"p", "--mqtt", "mqtt://"}, url},
        {{"p", "--mqtt", "mqtt://host:"}, url},
        {{"p", "--mqtt", "mqtt://host:0"}, url},
        {{"p", "--mqtt", "mqtt://host:65536"}, url},
        {{"p", "--mqtt", "mqtt://host:18x3"}, url},
        {{"p", "--mqtt", "mqtt://user@host"}, url},
        {{"p", "--mqtt", "mqtt://[::1"}, url},
        {{"p", "--mqtt"}, url},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-id", "a/b"}, id},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-id", "st#"}, id},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-id", "+"}, id},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-id", ""}, id},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-user", ""}, "--mqtt-user needs a user name"},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-user", "u", "--mqtt-password-file", missing}, file},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-user", "u", "--mqtt-password-file", empty}, file},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-interval", "99"},
         "--mqtt-interval needs 100 to 3600000"},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-interval", "fast"},
         "--mqtt-interval needs 100 to 3600000"},
        {{"p", "--mqtt-commands"}, "the --mqtt-... options need --mqtt URL"},
        {{"p", "--mqtt-id", "st1"}, "the --mqtt-... options need --mqtt URL"},
        {{"p", "--mqtt", "mqtt://h", "--mqtt-password-file", good},
         "--mqtt-password-file needs --mqtt-user"},
    };
    for (const auto& c : refused) {
        // Printing the whole argument list shows which case failed.
        EXPECT_EQ(parseProgramOptions(c.args).error, c.error) << ::testing::PrintToString(c.args);
    }
}

} // namespace
} // namespace qcx::app
