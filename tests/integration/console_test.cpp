// The program itself driven through its headless console on the simulated device, as a test
// station or an SSH session does, and its live monitor log surviving a hard kill.

#include "support/wait_until.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qcx {
namespace {

using test::TempFolder;

// A status line of the headless program: "YYYY-MM-DD hh:mm:ss text".
bool isStatusLine(std::string_view line) {
    return line.size() > 20 && line[4] == '-' && line[7] == '-' && line[10] == ' ' &&
           line[13] == ':' && line[16] == ':' && line[19] == ' ';
}

// qcx-service in a process of its own, its standard input a pipe, its standard output and error
// one stream that the test reads.
class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> options) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::vector<std::string> args{QCX_SERVICE_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // Numbers typed into the program are read with "." as decimal separator.
        std::vector<std::string> env{"LC_ALL=C"};
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string_view(*e).starts_with("LC_ALL=")) {
                env.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~ServiceProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        closeInput();
        if (output_ >= 0) {
            ::close(output_);
        }
    }

    bool started() const { return pid_ > 0; }
    bool running() {
        return pid_ > 0 && exitStatus_ < 0 && ::waitpid(pid_, &exitStatus_, WNOHANG) == 0 &&
               (exitStatus_ = -1) < 0;
    }
    void closeInput() {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }
    int stop(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    // Reads what the program printed until `found` holds for the text after `from`.
    bool waitForOutput(size_t from, const std::function<bool(std::string_view)>& found) {
        return test::waitUntil([&] {
            readAvailable();
            return output.size() > from && found(std::string_view(output).substr(from));
        });
    }
    bool waitForText(const std::string& text, size_t from = 0) {
        return waitForOutput(from, [&](std::string_view s) { return s.find(text) != s.npos; });
    }

    // Sends one console line and returns the answer: the lines up to and including the first
    // that begins with "ok" or "error: ", without the status lines the program prints between.
    std::string ask(const std::string& line) {
        const size_t from = output.size();
        const std::string sent = line + "\n";
        if (::write(input_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
            return "(not sent)";
        }
        std::string answer;
        waitForOutput(from, [&](std::string_view s) {
            answer.clear();
            size_t at = 0;
            while (at < s.size()) {
                const size_t end = s.find('\n', at);
                if (end == s.npos) {
                    return false;
                }
                const std::string_view l = s.substr(at, end - at);
                if (!isStatusLine(l)) {
                    answer += std::string(l) + "\n";
                }
                if (l.starts_with("ok") || l.starts_with("error: ")) {
                    return true;
                }
                at = end + 1;
            }
            return false;
        });
        return answer;
    }

    std::string output;

private:
    void readAvailable() {
        pollfd p{output_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) {
                return;
            }
            output.append(buffer, static_cast<size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int exitStatus_ = -1;
    int input_ = -1;
    int output_ = -1;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(text.substr(at)); // a line without its end
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

size_t fieldCount(const std::string& line) {
    return static_cast<size_t>(std::count(line.begin(), line.end(), ';')) + 1;
}

// Rows of a live log: every line whole and of 56 fields, the header once, first.
size_t checkLiveLog(const std::string& text) {
    EXPECT_TRUE(text.ends_with("\r\n"));
    const std::vector<std::string> all = lines(text);
    EXPECT_FALSE(all.empty());
    if (all.empty()) {
        return 0;
    }
    EXPECT_TRUE(all[0].starts_with("Time;_label_PAR_QCX_CURRENT_ACT_AVG;")) << all[0];
    EXPECT_TRUE(all[0].ends_with(";_label_PAR_PBC_RES_InputState")) << all[0];
    for (const std::string& line : all) {
        EXPECT_EQ(fieldCount(line), 56u) << line;
    }
    EXPECT_EQ(std::count(all.begin(), all.end(), all[0]), 1);
    return all.size() - 1;
}

size_t liveRows(const std::string& path) {
    const std::string text = TempFolder::read(path);
    return text.empty() ? 0 : lines(text).size() - 1;
}

TEST(Console, AScriptDumpsSendsALineBackExportsAndSetsTheInterval) {
    TempFolder dir;
    const std::string live = dir.file("live.csv");
    ServiceProcess program({"--simulate", "--headless", "--console", "--monitor-log", live});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForText(" Connected\n")) << program.output;

    EXPECT_EQ(program.ask("set textBox_PAR_QCX_PID_KP 2.5"), "ok\n");
    EXPECT_EQ(program.ask("press button_create_zrparFile " + dir.file("device.zrpar")), "ok\n");
    const std::string dump = TempFolder::read(dir.file("device.zrpar"));
    ASSERT_EQ(dump, "00010107013CCCCCCDBA57C109\r\n");

    EXPECT_EQ(program.ask("set textBox_Send_zrpar_FileString " + dump.substr(0, 26)), "ok\n");
    // The device's verdict comes with the answer, after the cycle that sent the line.
    EXPECT_EQ(program.ask("press button_Send_zrpar_String"),
              "Send zrpar String: String accepted\nok\n");

    EXPECT_TRUE(program.ask("get textBox_PAR_QCX_PID_KP")
                    .starts_with("textBox_PAR_QCX_PID_KP\tentry\tenabled\t"));
    EXPECT_TRUE(program.ask("list label_uc_").ends_with("ok 2 fields\n"));
    EXPECT_EQ(program.ask("get nosuch"), "error: no field named \"nosuch\"\n");
    EXPECT_EQ(program.ask("press button_UpdateDevice"),
              "error: button_UpdateDevice: the field is disabled\n");
    EXPECT_EQ(program.ask("fly away"), "error: unknown command \"fly\" (try help)\n");

    ASSERT_TRUE(test::waitUntil([&] { return liveRows(live) >= 2; }));
    const std::string csv = dir.file("monitor.csv");
    EXPECT_EQ(program.ask("press button_ExportLoggedDataToCSV " + csv), "ok\n");
    const std::vector<std::string> exported = lines(TempFolder::read(csv));
    ASSERT_GE(exported.size(), 3u);
    EXPECT_EQ(fieldCount(exported[0]), 12u);
    EXPECT_EQ(program.ask("press button_ExportLoggedDataToCSV"), "ok\n"); // no path: cancelled

    EXPECT_EQ(program.ask("set textBox_MonitorLoggingInterval 2"), "ok\n");
    EXPECT_EQ(program.ask("press button_SetMonitorlogIntervall"), "ok\n");
    EXPECT_TRUE(program.ask("get label_MonitorLoggingInterval")
                    .starts_with(
                        "label_MonitorLoggingInterval\tlabel\tenabled\tLogging Interval [s]\t2\n"));

    // The end of the input ends the console; the program logs on.
    program.closeInput();
    const size_t rows = liveRows(live);
    ASSERT_TRUE(test::waitUntil([&] { return liveRows(live) > rows; }));
    EXPECT_TRUE(program.running());
    const int status = program.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    checkLiveLog(TempFolder::read(live));
}

TEST(Console, CompareListsTheSettingsAFileWouldChangeAndChangesNothing) {
    TempFolder dir;
    const std::string ini = dir.file("other device.ini");
    TempFolder::write(ini, "[SRV_PAR]\r\nlabel_PAR_QCX_CURRENT_ACT_AVG=99\r\n"
                           "label_PAR_QCX_PID_KP=75\r\nnot_a_setting=1\r\n");
    ServiceProcess program({"--simulate", "--headless", "--console"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(test::waitUntil([&] {
        return program.ask("get label_PAR_QCX_PID_KP").ends_with("\t25\nok\n");
    })) << program.output;

    // The window's order and texts: what an import would change first, the measurements last.
    const std::string answer = program.ask("compare " + ini);
    EXPECT_TRUE(answer.starts_with("Setting                    Page       Device  File  Import\n"
                                   "PID Kp [%/A]               Operation  25      75    yes\n"
                                   "1 measurement differs (not imported):\n"))
        << answer;
    EXPECT_TRUE(answer.ends_with("  99    no: display only\n"
                                 "1 setting would change; 1 measurement differs (not imported) "
                                 "(2 entries compared)\n"
                                 "ok\n"))
        << answer;
    EXPECT_TRUE(program.ask("get textBox_PAR_QCX_PID_KP").ends_with("\t\nok\n"));
    EXPECT_EQ(program.ask("compare " + dir.file("none.ini")),
              "error: compare: file does not exist\n");
    program.stop(SIGTERM);
}

// A script tells a failed command from one that passed by standard output alone: each file
// the program could not write answers "error: ...", and a pass answers once it has run.
TEST(Console, AnswersSayWhetherTheWorkWasDone) {
    TempFolder dir;
    ServiceProcess program({"--simulate", "--headless", "--console"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForText(" Connected\n")) << program.output;

    const std::string missing = dir.file("missing/out");
    for (const char* button :
         {"button_ExportConfig", "button_create_zrparFile", "button_ExportLoggedDataToCSV"}) {
        EXPECT_TRUE(
            program.ask(std::string("press ") + button + " " + missing).starts_with("error: "))
            << button;
    }
    EXPECT_EQ(dir.entryCount(), 0u);

    // The entry typed is on the device once "ok" has come back, and read back from it.
    EXPECT_EQ(program.ask("set textBox_PAR_QCX_PID_KP 3.25"), "ok\n");
    EXPECT_EQ(program.ask("press button_WriteConfig"), "ok\n");
    EXPECT_EQ(program.ask("set textBox_PAR_QCX_PID_KP 1"), "ok\n");
    EXPECT_EQ(program.ask("press button_ReadConfig"), "ok\n");
    EXPECT_TRUE(program.ask("get label_PAR_QCX_PID_KP").find("\t3.25\n") != std::string::npos);
    EXPECT_EQ(program.ask("press button_ExportConfig " + dir.file("device.ini")), "ok\n");
    EXPECT_NE(TempFolder::read(dir.file("device.ini")).find("3.25"), std::string::npos);
    program.stop(SIGTERM);
}

TEST(Console, TheLiveLogKeepsEveryWholeRowThroughAHardKill) {
    TempFolder dir;
    const std::string live = dir.file("live.csv");
    {
        ServiceProcess program({"--simulate", "--headless", "--monitor-log", live});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(test::waitUntil([&] { return liveRows(live) >= 3; })) << program.output;
        const int status = program.stop(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    const std::string killed = TempFolder::read(live);
    const size_t rows = checkLiveLog(killed);
    EXPECT_GE(rows, 3u);

    // A run that stopped in the middle of a row: the next run cuts the torn row off.
    TempFolder::write(live, killed + "2026-12-13 17:3");
    ServiceProcess again({"--simulate", "--headless", "--monitor-log", live});
    ASSERT_TRUE(test::waitUntil([&] {
        return TempFolder::read(live).ends_with("\r\n") && liveRows(live) > rows;
    })) << again.output;
    again.stop(SIGTERM);
    const std::string resumed = TempFolder::read(live);
    EXPECT_TRUE(resumed.starts_with(killed));
    EXPECT_GT(checkLiveLog(resumed), rows);
}

} // namespace
} // namespace qcx
