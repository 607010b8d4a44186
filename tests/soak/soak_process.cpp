/*
 * Runs the program as a child with its standard input, output and error on pipes. A background
 * thread collects output and errors into strings under a mutex, so waitFor, output and errors can
 * read them while the child runs. ended reaps the child without blocking and keeps its status.
 * terminate escalates from SIGTERM to SIGKILL after its limit. residentKiB and openDescriptors
 * read the child's /proc entries.
 */
#include "soak/soak_process.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qcx::soak {

ServiceProcess::ServiceProcess(std::vector<std::string> argv) {
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipes' ends out of the child except where dup2 puts them onto
    // descriptors 0 to 2, which do not inherit the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    // args[0] is used as a path as given, with no search along PATH; a failed spawn leaves pid_ at
    // -1, so ended reports true.
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's ends of the child's sides were closed just above, so output and errors reach
    // end of file once the child exits.
    input_ = in[1];
    output_ = out[0];
    errors_ = err[0];
    drainer_ = std::thread([this] { drain(); });
}

// A child not yet reaped is killed and reaped first. Closing input and joining the drainer then
// lets drain see end of file on both pipes before they are closed.
ServiceProcess::~ServiceProcess() {
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    if (input_ >= 0) {
        ::close(input_);
    }
    if (drainer_.joinable()) {
        drainer_.join(); // the pipes end with the process
    }
    ::close(output_);
    ::close(errors_);
}

void ServiceProcess::drain() {
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        // poll ignores a negative descriptor, so a pipe already at end of file drops out while the
        // other is still read.
        pollfd fds[2] = {{outOpen ? output_ : -1, POLLIN, 0}, {errOpen ? errors_ : -1, POLLIN, 0}};
        if (::poll(fds, 2, 200) <= 0) {
            continue;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read of 0 (end of file) or an error marks that pipe closed; the loop ends when
            // both are.
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            std::lock_guard lock(mutex_);
            (i == 0 ? out_ : err_).append(buffer, static_cast<size_t>(n));
        }
    }
}

bool ServiceProcess::writeLine(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool ServiceProcess::waitFor(
    const std::function<bool(const std::string&, const std::string&)>& done,
    std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            // done is checked before the deadline and exit tests, so an answer already written by
            // a program that has since exited still counts.
            if (done(out_, err_)) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() > deadline || ended()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ServiceProcess::output() {
    std::lock_guard lock(mutex_);
    return out_;
}

std::string ServiceProcess::errors() {
    std::lock_guard lock(mutex_);
    return err_;
}

bool ServiceProcess::ended() {
    // A pid of zero or less means the spawn failed, which counts as ended.
    if (pid_ <= 0) {
        return true;
    }
    if (status_ >= 0) {
        return true;
    }
    int status = 0;
    // WNOHANG returns at once; the status is kept so later calls need not reap again.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return true;
    }
    return false;
}

int ServiceProcess::terminate(std::chrono::milliseconds limit, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    // A child that has already ended gets no signal, and its kept status is returned.
    if (!ended()) {
        ::kill(pid_, SIGTERM);
    }
    while (!ended()) {
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // -1 marks that SIGTERM was not enough within the limit; seconds still reports the
            // time taken.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status_;
}

long ServiceProcess::residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        // Skips the rest of a line whose first word is not "VmRSS:"; -1 means the file is missing
        // or has no such line.
        status.ignore(4096, '\n');
    }
    return -1;
}

long ServiceProcess::openDescriptors() const {
    DIR* dir = ::opendir(("/proc/" + std::to_string(pid_) + "/fd").c_str());
    if (dir == nullptr) {
        return -1;
    }
    long n = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Every entry except "." and ".." counts as one open descriptor.
        n += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(dir);
    return n;
}

} // namespace qcx::soak
