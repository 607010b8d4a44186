#include "app/command_line.h"

#include "platform/number_readers.h"

namespace qcx::app {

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
            auto port = platform::parsePlainInteger<uint16_t>(args[i]);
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
