// How the windowed program starts and stops: on either kind of simulated device, and on a
// stop signal as when its window is closed.

#include "support/child_program.h"
#include "support/loopback_port.h"
#include "support/wait_until.h"
#include "window_fixture.h"

#include <sys/wait.h>

namespace qcx::test {
namespace {

class WindowLaunchTest : public WindowFixture {};

TEST_F(WindowLaunchTest, SimulatedUsbDeviceIsReachedOverItsPseudoTerminal) {
    app::ProgramOptions options;
    options.simulateUsb = true;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    program = std::make_unique<ui::qt::WindowProgram>(clock, "/usr/bin/qcx-service", options);
    ASSERT_TRUE(program->start());
    ASSERT_NE(program->simulator(), nullptr);
    window().show();
    EXPECT_TRUE(waitConnected()) << text("label_status").toStdString();
}

// True once something accepts connections on the loopback port.
bool accepting(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

TEST(WindowProgramProcess, StopSignalEndsTheProgramInOrder) {
    LoopbackPort remotePort(LoopbackPort::Mode::Listening);
    ASSERT_NE(remotePort.port(), 0);
    remotePort.stopListening();
    ChildProgram service({QCX_SERVICE_BINARY, "--simulate", "/NoUSBDelay", "/SeSoTCP_Interface",
                          std::to_string(remotePort.port())},
                         {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(service.started());
    // The remote interface answers from the core's cycle: the program is up.
    ASSERT_TRUE(waitUntil([&] { return accepting(remotePort.port()); })) << service.errors;
    const int status = service.stop(); // SIGTERM
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit status " + std::to_string(WEXITSTATUS(status)));
}

} // namespace
} // namespace qcx::test
