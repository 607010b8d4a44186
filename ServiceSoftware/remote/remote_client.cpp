/*
 * Turns command-line arguments into client options, sends the given commands to the service's
 * remote control port as one request line, and reports the reply. parseClientArguments fills
 * ClientOptions from the option table and refuses commands that hold a character that would break
 * the request's framing. runClient then drives exchangeRequest, which connects with retries,
 * writes the line built by buildRequest, reads up to CR LF, splits the reply with replyElements
 * and derives the exit status with isFailureElement. The reply is printed as plain elements or,
 * with --json, through exchangeJson. The timeout is applied twice: once to the connection and
 * again, from the start, to the reply.
 */
#include "remote/remote_client.h"

#include "platform/option_table.h"
#include "platform/tcp_client.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

namespace qcx::remote {

namespace {

// A character that would end or split the request on the wire.
std::string forbiddenCharacter(std::string_view command) {
    // Only the first offending character is described, so the message names that one alone; an
    // empty result means the command may go on the wire as it is.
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
            // The cast matters where char is signed: bytes 128 to 255 would be negative and never
            // compare above 127.
            if (static_cast<unsigned char>(c) > 127) {
                return "a character outside 7-bit ASCII";
            }
        }
    }
    // Empty: no forbidden character was found.
    return {};
}

using platform::OptionKind;
using platform::OptionValue;

bool setHost(ClientOptions& options, const OptionValue& value) {
    options.host = value.text;
    // The host is stored even when empty; the returned false is what marks the value as unusable.
    return !value.text.empty();
}

bool setTimeout(ClientOptions& options, const OptionValue& value) {
    // Seconds become milliseconds; the row's range of 1 to 99999 keeps the product, at most
    // 99,999,000, within int.
    options.timeoutMs = static_cast<int>(value.integer) * 1000;
    return true;
}

using platform::store;

using Row = platform::OptionRow<ClientOptions>;

// The rows' order is the order of the usage text; "-h" sets the same field as "--help".
constexpr Row kOptions[] = {
    Row::text("--host", "HOST", setHost, "where the service program runs (default 127.0.0.1)",
              "a host name or address"),
    Row::integer("--port", "PORT", {1, 65535}, store<&ClientOptions::port>,
                 "its remote control port (/SeSoTCP_Interface PORT)",
                 "a port number from 1 to 65535"),
    Row::integer("--timeout", "SECONDS", {1, 99999}, setTimeout,
                 "wait at most this long for the connection (trying again\nwhile the service is "
                 "not listening yet) and for the reply\n(default 20)",
                 "a whole number of seconds from 1 to 99999"),
    Row::flag("--json", store<&ClientOptions::json>,
              "print the request and its reply as one JSON object"),
    Row::flag("--help", store<&ClientOptions::showHelp>, "show this text"),
    Row::flag("-h", store<&ClientOptions::showHelp>, {}),
};

// Passed to optionUsage as the column of the help descriptions.
constexpr size_t kHelpColumn = 21;

using SteadyClock = std::chrono::steady_clock;

// Clamps to zero once the deadline has passed, so callers can test for expiry with == 0 and never
// hand a negative wait to a sleep or a read.
int remainingMs(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

std::span<const platform::OptionRow<ClientOptions>> clientOptions() {
    return kOptions;
}

// args[0] is skipped as the program name, and an empty vector gives no arguments at all. Each
// plain argument is kept as a command even when it is refused, so the refused one is still in
// commands when the error is set.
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
    // Replaces the generic refusal text with one naming the character, recomputed from the refused
    // argument.
    if (outcome.problem == platform::OptionProblem::RefusedArgument) {
        const std::string command(outcome.argument);
        opts.error = "command '" + command + "' contains " + forbiddenCharacter(command);
    }
    // Help and earlier errors win over the checks below, so "--help" alone is accepted without
    // "--port".
    if (opts.showHelp || !opts.error.empty()) {
        return opts;
    }
    // Port 0 is the default and means not given; the row's range of 1 to 65535 rules out an
    // explicit 0.
    if (opts.port == 0) {
        opts.error = "--port is required (see --help)";
    } else if (opts.commands.empty()) {
        opts.error = "no command given (see --help)";
    }
    return opts;
}

std::string clientHelpText() {
    return "Usage: qcx-remote [--host HOST] --port PORT [--timeout SECONDS] [--json] 'Command|arg' "
           "...\n"
           "\n"
           "Sends the commands as one request to the remote control interface of qcx-service\n"
           "and prints the reply elements, one per line, in the order of the commands.\n"
           "Every command, its replies and the names it takes: man qcx-remote.\n"
           "\n" +
           platform::optionUsage<ClientOptions>(kOptions, kHelpColumn) +
           "\n"
           "Examples:\n"
           "  qcx-remote --port 5025 'Is Connected'\n"
           "  qcx-remote --port 5025 'Set Parameter|Operation.Current Controller Settings.Kp|0.5'"
           " 'Write Config' 'Wait Idle|30' 'Export Config|/tmp/device.ini'\n"
           "  qcx-remote --port 5025 --json 'Get Setting|Operation.Current Controller "
           "Settings.Kp'\n"
           "  qcx-remote --port 5025 'Compare Config|/data/golden.ini'\n"
           "  qcx-remote --port 5025 'Bootloader|Start|/data/fw.hex'\n"
           "  qcx-remote --port 5025 'Bootloader|Get Status'  (Running|37|, Successful|100|)\n"
           "\n"
           "Exit status: 0 when every element succeeded, 1 when an element starts with\n"
           "\"ERROR\", \"Error\", \"Command not supported\", \"SeSo Exception: \" or \"Unknown\n"
           "sub command: \" or is WORNG_VERSION_CONNECTED,\n"
           "2 for bad arguments, 3 when the connection or the reply did not come in time.\n";
}

// Example: {"Is Connected", "Write Config"} gives ">Is Connected<Write Config\r"; an empty list
// gives ">\r". Nothing is checked here; refusing '<', '>' and line breaks is done while parsing.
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

// Strips every trailing CR and LF and one leading '>', then splits at each '<'. There is always at
// least one element: an empty line gives one empty element, and ">Ok<1\r\n" gives {"Ok", "1"};
// "a<<b" gives {"a", "", "b"}.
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
        // With end at npos, substr takes the rest of the line.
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

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Keys come in a fixed order; "replies" is an empty array when no reply came, and "error" appears
// only when one is set.
std::string exchangeJson(const ClientOptions& options, const Exchange& exchange) {
    std::string json = "{\"host\":" + jsonString(options.host) +
                       ",\"port\":" + std::to_string(options.port) + ",\"commands\":[";
    for (size_t i = 0; i < options.commands.size(); ++i) {
        json += (i > 0 ? "," : "") + jsonString(options.commands[i]);
    }
    json += "],\"replies\":[";
    for (size_t i = 0; i < exchange.elements.size(); ++i) {
        json += (i > 0 ? ",{\"text\":" : "{\"text\":") + jsonString(exchange.elements[i]) +
                ",\"error\":" + (isFailureElement(exchange.elements[i]) ? "true" : "false") + "}";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", exchange.seconds);
    json += "],\"status\":" + std::to_string(exchange.status);
    if (!exchange.error.empty()) {
        json += ",\"error\":" + jsonString(exchange.error);
    }
    return json + ",\"seconds\":" + seconds + "}";
}

namespace {

// Connects, trying again until the deadline while nothing listens yet (a service that is
// still starting); false with the last reason when no connection came.
bool connectWithin(platform::TcpClient& client, const ClientOptions& options,
                   SteadyClock::time_point deadline, std::string& error) {
    const std::string where = options.host + " port " + std::to_string(options.port);
    // A bare IPv6 address is taken whole; a host name never contains ":".
    const std::string address =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::string reason;
    while (true) {
        // Every attempt starts from a closed client, so a failed earlier attempt does not carry
        // over.
        client.close();
        // A connect that cannot even start ends at once, without trying again.
        if (!client.startConnect(address, options.port, reason)) {
            error = "cannot connect to " + where + ": " + reason; // an address never usable
            return false;
        }
        // Polls every 5 ms until the attempt succeeds, fails or the deadline passes.
        while (!client.connected() && !client.failed() && remainingMs(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (client.connected()) {
            return true;
        }
        // reason keeps the latest failure; when the deadline passes during a pending attempt, it
        // is from an earlier attempt or empty.
        if (client.failed()) {
            reason = client.error();
        }
        // The message gives the timeout in whole seconds, which it always is since the option is
        // given in seconds.
        if (remainingMs(deadline) == 0) {
            error = "no connection to " + where + " within " +
                    std::to_string(options.timeoutMs / 1000) + " s" +
                    (reason.empty() ? std::string() : ": " + reason);
            return false;
        }
        // Waits up to 100 ms before the next attempt, less when the deadline is nearer, so the
        // retry never oversleeps it.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min(100, remainingMs(deadline))));
    }
}

// status starts at 3 so each early return reports no connection or no reply; only a complete reply
// line lowers it to 0 or 1.
Exchange exchangeRequest(const ClientOptions& options) {
    Exchange exchange;
    exchange.status = 3;
    const std::string where = options.host + " port " + std::to_string(options.port);
    platform::TcpClient client;
    const auto connectDeadline = SteadyClock::now() + std::chrono::milliseconds(options.timeoutMs);
    if (!connectWithin(client, options, connectDeadline, exchange.error)) {
        return exchange;
    }
    const std::string request = buildRequest(options.commands);
    if (!client.writeAll(reinterpret_cast<const uint8_t*>(request.data()), request.size())) {
        exchange.error = "cannot send the request to " + where;
        return exchange;
    }
    // The reply gets its own deadline, counted from after the request was sent.
    const auto replyDeadline = SteadyClock::now() + std::chrono::milliseconds(options.timeoutMs);
    std::string reply;
    // Reads until CR LF appears anywhere in what has arrived; anything after the first CR LF is
    // cut off below.
    while (reply.find("\r\n") == std::string::npos) {
        const int left = remainingMs(replyDeadline);
        uint8_t buffer[4096];
        // With no time left no read is made, and n = -1 takes the timeout branch.
        const ssize_t n = left > 0 ? client.read(buffer, sizeof buffer, left) : -1;
        if (n == 0) {
            exchange.error = where + " closed the connection before replying";
            return exchange;
        }
        if (n < 0) {
            exchange.error = "no reply from " + where + " within " +
                             std::to_string(options.timeoutMs / 1000) + " s";
            return exchange;
        }
        reply.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    reply.resize(reply.find("\r\n"));
    exchange.elements = replyElements(reply);
    exchange.status = 0;
    // Any failing element sets status 1; the remaining elements do not change it.
    for (const std::string& element : exchange.elements) {
        if (isFailureElement(element)) {
            exchange.status = 1;
        }
    }
    return exchange;
}

} // namespace

// The time measured covers the whole exchange, connection retries included. An error goes to err
// even with --json, where it also appears in the object. Status 2 for bad arguments is not
// produced here.
int runClient(const ClientOptions& options, std::FILE* out, std::FILE* err) {
    const auto start = SteadyClock::now();
    Exchange exchange = exchangeRequest(options);
    exchange.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    if (!exchange.error.empty()) {
        std::fprintf(err, "qcx-remote: %s\n", exchange.error.c_str());
    }
    if (options.json) {
        std::fprintf(out, "%s\n", exchangeJson(options, exchange).c_str());
    } else {
        for (const std::string& element : exchange.elements) {
            std::fprintf(out, "%s\n", element.c_str());
        }
    }
    return exchange.status;
}

} // namespace qcx::remote
