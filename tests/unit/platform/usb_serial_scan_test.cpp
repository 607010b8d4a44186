// Finding the bridge's ports in a fake sysfs tree laid out as the kernel lays it out.
#include "platform/usb_serial_scan.h"
#include "support/fake_sysfs.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace qcx::platform {
namespace {

// Collects the names in result order, so the order can be checked in one comparison.
std::vector<std::string> names(const std::vector<UsbSerialPortInfo>& ports) {
    std::vector<std::string> result;
    for (const auto& p : ports) {
        result.push_back(p.name);
    }
    return result;
}

TEST(UsbSerialScan, ListsPortsOfTheVendorInPortNumberOrder) {
    test::TempFolder folder;
    test::FakeSysfs sysfs(folder.path());
    // The expected order follows the number in the name, not the order in which ports were added
    // and not text order, which would put ttyUSB10 before ttyUSB2.
    sysfs.addPort("ttyUSB10", 1, "0403", "/dev/null");
    sysfs.addPort("ttyUSB2", 2, "0403", "/dev/null", "FT12AB34");
    sysfs.addPort("ttyUSB1", 3, "067b", "/dev/null"); // another maker's bridge
    sysfs.addPort("ttyUSB0", 4, "0403", "/dev/null");
    sysfs.addBoardPort("ttyS0");
    sysfs.addBoardPort("ttyUSB7"); // a ttyUSB name without a USB device above it

    // Only ports under a USB device of the given vendor are listed; the other vendor's port and
    // both board ports are left out.
    const auto ports = findUsbSerialPorts(sysfs.roots(), 0x0403);
    EXPECT_EQ(names(ports), (std::vector<std::string>{"ttyUSB0", "ttyUSB2", "ttyUSB10"}));
    ASSERT_EQ(ports.size(), 3u);
    // Paths are built under the fake root, and a port without a serial-number attribute gets an
    // empty string.
    EXPECT_EQ(ports[1].path, folder.path() + "/dev/ttyUSB2");
    EXPECT_EQ(ports[1].serialNumber, "FT12AB34");
    EXPECT_EQ(ports[1].product, "USB serial bridge");
    EXPECT_TRUE(ports[0].serialNumber.empty());
    EXPECT_TRUE(std::filesystem::exists(ports[0].portAttributes + "/latency_timer"));

    EXPECT_EQ(names(findUsbSerialPorts(sysfs.roots(), 0x067b)),
              std::vector<std::string>{"ttyUSB1"});
}

TEST(UsbSerialScan, MissingOrUnpluggedTreeListsNothing) {
    test::TempFolder folder;
    // A root that does not exist and an empty root both give an empty list, not an error.
    EXPECT_TRUE(findUsbSerialPorts({folder.path() + "/none", folder.path()}, 0x0403).empty());

    test::FakeSysfs sysfs(folder.path());
    sysfs.addPort("ttyUSB0", 1, "0403", "/dev/null");
    sysfs.unplug("ttyUSB0");
    EXPECT_TRUE(findUsbSerialPorts(sysfs.roots(), 0x0403).empty());
}

TEST(UsbSerialScan, ReadsIdAttributes) {
    // Hex digits must start at the first character and are read with trailing whitespace allowed;
    // leading space, an extra digit, a sign or a non-hex character gives nothing.
    const struct {
        const char* text;
        std::optional<uint16_t> id;
    } cases[] = {
        {"0403\n", 0x0403},      {"0403", 0x0403},       {"ffff\n", 0xFFFF},
        {"6001 \r\n", 0x6001},   {"", std::nullopt},     {"\n", std::nullopt},
        {"10403", std::nullopt}, {"04x3", std::nullopt}, {"-403", std::nullopt},
        {" 0403", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseUsbIdAttribute(c.text), c.id) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace qcx::platform
