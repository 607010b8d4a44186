/*
 * Finds the ttyUSB ports of one USB vendor by walking sysfs. Each class/tty entry with a numeric
 * ttyUSB name is followed through its device link, then upward to the nearest folder holding
 * idVendor, whose id must match. A matching port gets its node path under the dev root, the
 * device's serial and product text, and its attribute folder; the ports are then sorted by number.
 * Every filesystem step takes an error code, so a missing or vanishing entry is skipped, not
 * thrown.
 */
#include "platform/usb_serial_scan.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qcx::platform {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPortPrefix = "ttyUSB";
// The USB device lies a few folders above the port: port, interface, device.
constexpr int kMaxLevelsUp = 4;

// An attribute's text without the line end and blanks the kernel puts after it.
std::string_view trimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string readAttribute(const fs::path& file) {
    // A missing or unreadable file gives an empty string, since getline then reads nothing.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return std::string(trimEnd(line));
}

std::optional<uint32_t> portNumber(std::string_view name) {
    // "ttyUSB12" gives 12; "ttyUSB", "ttyUSB1a" and "ttyS0" give nullopt.
    if (!name.starts_with(kPortPrefix) || name.size() == kPortPrefix.size()) {
        return std::nullopt;
    }
    uint32_t number = 0;
    const char* begin = name.data() + kPortPrefix.size();
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return number;
}

// The folder of the USB device the port belongs to: the nearest one above it with an idVendor.
std::optional<fs::path> usbDeviceOf(const fs::path& port, const fs::path& sysfsRoot) {
    std::error_code ec;
    fs::path folder = port;
    for (int level = 0; level < kMaxLevelsUp; ++level) {
        folder = folder.parent_path();
        // The walk stops at the sysfs root or the filesystem root, so it never leaves the tree
        // being scanned.
        if (folder.empty() || folder == sysfsRoot || folder == folder.root_path()) {
            return std::nullopt;
        }
        if (fs::is_regular_file(folder / "idVendor", ec)) {
            return folder;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<uint16_t> parseUsbIdAttribute(std::string_view text) {
    text = trimEnd(text);
    // More than four hex digits cannot fit 16 bits. "0403\n" gives 0x0403, while "0x12" fails at
    // the x, because from_chars takes no prefix.
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    uint16_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<UsbSerialPortInfo> findUsbSerialPorts(const UsbSerialScanRoots& roots,
                                                  uint16_t vendorId) {
    struct Found {
        uint32_t number;
        UsbSerialPortInfo info;
    };
    std::vector<Found> found;
    if (roots.sysfs.empty()) {
        return {};
    }
    std::error_code ec;
    // The canonical root lets usbDeviceOf compare it with the canonical port paths.
    const fs::path sysfsRoot = fs::weakly_canonical(roots.sysfs, ec);
    // Increments with an error code: a port that goes away during the scan ends it, no throw.
    for (fs::directory_iterator it(sysfsRoot / "class" / "tty", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        const auto number = portNumber(name);
        if (!number) {
            continue;
        }
        std::error_code linkError;
        // The device link leads to the real port folder; an entry whose link cannot be resolved is
        // skipped.
        const fs::path port = fs::canonical(entry.path() / "device", linkError);
        if (linkError) {
            continue;
        }
        const auto device = usbDeviceOf(port, sysfsRoot);
        // An id that cannot be parsed is nullopt, which never equals vendorId, so that port is
        // skipped as well.
        if (!device || parseUsbIdAttribute(readAttribute(*device / "idVendor")) != vendorId) {
            continue;
        }
        UsbSerialPortInfo info;
        info.name = name;
        info.path = (fs::path(roots.dev) / name).string();
        info.serialNumber = readAttribute(*device / "serial");
        info.product = readAttribute(*device / "product");
        info.portAttributes = port.string();
        found.push_back(Found{*number, std::move(info)});
    }
    // Sorting by number rather than name: in text order, ttyUSB10 would come before ttyUSB2.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.number < b.number; });
    std::vector<UsbSerialPortInfo> ports;
    ports.reserve(found.size());
    for (Found& f : found) {
        ports.push_back(std::move(f.info));
    }
    return ports;
}

} // namespace qcx::platform
