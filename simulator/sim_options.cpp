/*
 * Describes every command-line option of the simulator as a row of one table, which both parses
 * the arguments into SimOptions and produces the help text. Most rows store a range-checked number
 * straight into a member of the configuration or the failure modes. The set functions here handle
 * values that need parsing of their own: the listen address, the unique id, the error bits and the
 * named choices. parseSimOptions runs the table over the arguments and turns the first problem
 * into a message.
 */
#include "simulator/sim_options.h"

#include "platform/number_readers.h"
#include "platform/option_table.h"

#include <charconv>
#include <optional>

namespace qcx::sim {
namespace {

using platform::OptionKind;
using platform::OptionValue;
using Row = platform::OptionRow<SimOptions>;

// The largest 32-bit unsigned value, used as the upper limit of the rows that fill 32-bit fields.
constexpr double kMax32 = 4294967295.0;

// HOST:PORT; the host may be a bracketed IPv6 address.
bool setListen(SimOptions& options, const OptionValue& value) {
    const std::string_view text = value.text;
    // The last colon splits the host from the port, so the colons of an IPv6 address stay in the
    // host: "[::1]:50000" gives host "::1" and port 50000. A leading colon leaves no host and is
    // refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view name = text.substr(0, colon);
    // Brackets are stripped only when both are present; an unbracketed IPv6 host also works,
    // because its last colon still comes before the port.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    // The text after the last colon must read as a 16-bit integer, otherwise the option fails.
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

bool setSerialNumber(SimOptions& options, const OptionValue& value) {
    // The row limits the value to 0 to 2147483647, so the cast keeps it exactly.
    options.config.serialNumber = static_cast<uint32_t>(value.integer);
    return true;
}

// Up to 24 hexadecimal digits, the six 16-bit groups of the id; fewer are padded with zeros on
// the left.
bool setUniqueId(SimOptions& options, const OptionValue& value) {
    const std::string_view text = value.text;
    if (text.empty() || text.size() > 24 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return false;
    }
    // Padding on the left brings every input to exactly 24 digits: "ABCD" becomes 20 zeros
    // followed by ABCD, so only the last group gets 0xABCD and all others get 0.
    const std::string digits = std::string(24 - text.size(), '0') + std::string(text);
    // Group k reads digits 4k to 4k+3 in base 16; the digits were checked above, so the result of
    // from_chars is not examined.
    for (size_t group = 0; group < options.config.uniqueId.size(); ++group) {
        const char* first = digits.data() + group * 4;
        std::from_chars(first, first + 4, options.config.uniqueId[group], 16);
    }
    return true;
}

// Flag rows carry no value; each one just sets its member.
bool noPty(SimOptions& options, const OptionValue&) {
    options.pty = false;
    return true;
}

bool keepsHighSpeed(SimOptions& options, const OptionValue&) {
    options.config.keepsHighSpeed = true;
    return true;
}

// One instance per optional member of the bootloader settings. Assigning gives the optional a
// value, replacing "unchanged" with the version or build to report after a boot. The row's range
// of 0 to 65535 makes the cast exact.
template <std::optional<uint16_t> SimBootloaderConfig::*member>
bool setAfterBoot(SimOptions& options, const OptionValue& value) {
    options.config.bootloader.*member = static_cast<uint16_t>(value.integer);
    return true;
}

// Status word bits: hexadecimal after "0x", else decimal.
bool setErrorBits(SimOptions& options, const OptionValue& value) {
    std::string_view text = value.text;
    std::optional<uint32_t> bits;
    // from_chars must consume the whole rest of the text without error. So "0x" with nothing after
    // it, a stray character, or a value beyond 32 bits is refused, while "0x30" gives 48.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        uint32_t parsed = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 16);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
            bits = parsed;
        }
    } else {
        // Without the prefix the text is read as a decimal number.
        bits = platform::parsePlainInteger<uint32_t>(text);
    }
    if (!bits) {
        return false;
    }
    options.faults.boot.errorBits = *bits;
    return true;
}

// A name as typed on the command line, paired with the value it selects.
template <typename Choice> struct Named {
    std::string_view name;
    Choice choice;
};

// Idle has no name here, so it cannot be chosen as the error phase.
constexpr Named<SimBootPhase> kPhases[] = {{"activation", SimBootPhase::Activation},
                                           {"clearing", SimBootPhase::Clearing},
                                           {"download", SimBootPhase::Download},
                                           {"verification", SimBootPhase::Verification}};
constexpr Named<SimCut> kCuts[] = {
    {"silence", SimCut::Silence}, {"close", SimCut::Close}, {"reset", SimCut::Reset}};

template <typename Choice, size_t n>
bool choose(const Named<Choice> (&names)[n], std::string_view text, Choice& target) {
    for (const Named<Choice>& named : names) {
        if (named.name == text) {
            target = named.choice;
            return true;
        }
    }
    return false;
}

bool setErrorPhase(SimOptions& options, const OptionValue& value) {
    return choose(kPhases, value.text, options.faults.boot.errorPhase);
}

bool setCut(SimOptions& options, const OptionValue& value) {
    return choose(kCuts, value.text, options.faults.boot.cut);
}

using platform::store;

// Rows that need more than storing a number go through the set functions above. The ranges shape
// what can be set: "--error-code" accepts 0 to 255, so the off value -1 is reachable only by
// leaving the option out. "--boot-error-block" starts at 1 because blocks count from 1. "-h"
// stores into the same member as "--help".
constexpr Row kOptions[] = {
    Row::text("--listen", "HOST:PORT", setListen,
              "address to listen on (default 127.0.0.1:50000; port 0\npicks a free one)",
              "HOST:PORT"),
    Row::integer("--address", "N", {0, 254}, store<&SimOptions::config, &SimConfig::address>,
                 "device address 0 to 254 (default 0)"),
    Row::text("--id", "TEXT", setIdentification,
              "identification text (default \"5917-QCX-720X G1    \")",
              "a text that is not empty and holds neither '!' nor CR"),
    Row::integer("--serial-number", "N", {0, 2147483647}, setSerialNumber,
                 "hardware serial number (default 300)"),
    Row::text("--unique-id", "HEX", setUniqueId,
              "unique id, up to 24 hexadecimal digits (default\n"
              "0012ABCD0034EF560078AB9C)",
              "up to 24 hexadecimal digits"),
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
    Row::flag("--keeps-high-speed", keepsHighSpeed,
              "the serial line keeps the speed of the last \"CS\"\nuntil a reset, through a "
              "closed port and a\nreplug (default: back at the initial speed)"),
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
    Row::heading("Firmware update (times of the bootloader):"),
    Row::integer(
        "--boot-activation", "MS", {0, kMax32},
        store<&SimOptions::config, &SimConfig::bootloader, &SimBootloaderConfig::activationMs>,
        "from activating to active (default 300)"),
    Row::integer("--boot-clear", "MS", {0, kMax32},
                 store<&SimOptions::config, &SimConfig::bootloader, &SimBootloaderConfig::clearMs>,
                 "clearing the update memory (default 4000)"),
    Row::integer("--boot-block", "MS", {0, kMax32},
                 store<&SimOptions::config, &SimConfig::bootloader, &SimBootloaderConfig::blockMs>,
                 "storing one block (default 0)"),
    Row::integer("--boot-verify", "MS", {0, kMax32},
                 store<&SimOptions::config, &SimConfig::bootloader, &SimBootloaderConfig::verifyMs>,
                 "verifying after the end-of-file record (default 1000)"),
    Row::integer(
        "--boot-silence", "MS", {0, kMax32},
        store<&SimOptions::config, &SimConfig::bootloader, &SimBootloaderConfig::bootSilenceMs>,
        "silence while the new firmware is installed (default 5000)"),
    Row::integer("--boot-version", "N", {0, 65535},
                 setAfterBoot<&SimBootloaderConfig::versionAfterBoot>,
                 "firmware version after a boot (default unchanged)"),
    Row::integer("--boot-build", "N", {0, 65535},
                 setAfterBoot<&SimBootloaderConfig::buildAfterBoot>,
                 "build number after a boot (default unchanged)"),
    Row::heading("Failure modes of the firmware update:"),
    Row::text("--boot-error", "BITS", setErrorBits,
              "error bits of the status word (0x10 CRC, 0x20 identification,\n0x40 branch, "
              "0x80 too old, 0x100 deciphering, 0x200 too new,\n0x400 not enciphered, 0x8 "
              "unspecified)",
              "a number, hexadecimal after 0x"),
    Row::text("--boot-error-phase", "PHASE", setErrorPhase,
              "from when on: activation, clearing, download or\nverification (default)",
              "activation, clearing, download or verification"),
    Row::integer("--boot-error-block", "K", {1, kMax32},
                 store<&SimOptions::faults, &SimFaults::boot, &SimBootFaults::errorBlock>,
                 "in the download, from block K on (default 1)"),
    Row::integer("--boot-cut-block", "K", {0, kMax32},
                 store<&SimOptions::faults, &SimFaults::boot, &SimBootFaults::cutAtBlock>,
                 "cut the download at block K, once (default 0: never)"),
    Row::text("--boot-cut", "HOW", setCut, "silence (default), close or reset the connection",
              "silence, close or reset"),
    Row::flag("--help", store<&SimOptions::help>, "show this text"),
    Row::flag("-h", store<&SimOptions::help>, {}),
};

// The column at which the help texts start in the usage listing.
constexpr size_t kHelpColumn = 26;

} // namespace

std::span<const platform::OptionRow<SimOptions>> simOptionTable() {
    return kOptions;
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                     std::string& error) {
    using platform::OptionProblem;
    // The callback refuses every argument that is not an option, so any positional argument ends
    // parsing and is reported as an unknown argument.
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
        // The message names the option, the value as given and what the row expects, for example
        // "invalid value for --boot-cut: halt (expected silence, close or reset)".
        error = "invalid value for " + argument + ": " + std::string(outcome.value) +
                " (expected " + platform::describeExpected(*outcome.row) + ")";
        break;
    }
    return false;
}

std::string simUsage() {
    // The option listing is built from the same table the parser uses, so the help and the
    // accepted options always agree.
    return "usage: qcx-sim [options]\n"
           "Plays one QCX-720x laser diode driver on a TCP socket.\n"
           "\n" +
           platform::optionUsage<SimOptions>(kOptions, kHelpColumn) +
           "\n"
           "Prints \"listening on HOST:PORT\" and \"pseudo-terminal PATH\" (the serial line of\n"
           "the device) and runs until SIGINT or SIGTERM.\n";
}

} // namespace qcx::sim
