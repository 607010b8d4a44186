#include "app/command_line.h"

#include <charconv>

namespace qcx::app {

namespace {

std::optional<uint16_t> parsePort(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    if (begin < end && text[begin] == '+') {
        ++begin;
    }
    if (begin == end) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    const size_t count = args.size();
    for (size_t i = 0; i < count; ++i) {
        // Moves to the value of an option; false when the option stands last.
        auto takeValue = [&]() {
            if (i + 1 >= count) {
                return false;
            }
            ++i;
            return true;
        };
        if (args[i] == "/IP") {
            if (!takeValue()) {
                continue;
            }
            out.ethernetAddress = args[i];
        }
        if (args[i] == "/DevAddr") {
            if (!takeValue()) {
                continue;
            }
            out.deviceAddress = args[i];
        }
        if (args[i] == "/LoSpeed") {
            if (!takeValue()) {
                continue;
            }
            out.initialSpeed = args[i];
        }
        if (args[i] == "/HiSpeed") {
            if (!takeValue()) {
                continue;
            }
            out.highSpeed = args[i];
        }
        if (args[i] == "/Speed") {
            if (!takeValue()) {
                continue;
            }
            out.initialSpeed = args[i];
            out.highSpeed = args[i];
        }
        if (args[i] == "/SeSoTCP_Interface") {
            if (!takeValue()) {
                continue;
            }
            out.remoteEnabled = true;
            auto port = parsePort(args[i]);
            if (!port) {
                continue;
            }
            out.remotePort = *port;
        }
        if (args[i] == "/NoUSBDelay") {
            out.noUsbDelay = true;
        }
        if (args[i] == "/DummyBranchID") {
            out.dummyBranchId = true;
        }
    }
    return out;
}

} // namespace qcx::app
