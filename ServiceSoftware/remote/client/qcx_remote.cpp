/*
 * Entry point of the command-line remote client: it parses the arguments, then prints help,
 * reports an argument error with exit code 2, or returns what runClient returns.
 */
#include "remote/remote_client.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const qcx::remote::ClientOptions options = qcx::remote::parseClientArguments(args);
    if (options.showHelp) {
        std::fputs(qcx::remote::clientHelpText().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "qcx-remote: %s\n", options.error.c_str());
        return 2;
    }
    return qcx::remote::runClient(options, stdout, stderr);
}
