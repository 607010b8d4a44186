#pragma once

#include "platform/usb_serial_scan.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace qcx::test {

// A folder laid out as the kernel shows USB serial ports: <root>/sys (class/tty links into the
// device tree, the USB device's idVendor, serial and product, the port's latency_timer) and
// <root>/dev (the device nodes, here links to pseudo-terminals).
class FakeSysfs {
public:
    explicit FakeSysfs(std::string root) : root_(std::move(root)) {
        std::filesystem::create_directories(root_ + "/sys/class/tty");
        std::filesystem::create_directories(root_ + "/dev");
    }

    platform::UsbSerialScanRoots roots() const { return {root_ + "/sys", root_ + "/dev"}; }

    // A port `name` (ttyUSB0) of USB device number `usbDevice` with `vendorId` ("0403"); its
    // device node is a link to `node`.
    void addPort(const std::string& name, int usbDevice, const std::string& vendorId,
                 const std::string& node, const std::string& serial = "") const {
        namespace fs = std::filesystem;
        const std::string device = "devices/pci0000:00/usb1/1-" + std::to_string(usbDevice);
        const std::string port = device + "/1-" + std::to_string(usbDevice) + ":1.0/" + name;
        fs::create_directories(sys(port + "/tty/" + name));
        write(sys(device + "/idVendor"), vendorId + "\n");
        write(sys(device + "/product"), "USB serial bridge\n");
        if (!serial.empty()) {
            write(sys(device + "/serial"), serial + "\n");
        }
        write(sys(port + "/latency_timer"), "16\n");
        relink("../../../" + name, sys(port + "/tty/" + name + "/device"));
        relink("../../" + port + "/tty/" + name, sys("class/tty/" + name));
        plug(name, node);
    }
    // A tty that belongs to no USB device (an on-board port).
    void addBoardPort(const std::string& name) const {
        namespace fs = std::filesystem;
        const std::string port = "devices/platform/serial8250";
        fs::create_directories(sys(port + "/tty/" + name));
        relink("../../../serial8250", sys(port + "/tty/" + name + "/device"));
        relink("../../" + port + "/tty/" + name, sys("class/tty/" + name));
    }
    // Points the port's device node at `node`.
    void plug(const std::string& name, const std::string& node) const {
        relink(node, root_ + "/dev/" + name);
    }
    // Removes the port from the class list and its device node, as the kernel does on unplug.
    void unplug(const std::string& name) const {
        std::error_code ec;
        std::filesystem::remove(sys("class/tty/" + name), ec);
        std::filesystem::remove(root_ + "/dev/" + name, ec);
    }
    std::string latencyTimer(const std::string& name) const {
        std::ifstream in(sys("class/tty/" + name + "/device/latency_timer"));
        std::string value;
        std::getline(in, value);
        return value;
    }

private:
    std::string sys(const std::string& relative) const { return root_ + "/sys/" + relative; }
    // (Re)creates a symbolic link, so that a port can be added again after an unplug.
    static void relink(const std::string& target, const std::string& link) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(target, link);
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    std::string root_;
};

} // namespace qcx::test
