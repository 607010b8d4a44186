#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qcx::test {

// Another program started by a test, its standard output and error collected. It is stopped
// with SIGTERM, by its own process id, when the object goes away.
class ChildProgram {
public:
    // `environment`: NAME=value entries added to this process's environment.
    explicit ChildProgram(std::vector<std::string> argv,
                          std::vector<std::string> environment = {}) {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProgram() {
        stop();
        close(out_);
        close(err_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Collects output until `done` holds for (standard output, standard error); false when the
    // program ends or the deadline passes first.
    bool waitFor(const std::function<bool(const std::string&, const std::string&)>& done,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done(output, errors)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0) {
                continue;
            }
            const bool outputOpen = collect(fds[0], output);
            const bool errorsOpen = collect(fds[1], errors);
            if (!outputOpen || !errorsOpen) {
                return done(output, errors);
            }
        }
        return true;
    }
    bool waitForOutput(const std::string& text) {
        return waitFor([&](const std::string& out, const std::string&) {
            return out.find(text) != std::string::npos;
        });
    }

    // Stops the program; its exit status (as waitpid gives it), or -1 when none runs.
    int stop() {
        signal(SIGTERM);
        return wait();
    }
    // Sends `number` to the program and returns at once.
    void signal(int number) {
        if (pid_ > 0) {
            kill(pid_, number);
        }
    }
    // Waits for the program to end; its exit status, or -1 when none runs.
    int wait() {
        if (pid_ <= 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    std::string output;
    std::string errors;

private:
    // False at the end of the stream.
    static bool collect(const pollfd& fd, std::string& into) {
        if (fd.revents == 0) {
            return true;
        }
        char buffer[1024];
        const ssize_t n = read(fd.fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
        }
        return n > 0;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

} // namespace qcx::test
