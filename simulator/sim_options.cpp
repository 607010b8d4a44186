#include "simulator/sim_options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qcx::sim {
namespace {

bool parseUnsigned(const std::string& text, uint64_t maximum, uint64_t& value) {
    uint64_t parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || ec != std::errc() || ptr != end || parsed > maximum) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseProbability(const std::string& text, double& value) {
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || ec != std::errc() || ptr != end || !(parsed >= 0.0 && parsed <= 1.0)) {
        return false;
    }
    value = parsed;
    return true;
}

// HOST:PORT; the host may be a bracketed IPv6 address.
bool parseListen(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string name = text.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    uint64_t number = 0;
    if (name.empty() || !parseUnsigned(text.substr(colon + 1), 65535, number)) {
        return false;
    }
    host = name;
    port = static_cast<uint16_t>(number);
    return true;
}

} // namespace

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                     std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--no-pty") {
            options.pty = false;
            continue;
        }
        if (!name.starts_with("--")) {
            error = "unknown argument: " + name;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        const std::string& value = args[++i];
        uint64_t number = 0;
        auto unsignedValue = [&](uint64_t maximum) {
            if (parseUnsigned(value, maximum, number)) {
                return true;
            }
            error = "invalid value for " + name + ": " + value + " (expected 0 to " +
                    std::to_string(maximum) + ")";
            return false;
        };
        constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();
        if (name == "--listen") {
            if (!parseListen(value, options.host, options.port)) {
                error = "invalid value for --listen: " + value + " (expected HOST:PORT)";
                return false;
            }
        } else if (name == "--address") {
            if (!unsignedValue(254)) {
                return false;
            }
            options.config.address = static_cast<uint8_t>(number);
        } else if (name == "--id") {
            if (value.empty() || value.find_first_of("!\r") != std::string::npos) {
                error = "invalid value for --id: the text must not be empty nor hold '!' or CR";
                return false;
            }
            options.config.identification = value;
        } else if (name == "--version") {
            if (!unsignedValue(65535)) {
                return false;
            }
            options.config.version = static_cast<uint16_t>(number);
        } else if (name == "--build") {
            if (!unsignedValue(65535)) {
                return false;
            }
            options.config.build = static_cast<uint16_t>(number);
        } else if (name == "--status") {
            if (!unsignedValue(255)) {
                return false;
            }
            options.config.status = static_cast<uint8_t>(number);
        } else if (name == "--flash-status") {
            if (!unsignedValue(kMax32)) {
                return false;
            }
            options.config.flashStatus = static_cast<uint32_t>(number);
        } else if (name == "--reset-silence") {
            if (!unsignedValue(kMax32)) {
                return false;
            }
            options.config.resetSilenceMs = static_cast<uint32_t>(number);
        } else if (name == "--drop-every") {
            if (!unsignedValue(kMax32)) {
                return false;
            }
            options.faults.dropEvery = static_cast<uint32_t>(number);
        } else if (name == "--drop-probability") {
            if (!parseProbability(value, options.faults.dropProbability)) {
                error = "invalid value for --drop-probability: " + value + " (expected 0 to 1)";
                return false;
            }
        } else if (name == "--corrupt-every") {
            if (!unsignedValue(kMax32)) {
                return false;
            }
            options.faults.corruptEvery = static_cast<uint32_t>(number);
        } else if (name == "--delay") {
            if (!unsignedValue(600000)) {
                return false;
            }
            options.faults.delayMs = static_cast<uint32_t>(number);
        } else if (name == "--error-code") {
            if (!unsignedValue(255)) {
                return false;
            }
            options.faults.forcedErrorCode = static_cast<int>(number);
        } else {
            error = "unknown option: " + name;
            return false;
        }
    }
    return true;
}

const char* simUsage() {
    return "usage: qcx-sim [options]\n"
           "Plays one QCX-720x laser diode driver on a TCP socket.\n"
           "\n"
           "  --listen HOST:PORT      address to listen on (default 127.0.0.1:50000; port 0\n"
           "                          picks a free one)\n"
           "  --address N             device address 0 to 254 (default 0)\n"
           "  --id TEXT               identification text (default \"5917-QCX-720X G1    \")\n"
           "  --version N             firmware version in hundredths (default 115)\n"
           "  --build N               firmware build number (default 1)\n"
           "  --status N              device status byte (default 1, ready)\n"
           "  --flash-status N        flash status value (default 0; 1 means busy)\n"
           "  --reset-silence MS      silence after a reset (default 1000)\n"
           "  --no-pty                do not open the pseudo-terminal\n"
           "Failure modes:\n"
           "  --drop-every N          drop every N-th answer\n"
           "  --drop-probability P    drop each answer with probability P (0 to 1)\n"
           "  --corrupt-every N       corrupt one byte of every N-th answer\n"
           "  --delay MS              delay every answer by MS milliseconds\n"
           "  --error-code N          answer every request with error code N (0 to 255)\n"
           "  --help                  show this text\n"
           "\n"
           "Prints \"listening on HOST:PORT\" and \"pseudo-terminal PATH\" (the serial line of\n"
           "the device) and runs until SIGINT or SIGTERM.\n";
}

} // namespace qcx::sim
