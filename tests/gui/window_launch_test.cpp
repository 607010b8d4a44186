// How the windowed program starts and stops: on either kind of simulated device, and on a
// stop signal as when its window is closed.

#include "support/child_program.h"
#include "support/loopback_port.h"
#include "support/wait_until.h"
#include "window_fixture.h"

#include "simulator/sim_device.h"

#include <bit>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace qcx::test {
namespace {

class WindowLaunchTest : public WindowFixture {};

TEST_F(WindowLaunchTest, SimulatedUsbDeviceIsReachedOverItsPseudoTerminal) {
    app::ProgramOptions options;
    options.simulateUsb = true;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    program = std::make_unique<test::WindowProgram>(clock, "/usr/bin/qcx-service", options);
    ASSERT_TRUE(program->start());
    ASSERT_NE(program->simulator(), nullptr);
    window().show();
    EXPECT_TRUE(waitConnected()) << text("label_status").toStdString();
}

// Closing while an update runs asks first; "No" keeps the window and the program. Between
// updates the window closes without a question.
TEST_F(WindowLaunchTest, ClosingDuringAFirmwareUpdateAsksFirst) {
    startProgram(false); // no device: no cycle puts the step back to "Idle"
    int asked = 0;
    answerQuestions(QMessageBox::No, asked);
    const auto showStep = [&](const std::string& step) {
        program->port().runOnCore(
            [&] { program->port().fields().setText("label_BootloaderStatus", step); });
        return waitForText("label_BootloaderStatus", QString::fromStdString(step));
    };
    ASSERT_TRUE(showStep("Downloading hex file..."));
    EXPECT_FALSE(window().close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window().isVisible());

    ASSERT_TRUE(showStep("Idle"));
    EXPECT_TRUE(window().close());
    EXPECT_EQ(asked, 1);
}

// Closing while Write Config runs asks whether to wait for it. Waiting keeps the window, which
// goes on showing the write, until every entry has reached the device and it closes by
// itself; not waiting closes it at once and cuts the write.
TEST_F(WindowLaunchTest, ClosingDuringAWriteAsksWhetherToWaitForIt) {
    struct Entry {
        const char* field;
        const char* text;
        uint32_t id;
        float onDevice;
    };
    // In the order the write sends them.
    constexpr Entry kEntries[] = {
        {"textBox_PAR_QCX_PID_TI", "20", 0x00010108, 20.0f},
        {"textBox_PAR_QCX_PID_TD", "5", 0x00010109, 5.0f},
        {"textBox_PAR_QCX_NOM_SLOPE_LIMIT", "200", 0x0001010C, 200.0f},
        {"textBox_PAR_QCX_CURRENT_LIMIT_MAX", "20", 0x00010102, 20.0f},
        {"textBox_PAR_QCX_CURRENT_LIMIT_MIN", "1", 0x00010103, 1.0f},
        {"textBox_PAR_QCX_CURRENT_ERROR_THRESH", "3", 0x00010104, 3.0f},
    };
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        startProgram(true);
        ASSERT_TRUE(waitConnected());
        sim::SimDevice& device = program->simulator()->device();
        const auto written = [&](const Entry& e) {
            return device.parameter(e.id, 1) == std::bit_cast<uint32_t>(e.onDevice);
        };
        int asked = 0;
        answerQuestions(wait ? QMessageBox::Yes : QMessageBox::No, asked);
        for (const Entry& e : kEntries) {
            QTest::keyClicks(widget<QLineEdit>(e.field), e.text);
        }
        ASSERT_TRUE(processEventsUntil([&] { return widget("button_WriteConfig")->isEnabled(); }));
        sim::SimFaults slow;
        slow.delayMs = 300;
        device.setFaults(slow);
        QTest::mouseClick(widget("button_WriteConfig"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return written(kEntries[0]); }));

        EXPECT_EQ(window().close(), !wait);
        EXPECT_EQ(asked, 1);
        if (wait) {
            EXPECT_TRUE(window().waitingForWrite());
            QStringList progress;
            EXPECT_TRUE(processEventsUntil([&] {
                if (progress.isEmpty() || progress.back() != text("label_PassProgress")) {
                    progress << text("label_PassProgress");
                }
                return !window().isVisible();
            })) << "the window closes once the write is through";
            EXPECT_GE(progress.size(), 3)
                << "the window shows the write going on: " << progress.join(" | ").toStdString();
            for (const Entry& e : kEntries) {
                EXPECT_TRUE(written(e)) << e.field;
            }
        } else {
            EXPECT_FALSE(window().isVisible());
        }
        program->stop();
        EXPECT_EQ(written(kEntries[std::size(kEntries) - 1]), wait);
        program.reset();
    }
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

// The files a running process has mapped.
std::string mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

// The window toolkit is loaded with the window module, and only for a window: the same program
// run headless, with a display at hand, maps neither.
TEST(WindowProgramProcess, OnlyAWindowedRunLoadsTheWindowToolkit) {
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "with a window");
        LoopbackPort remotePort(LoopbackPort::Mode::Listening);
        ASSERT_NE(remotePort.port(), 0);
        remotePort.stopListening();
        std::vector<std::string> args = {QCX_SERVICE_BINARY, "--simulate", "/NoUSBDelay",
                                         "/SeSoTCP_Interface", std::to_string(remotePort.port())};
        if (headless) {
            args.emplace_back("--headless");
        }
        ChildProgram service(args, {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(service.started());
        ASSERT_TRUE(waitUntil([&] { return accepting(remotePort.port()); })) << service.errors;
        const std::string maps = mappedFiles(service.pid());
        EXPECT_EQ(maps.find("/qcx-window.so") == std::string::npos, headless);
        EXPECT_EQ(maps.find("libQt6Widgets") == std::string::npos, headless);
        EXPECT_EQ(maps.find("libQt6Core") == std::string::npos, headless);
        const int status = service.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

} // namespace
} // namespace qcx::test
