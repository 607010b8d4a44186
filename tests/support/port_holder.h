#pragma once

#include <string>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qcx::test {

// A second program that holds a serial port (it takes the port's lock, as another serial
// program does) until this object goes away.
class PortHolder {
public:
    explicit PortHolder(const std::string& path) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // A group of its own, so that the holder and the shell it starts end together.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::string program = "flock";
        std::string option = "-c";
        std::string command = "echo held; exec sleep 60";
        std::string target = path;
        char* argv[] = {program.data(), target.data(), option.data(), command.data(), nullptr};
        if (posix_spawnp(&pid_, "flock", &actions, &attributes, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The holder says "held" once it has the lock.
        pollfd pfd{out[0], POLLIN, 0};
        char word[5] = {};
        held_ = pid_ > 0 && poll(&pfd, 1, 10000) == 1 && read(out[0], word, 4) == 4 &&
                std::string(word) == "held";
        close(out[0]);
    }
    ~PortHolder() {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace qcx::test
