// Feeds arbitrary argument lists (arguments split at NUL bytes) to the start-up check of the
// device options: whatever it accepts, the options read from it hold values the device can use.

#include "app/command_line.h"
#include "platform/number_readers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// In range, or absent.
void expectWithin(const std::optional<std::string>& text, int64_t lowest, int64_t highest) {
    if (!text) {
        return;
    }
    const auto value = qcx::platform::parsePlainInteger<int64_t>(*text);
    if (!value || *value < lowest || *value > highest) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"qcx-service"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    args.push_back(current);
    // No name server is asked: a name counts as one that cannot be looked up now.
    const auto noAnswer = [](const std::string&, std::string&) {
        return qcx::platform::NameAnswer::NoAnswer;
    };
    if (!qcx::app::checkDeviceOptions(args, noAnswer).empty()) {
        return 0;
    }
    const qcx::app::CommandLine line = qcx::app::parseCommandLine(args);
    expectWithin(line.deviceAddress, 0, 255);
    expectWithin(line.initialSpeed, qcx::app::kLowestLineSpeed, qcx::app::kHighestLineSpeed);
    expectWithin(line.highSpeed, qcx::app::kLowestLineSpeed, qcx::app::kHighestLineSpeed);
    if (line.remoteEnabled && (line.remotePort < 1 || line.remotePort > 65535)) {
        std::abort();
    }
    if (line.ethernetAddress && line.ethernetAddress->empty()) {
        std::abort();
    }
    return 0;
}
