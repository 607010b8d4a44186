#pragma once

// qcx-sim as a process of its own, on a free loopback port; the path of its pseudo-terminal.

#include "support/child_program.h"

#include <string>
#include <vector>

namespace qcx::test {

class SimulatorChild {
public:
    // `extraOptions` go to qcx-sim after its listening address.
    explicit SimulatorChild(const std::vector<std::string>& extraOptions = {})
        : program_(command(extraOptions)) {
        const std::string marker = "pseudo-terminal ";
        if (program_.waitFor([&](const std::string& out, const std::string&) {
                const size_t at = out.find(marker);
                return at != std::string::npos && out.find('\n', at) != std::string::npos;
            })) {
            const size_t at = program_.output.find(marker) + marker.size();
            path_ = program_.output.substr(at, program_.output.find('\n', at) - at);
        }
        const std::string listening = "listening on 127.0.0.1:";
        if (const size_t at = program_.output.find(listening); at != std::string::npos) {
            port_ = std::stoi(program_.output.substr(at + listening.size()));
        }
    }
    // The TCP port it listens on; 0 when it did not report one.
    int port() const { return port_; }
    // Empty when the simulator did not report one.
    const std::string& ptyPath() const { return path_; }

private:
    static std::vector<std::string> command(const std::vector<std::string>& extraOptions) {
        std::vector<std::string> argv = {QCX_SIM_BINARY, "--listen", "127.0.0.1:0"};
        argv.insert(argv.end(), extraOptions.begin(), extraOptions.end());
        return argv;
    }

    ChildProgram program_;
    std::string path_;
    int port_ = 0;
};

} // namespace qcx::test
