// What the program tells at start: a device option it cannot use ends it at once with a message
// that names the option and exit status 2, before any connection is tried; a connection that
// cannot be made shows its reason on standard error once, beside the status lines.
#include "support/child_program.h"
#include "support/loopback_port.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qcx {
namespace {

TEST(StartupReport, BadDeviceOptionEndsTheProgramWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"/IP"},
        {"/IP", "999.1.1.1"},
        {"/IP", "nosuchhost.invalid"},
        {"/IP", "127.0.0.1:70000"},
        {"/DevAddr", "300"},
        {"/Speed", "0"},
        {"/SeSoTCP_Interface", "70000"},
        {"/SeSoTCP_Interface", "-1"},
        {"/SeSoTCP_Interface", "0"},
        {"/SeSoTCP_Interface", "abc"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> argv = {QCX_SERVICE_BINARY, "--headless"};
        argv.insert(argv.end(), options.begin(), options.end());
        test::ChildProgram program(argv);
        ASSERT_TRUE(program.started());
        // Until the program ends (or the bound passes: stop() then ends one that ran on).
        program.waitFor([](const std::string&, const std::string&) { return false; });
        const int status = program.stop();
        ASSERT_TRUE(WIFEXITED(status)) << options[0];
        EXPECT_EQ(WEXITSTATUS(status), 2) << options[0];
        EXPECT_TRUE(program.errors.starts_with("qcx-service: " + options[0])) << program.errors;
        EXPECT_EQ(program.output, "") << options[0];
    }
}

TEST(StartupReport, ReasonOfAFailedConnectionIsToldOncePerChange) {
    test::ChildProgram program({QCX_SERVICE_BINARY, "--headless", "/NoUSBDelay", "--no-bridge-scan",
                                "--serial-port", "/nonexistent/port"});
    ASSERT_TRUE(program.started());
    // Three scans that each find the port missing.
    ASSERT_TRUE(program.waitFor([](const std::string& out, const std::string&) {
        size_t count = 0;
        for (size_t at = out.find("Device not free"); at != std::string::npos;
             at = out.find("Device not free", at + 1)) {
            ++count;
        }
        return count >= 3;
    })) << program.output;
    program.stop();
    const std::string reason = "/nonexistent/port: no such file\n";
    const size_t first = program.errors.find(reason);
    ASSERT_NE(first, std::string::npos) << program.errors;
    EXPECT_EQ(program.errors.find(reason, first + 1), std::string::npos) << program.errors;
    // The designed status text stays as it is.
    EXPECT_NE(program.output.find("Scanning USB: 1/1 Device not free\n"), std::string::npos);
}

// The socket a service manager reads its services' notifications from.
class NotificationSocket {
public:
    explicit NotificationSocket(std::string path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotificationSocket() { ::close(fd_); }
    NotificationSocket(const NotificationSocket&) = delete;
    NotificationSocket& operator=(const NotificationSocket&) = delete;

    bool bound() const { return bound_; }
    const std::string& path() const { return path_; }
    // The notifications received until one holds `text`; false when none came in time.
    bool waitFor(const std::string& text) {
        if (std::find(received.begin(), received.end(), text) != received.end()) {
            return true;
        }
        for (int waits = 0; waits < 300; ++waits) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                received.emplace_back(buffer, static_cast<size_t>(n));
                if (received.back() == text) {
                    return true;
                }
            }
        }
        return false;
    }

    std::vector<std::string> received;

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST(StartupReport, ReadyOnceTheRemoteInterfaceListensAndTheStatusFollows) {
    test::TempFolder folder;
    NotificationSocket manager(folder.file("notify"));
    ASSERT_TRUE(manager.bound());
    test::LoopbackPort remotePort(test::LoopbackPort::Mode::Listening);
    ASSERT_NE(remotePort.port(), 0);
    remotePort.stopListening();
    const std::string port = std::to_string(remotePort.port());
    test::ChildProgram program(
        {QCX_SERVICE_BINARY, "--simulate", "--headless", "/SeSoTCP_Interface", port},
        {"NOTIFY_SOCKET=" + manager.path()});
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(manager.waitFor("READY=1")) << testing::PrintToString(manager.received);
    // By then the line is out and the interface takes connections.
    ASSERT_TRUE(program.waitForOutput("Remote interface: listening on 127.0.0.1:" + port + "\n"));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(remotePort.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // The connection state follows as the unit's status.
    EXPECT_TRUE(manager.waitFor("STATUS=Connected")) << testing::PrintToString(manager.received);
    program.stop();
}

} // namespace
} // namespace qcx
