#include "simulator/sim_options.h"

#include "platform/number_readers.h"
#include "platform/option_table.h"

namespace qcx::sim {
namespace {

using platform::OptionKind;
using platform::OptionValue;
using Row = platform::OptionRow<SimOptions>;

constexpr double kMax32 = 4294967295.0;

// HOST:PORT; the host may be a bracketed IPv6 address.
bool setListen(SimOptions& options, const OptionValue& value) {
    const std::string_view text = value.text;
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view name = text.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    const auto port = platform::parsePlainInteger<uint16_t>(text.substr(colon + 1));
    if (name.empty() || !port) {
        return false;
    }
    options.host = name;
    options.port = *port;
    return true;
}

bool setIdentification(SimOptions& options, const OptionValue& value) {
    if (value.text.empty() || value.text.find_first_of("!\r") != std::string_view::npos) {
        return false;
    }
    options.config.identification = value.text;
    return true;
}

bool noPty(SimOptions& options, const OptionValue&) {
    options.pty = false;
    return true;
}

using platform::store;

constexpr Row kOptions[] = {
    Row::text("--listen", "HOST:PORT", setListen,
              "address to listen on (default 127.0.0.1:50000; port 0\npicks a free one)",
              "HOST:PORT"),
    Row::integer("--address", "N", {0, 254}, store<&SimOptions::config, &SimConfig::address>,
                 "device address 0 to 254 (default 0)"),
    Row::text("--id", "TEXT", setIdentification,
              "identification text (default \"5917-QCX-720X G1    \")",
              "a text that is not empty and holds neither '!' nor CR"),
    Row::integer("--version", "N", {0, 65535}, store<&SimOptions::config, &SimConfig::version>,
                 "firmware version in hundredths (default 115)"),
    Row::integer("--build", "N", {0, 65535}, store<&SimOptions::config, &SimConfig::build>,
                 "firmware build number (default 1)"),
    Row::integer("--status", "N", {0, 255}, store<&SimOptions::config, &SimConfig::status>,
                 "device status byte (default 1, ready)"),
    Row::integer("--flash-status", "N", {0, kMax32},
                 store<&SimOptions::config, &SimConfig::flashStatus>,
                 "flash status value (default 0; 1 means busy)"),
    Row::integer("--reset-silence", "MS", {0, kMax32},
                 store<&SimOptions::config, &SimConfig::resetSilenceMs>,
                 "silence after a reset (default 1000)"),
    Row::flag("--no-pty", noPty, "do not open the pseudo-terminal"),
    Row::heading("Failure modes:"),
    Row::integer("--drop-every", "N", {0, kMax32},
                 store<&SimOptions::faults, &SimFaults::dropEvery>, "drop every N-th answer"),
    Row::real("--drop-probability", "P", {0, 1},
              store<&SimOptions::faults, &SimFaults::dropProbability>,
              "drop each answer with probability P (0 to 1)"),
    Row::integer("--corrupt-every", "N", {0, kMax32},
                 store<&SimOptions::faults, &SimFaults::corruptEvery>,
                 "corrupt one byte of every N-th answer"),
    Row::integer("--delay", "MS", {0, 600000}, store<&SimOptions::faults, &SimFaults::delayMs>,
                 "delay every answer by MS milliseconds"),
    Row::integer("--error-code", "N", {0, 255},
                 store<&SimOptions::faults, &SimFaults::forcedErrorCode>,
                 "answer every request with error code N (0 to 255)"),
    Row::flag("--help", store<&SimOptions::help>, "show this text"),
    Row::flag("-h", store<&SimOptions::help>, {}),
};

constexpr size_t kHelpColumn = 26;

} // namespace

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                     std::string& error) {
    using platform::OptionProblem;
    const auto outcome = platform::parseOptions<SimOptions>(kOptions, args, options,
                                                            [](std::string_view) { return false; });
    const std::string argument(outcome.argument);
    switch (outcome.problem) {
    case OptionProblem::None:
        return true;
    case OptionProblem::UnknownOption:
        error = "unknown option: " + argument;
        break;
    case OptionProblem::RefusedArgument:
        error = "unknown argument: " + argument;
        break;
    case OptionProblem::MissingValue:
        error = "missing value for " + argument;
        break;
    case OptionProblem::InvalidValue:
        error = "invalid value for " + argument + ": " + std::string(outcome.value) +
                " (expected " + platform::describeExpected(*outcome.row) + ")";
        break;
    }
    return false;
}

std::string simUsage() {
    return "usage: qcx-sim [options]\n"
           "Plays one QCX-720x laser diode driver on a TCP socket.\n"
           "\n" +
           platform::optionUsage<SimOptions>(kOptions, kHelpColumn) +
           "\n"
           "Prints \"listening on HOST:PORT\" and \"pseudo-terminal PATH\" (the serial line of\n"
           "the device) and runs until SIGINT or SIGTERM.\n";
}

} // namespace qcx::sim
