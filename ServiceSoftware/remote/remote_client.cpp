#include "remote/remote_client.h"

#include "platform/option_table.h"
#include "platform/tcp_client.h"

#include <chrono>
#include <span>
#include <thread>

namespace qcx::remote {

namespace {

// A character that would end or split the request on the wire.
std::string forbiddenCharacter(std::string_view command) {
    for (char c : command) {
        switch (c) {
        case '>':
            return "'>' (write it as $3E in a Set Parameter value)";
        case '<':
            return "'<' (give each command as an argument of its own)";
        case '\r':
        case '\n':
            return "a line break";
        default:
            if (static_cast<unsigned char>(c) > 127) {
                return "a character outside 7-bit ASCII";
            }
        }
    }
    return {};
}

using platform::OptionKind;
using platform::OptionValue;

bool setHost(ClientOptions& options, const OptionValue& value) {
    options.host = value.text;
    return !value.text.empty();
}

bool setTimeout(ClientOptions& options, const OptionValue& value) {
    options.timeoutMs = static_cast<int>(value.integer) * 1000;
    return true;
}

using platform::store;

using Row = platform::OptionRow<ClientOptions>;

constexpr Row kOptions[] = {
    Row::text("--host", "HOST", setHost, "where the service program runs (default 127.0.0.1)",
              "a host name or address"),
    Row::integer("--port", "PORT", {1, 65535}, store<&ClientOptions::port>,
                 "its remote control port (/SeSoTCP_Interface PORT)",
                 "a port number from 1 to 65535"),
    Row::integer("--timeout", "SECONDS", {1, 99999}, setTimeout,
                 "wait at most this long for the connection and for the reply\n(default 20)",
                 "a whole number of seconds from 1 to 99999"),
    Row::flag("--help", store<&ClientOptions::showHelp>, "show this text"),
    Row::flag("-h", store<&ClientOptions::showHelp>, {}),
};

constexpr size_t kHelpColumn = 21;

using SteadyClock = std::chrono::steady_clock;

int remainingMs(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

std::span<const platform::OptionRow<ClientOptions>> clientOptions() {
    return kOptions;
}

ClientOptions parseClientArguments(const std::vector<std::string>& args) {
    ClientOptions opts;
    const std::span<const std::string> rest =
        args.empty() ? std::span<const std::string>() : std::span(args).subspan(1);
    const auto outcome = platform::parseOptions<ClientOptions>(
        kOptions, rest, opts, [&opts](std::string_view command) {
            opts.commands.emplace_back(command);
            return forbiddenCharacter(command).empty();
        });
    opts.error = platform::describeOptionProblem(outcome);
    if (outcome.problem == platform::OptionProblem::RefusedArgument) {
        const std::string command(outcome.argument);
        opts.error = "command '" + command + "' contains " + forbiddenCharacter(command);
    }
    if (opts.showHelp || !opts.error.empty()) {
        return opts;
    }
    if (opts.port == 0) {
        opts.error = "--port is required (see --help)";
    } else if (opts.commands.empty()) {
        opts.error = "no command given (see --help)";
    }
    return opts;
}

std::string clientHelpText() {
    return "Usage: qcx-remote [--host HOST] --port PORT [--timeout SECONDS] 'Command|arg' ...\n"
           "\n"
           "Sends the commands as one request to the remote control interface of qcx-service\n"
           "and prints the reply elements, one per line, in the order of the commands.\n"
           "\n" +
           platform::optionUsage<ClientOptions>(kOptions, kHelpColumn) +
           "\n"
           "Examples:\n"
           "  qcx-remote --port 5025 'Is Connected'\n"
           "  qcx-remote --port 5025 'Set Parameter|Operation.Current Controller Settings.Kp|0.5'"
           " 'Write Config'\n"
           "  qcx-remote --port 5025 'Bootloader|Start|/data/fw.hex'\n"
           "  qcx-remote --port 5025 'Bootloader|Get Status'  (Running|37|, Successful|100|)\n"
           "\n"
           "Exit status: 0 when every element succeeded, 1 when an element starts with\n"
           "\"ERROR\", \"Error\", \"Command not supported\", \"SeSo Exception: \" or \"Unknown\n"
           "sub command: \" or is WORNG_VERSION_CONNECTED,\n"
           "2 for bad arguments, 3 when the connection or the reply did not come in time.\n";
}

std::string buildRequest(const std::vector<std::string>& commands) {
    std::string request = ">";
    for (size_t i = 0; i < commands.size(); ++i) {
        if (i > 0) {
            request += '<';
        }
        request += commands[i];
    }
    request += '\r';
    return request;
}

std::vector<std::string> replyElements(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (!line.empty() && line.front() == '>') {
        line.remove_prefix(1);
    }
    std::vector<std::string> elements;
    size_t start = 0;
    while (true) {
        const size_t end = line.find('<', start);
        elements.emplace_back(
            line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return elements;
        }
        start = end + 1;
    }
}

bool isFailureElement(std::string_view element) {
    // A device with an unsupported firmware version took no configuration read or write.
    // "Error|..." is also a firmware update that failed.
    return element.starts_with("ERROR") || element.starts_with("Error") ||
           element.starts_with("Command not supported") || element == "WORNG_VERSION_CONNECTED" ||
           element.starts_with("SeSo Exception: ") || element.starts_with("Unknown sub command: ");
}

int runClient(const ClientOptions& options, std::FILE* out, std::FILE* err) {
    const std::string where = options.host + " port " + std::to_string(options.port);
    platform::TcpClient client;
    std::string error;
    // A bare IPv6 address is taken whole; a host name never contains ":".
    const std::string address =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    if (!client.startConnect(address, options.port, error)) {
        std::fprintf(err, "qcx-remote: cannot connect to %s: %s\n", where.c_str(), error.c_str());
        return 3;
    }
    const auto connectDeadline = SteadyClock::now() + std::chrono::milliseconds(options.timeoutMs);
    while (!client.connected()) {
        if (client.failed()) {
            std::fprintf(err, "qcx-remote: cannot connect to %s: %s\n", where.c_str(),
                         client.error().c_str());
            return 3;
        }
        if (remainingMs(connectDeadline) == 0) {
            std::fprintf(err, "qcx-remote: no connection to %s within %d s\n", where.c_str(),
                         options.timeoutMs / 1000);
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string request = buildRequest(options.commands);
    if (!client.writeAll(reinterpret_cast<const uint8_t*>(request.data()), request.size())) {
        std::fprintf(err, "qcx-remote: cannot send the request to %s\n", where.c_str());
        return 3;
    }
    const auto replyDeadline = SteadyClock::now() + std::chrono::milliseconds(options.timeoutMs);
    std::string reply;
    while (reply.find("\r\n") == std::string::npos) {
        const int left = remainingMs(replyDeadline);
        uint8_t buffer[4096];
        const ssize_t n = left > 0 ? client.read(buffer, sizeof buffer, left) : -1;
        if (n == 0) {
            std::fprintf(err, "qcx-remote: %s closed the connection before replying\n",
                         where.c_str());
            return 3;
        }
        if (n < 0) {
            std::fprintf(err, "qcx-remote: no reply from %s within %d s\n", where.c_str(),
                         options.timeoutMs / 1000);
            return 3;
        }
        reply.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    reply.resize(reply.find("\r\n"));
    int status = 0;
    for (const std::string& element : replyElements(reply)) {
        std::fprintf(out, "%s\n", element.c_str());
        if (isFailureElement(element)) {
            status = 1;
        }
    }
    return status;
}

} // namespace qcx::remote
