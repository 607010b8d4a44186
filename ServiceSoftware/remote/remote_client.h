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

// Sends the request, prints the reply's elements one per line to `out` and returns the exit
// status: 0 all elements succeeded, 1 an element reports a failure, 2 bad arguments,
// 3 no connection or no reply in time.
int runClient(const ClientOptions& options, std::FILE* out, std::FILE* err);

} // namespace qcx::remote
