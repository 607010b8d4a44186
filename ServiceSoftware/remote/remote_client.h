#pragma once

#include "platform/option_table.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command-line client of the remote control interface, for test-station scripts.
namespace qcx::remote {

struct ClientOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int timeoutMs = 20000; // for the connection and for the reply each
    std::vector<std::string> commands;
    bool showHelp = false;
    bool json = false; // print the request and its reply as one JSON object
    std::string error; // set when the arguments cannot be used
};

ClientOptions parseClientArguments(const std::vector<std::string>& args);
std::string clientHelpText();
// The client's options, in the order of the usage.
std::span<const platform::OptionRow<ClientOptions>> clientOptions();

// ">" + the commands joined by "<" + CR.
std::string buildRequest(const std::vector<std::string>& commands);
// The elements of a reply line (">" ... CR LF), split at "<".
std::vector<std::string> replyElements(std::string_view line);
// True for an element that reports a failure.
bool isFailureElement(std::string_view element);

// A string as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);

// What became of one request.
struct Exchange {
    std::vector<std::string> elements; // the reply's, in order
    std::string error;                 // why no reply came; empty when one did
    double seconds = 0;                // from the first connection attempt to the reply
    int status = 0;                    // the exit status, as runClient returns it
};
// The exchange as one JSON object on one line: the commands, each reply element with whether
// it reports a failure, the exit status, the error when there is one, the time taken.
std::string exchangeJson(const ClientOptions& options, const Exchange& exchange);

// Sends the request, connecting again while the service is not listening yet, until the
// timeout; prints the reply's elements one per line to `out` (or the exchange as JSON) and
// returns the exit status: 0 all elements succeeded, 1 an element reports a failure, 2 bad
// arguments, 3 no connection or no reply in time.
int runClient(const ClientOptions& options, std::FILE* out, std::FILE* err);

} // namespace qcx::remote
