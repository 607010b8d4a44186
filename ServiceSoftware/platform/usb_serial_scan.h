#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::platform {

// One serial port of a USB device, as the kernel lists it under sysfs.
struct UsbSerialPortInfo {
    std::string name;           // ttyUSB0
    std::string path;           // the device node, <dev root>/ttyUSB0
    std::string serialNumber;   // the USB device's serial number, empty when it has none
    std::string product;        // the USB device's product text, empty when it has none
    std::string portAttributes; // sysfs folder of the port's driver attributes (latency_timer)
};

// Where the kernel's views live; tests give a fake tree. An empty sysfs root lists nothing.
struct UsbSerialScanRoots {
    std::string sysfs = "/sys";
    std::string dev = "/dev";
};

// Every ttyUSB port whose USB device has vendor id `vendorId`, ordered by port number (ttyUSB2
// before ttyUSB10). Unreadable or incomplete entries are left out.
std::vector<UsbSerialPortInfo> findUsbSerialPorts(const UsbSerialScanRoots& roots,
                                                  uint16_t vendorId);

// A sysfs attribute that holds a 16-bit hexadecimal id ("0403\n"); nullopt for anything else.
std::optional<uint16_t> parseUsbIdAttribute(std::string_view text);

} // namespace qcx::platform
