#include "files/profile_file.h"

#include "files/posix_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcx::files {

namespace {

// Opens a new file with a name of our own beside the target.
int createTemporary(const std::string& folder, const std::string& base, std::string& tmpPath) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long tag = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(::getpid()) << 20) ^ (attempt * 7919UL);
        tmpPath = folder + "/." + base.substr(0, 100) + ".tmp-" + std::to_string(tag);
        int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

FileRead readWholeFile(const std::string& path) {
    FileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            result.exists = true;
            result.error = systemError("cannot open " + path, errno);
        }
        return result;
    }
    result.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = systemError("cannot examine " + path, errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.error = path + " is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxProfileFileSize) {
        result.error = path + " is larger than " + std::to_string(kMaxProfileFileSize) + " bytes";
    }
    char buffer[8192];
    while (result.error.empty()) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = systemError("cannot read " + path, errno);
        } else if (n == 0) {
            break;
        } else if (result.content.size() + static_cast<size_t>(n) > kMaxProfileFileSize) {
            result.error =
                path + " is larger than " + std::to_string(kMaxProfileFileSize) + " bytes";
        } else {
            result.content.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!result.error.empty()) {
        result.content.clear();
    }
    return result;
}

FileWrite replaceFile(const std::string& path, std::string_view content, const ReplaceHook& hook) {
    if (path.empty()) {
        return {false, "no file name given"};
    }
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            return {false, systemError("cannot follow the link " + path, errno)};
        }
        target = resolved;
    }
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            return {false, target + " is not a regular file"};
        }
        if (::access(target.c_str(), W_OK) != 0) {
            return {false, systemError(target + " is write-protected", errno)};
        }
    } else if (errno != ENOENT) {
        return {false, systemError("cannot examine " + target, errno)};
    }

    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        return {false, target + " names a folder, not a file"};
    }

    std::string tmpPath;
    int fd = createTemporary(folder, base, tmpPath);
    if (fd < 0) {
        return {false, systemError("cannot create a file in " + folder, errno)};
    }
    bool renamed = false;
    auto fail = [&](std::string message) {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!renamed) {
            ::unlink(tmpPath.c_str());
        }
        return FileWrite{false, std::move(message)};
    };
    FileWrite early;
    // Returns true when the replacement must end at this step.
    auto step = [&](ReplaceStep s) {
        StepOutcome outcome = hook ? hook(s) : StepOutcome::Continue;
        if (outcome == StepOutcome::Fail) {
            early = fail("failed at a test step");
            return true;
        }
        if (outcome == StepOutcome::Stop) {
            if (fd >= 0) {
                ::close(fd); // what the system does for a stopped process; the file stays
            }
            early = FileWrite{false, "stopped at a test step"};
            return true;
        }
        return false;
    };

    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        return fail(systemError("cannot set the permissions of " + tmpPath, errno));
    }
    if (step(ReplaceStep::TemporaryCreated)) {
        return early;
    }
    size_t half = content.size() / 2;
    if (!writeAll(fd, content.substr(0, half))) {
        return fail(systemError("cannot write " + tmpPath, errno));
    }
    if (step(ReplaceStep::HalfWritten)) {
        return early;
    }
    if (!writeAll(fd, content.substr(half))) {
        return fail(systemError("cannot write " + tmpPath, errno));
    }
    if (step(ReplaceStep::Written)) {
        return early;
    }
    if (::fsync(fd) != 0) {
        return fail(systemError("cannot flush " + tmpPath, errno));
    }
    if (step(ReplaceStep::Flushed)) {
        return early;
    }
    int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0) {
        return fail(systemError("cannot close " + tmpPath, errno));
    }
    if (step(ReplaceStep::Closed)) {
        return early;
    }
    if (::rename(tmpPath.c_str(), target.c_str()) != 0) {
        return fail(systemError("cannot replace " + target, errno));
    }
    renamed = true;
    if (step(ReplaceStep::Renamed)) {
        return early;
    }
    // Makes the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {true, {}};
}

} // namespace qcx::files
