#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace qcx::soak {

// The program under soak as a process of its own: its standard input a pipe the soak writes,
// its standard output and error drained by a thread so that it never blocks on them.
class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> argv);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool writeLine(const std::string& line);
    // Waits until `done` holds for (standard output, standard error) or `limit` passes.
    bool waitFor(const std::function<bool(const std::string&, const std::string&)>& done,
                 std::chrono::milliseconds limit);
    std::string output();
    std::string errors();
    // Sends SIGTERM and waits for the end: the exit status as waitpid gives it (-1 when it did
    // not end within `limit`, after which it is killed) and the time it took.
    int terminate(std::chrono::milliseconds limit, double& seconds);
    // Whether it has ended by itself.
    bool ended();

    // Resident memory in KiB and open descriptors, from /proc; -1 when unknown.
    long residentKiB() const;
    long openDescriptors() const;

private:
    void drain();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int status_ = -1;
    std::mutex mutex_;
    std::string out_;
    std::string err_;
    std::thread drainer_;
};

} // namespace qcx::soak
