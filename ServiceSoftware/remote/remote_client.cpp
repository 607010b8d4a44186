#include "remote/remote_client.h"

#include "platform/tcp_client.h"

#include <chrono>
#include <thread>

namespace qcx::remote {

namespace {

bool parsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

bool parseSeconds(const std::string& text, int& ms) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value == 0) {
        return false;
    }
    ms = value * 1000;
    return true;
}

// A character that would end or split the request on the wire.
std::string forbiddenCharacter(const std::string& command) {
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

using SteadyClock = std::chrono::steady_clock;

int remainingMs(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

ClientOptions parseClientArguments(const std::vector<std::string>& args) {
    ClientOptions opts;
    bool portGiven = false;
    for (size_t i = 1; i < args.size() && opts.error.empty(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            opts.showHelp = true;
        } else if (a == "--host") {
            if (!hasValue || args[i + 1].empty()) {
                opts.error = "--host needs a host name or address";
            } else {
                opts.host = args[++i];
            }
        } else if (a == "--port") {
            if (!hasValue || !parsePort(args[i + 1], opts.port)) {
                opts.error = "--port needs a port number from 1 to 65535";
            } else {
                portGiven = true;
                ++i;
            }
        } else if (a == "--timeout") {
            if (!hasValue || !parseSeconds(args[i + 1], opts.timeoutMs)) {
                opts.error = "--timeout needs a whole number of seconds from 1 to 99999";
            } else {
                ++i;
            }
        } else if (a.rfind("--", 0) == 0) {
            opts.error = "unknown option " + a + " (see --help)";
        } else {
            const std::string bad = forbiddenCharacter(a);
            if (!bad.empty()) {
                opts.error = "command '" + a + "' contains " + bad;
            } else {
                opts.commands.push_back(a);
            }
        }
    }
    if (opts.showHelp || !opts.error.empty()) {
        return opts;
    }
    if (!portGiven) {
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
           "\n"
           "  --host HOST        where the service program runs (default 127.0.0.1)\n"
           "  --port PORT        its remote control port (/SeSoTCP_Interface PORT)\n"
           "  --timeout SECONDS  wait at most this long for the connection and for the reply\n"
           "                     (default 20)\n"
           "  --help             show this text\n"
           "\n"
           "Examples:\n"
           "  qcx-remote --port 5025 'Is Connected'\n"
           "  qcx-remote --port 5025 'Set Parameter|Operation.Current Controller Settings.Kp|0.5'"
           " 'Write Config'\n"
           "\n"
           "Exit status: 0 when every element succeeded, 1 when an element starts with\n"
           "\"ERROR\", \"Error\" or \"Command not supported\" or is WORNG_VERSION_CONNECTED,\n"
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
    return element.starts_with("ERROR") || element.starts_with("Error") ||
           element.starts_with("Command not supported") || element == "WORNG_VERSION_CONNECTED";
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
            std::fprintf(err, "qcx-remote: cannot connect to %s: connection refused or failed\n",
                         where.c_str());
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
