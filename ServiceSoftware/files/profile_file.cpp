/*
 * Reads a whole file under a size limit, and replaces a file by writing its new content to a
 * temporary file in the same folder and renaming it over the target. replaceFile resolves the
 * target through resolveTarget, opens the temporary file through createTemporary and hands both to
 * Replacement. Replacement copies the old permissions, writes, flushes, closes, renames and
 * flushes the folder, in that order. A hook is asked at each step whether to continue, to fail
 * (which removes the temporary file) or to stop (which leaves it).
 */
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
    // O_EXCL makes a taken name fail with EEXIST, which moves on to the next attempt. Any other
    // result, success or error, returns at once.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        unsigned long tag = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(::getpid()) << 20) ^ (attempt * 7919UL);
        // The temporary file sits in the target's folder, so the rename stays within one file
        // system.
        tmpPath = folder + "/." + base.substr(0, 100) + ".tmp-" + std::to_string(tag);
        int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The file a replacement writes: where a symbolic link leads, and what is there already.
struct ReplaceTarget {
    std::string path;
    std::string folder;
    std::string base;
    bool exists = false;
    mode_t mode = 0; // permission bits of the existing file
};

// Follows a link at `path` and checks that what it names can be replaced; the error when not.
std::string resolveTarget(const std::string& path, ReplaceTarget& target) {
    target.path = path;
    struct stat st {};
    // lstat detects a link and realpath follows the whole chain. The rename then replaces the file
    // the link leads to, and the link itself stays.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            return systemError("cannot follow the link " + path, errno);
        }
        target.path = resolved;
    }
    target.exists = ::stat(target.path.c_str(), &st) == 0;
    if (target.exists) {
        if (!S_ISREG(st.st_mode)) {
            return target.path + " is not a regular file";
        }
        if (::access(target.path.c_str(), W_OK) != 0) {
            return systemError(target.path + " is write-protected", errno);
        }
        // Keeps the setuid, setgid and sticky bits along with the permissions.
        target.mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return systemError("cannot examine " + target.path, errno);
    }

    // "/etc/app.ini" gives folder "/etc" and base "app.ini"; "app.ini" gives folder "."; "/x"
    // gives folder "/"; "dir/" gives an empty base.
    size_t slash = target.path.find_last_of('/');
    target.folder = slash == std::string::npos ? "."
                    : slash == 0               ? "/"
                                               : target.path.substr(0, slash);
    target.base = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
    if (target.base.empty()) {
        return target.path + " names a folder, not a file";
    }
    return {};
}

// One replacement under way: its temporary file and the steps a test hook may end it at.
class Replacement {
public:
    // target and hook are held by reference, so a Replacement must not outlive the objects passed
    // to it.
    Replacement(const ReplaceTarget& target, int fd, std::string tmpPath, const ReplaceHook& hook)
        : target_(target), fd_(fd), tmpPath_(std::move(tmpPath)), hook_(hook) {}

    FileWrite run(std::string_view content) {
        // A new file keeps the mode it was created with, 0666 less the umask.
        if (target_.exists && ::fchmod(fd_, target_.mode) != 0) {
            return fail(systemError("cannot set the permissions of " + tmpPath_, errno));
        }
        if (step(ReplaceStep::TemporaryCreated)) {
            return early_;
        }
        // Writing in two halves gives the HalfWritten step a point where the temporary file is
        // incomplete.
        size_t half = content.size() / 2;
        if (!writeAll(fd_, content.substr(0, half))) {
            return fail(systemError("cannot write " + tmpPath_, errno));
        }
        if (step(ReplaceStep::HalfWritten)) {
            return early_;
        }
        if (!writeAll(fd_, content.substr(half))) {
            return fail(systemError("cannot write " + tmpPath_, errno));
        }
        if (step(ReplaceStep::Written)) {
            return early_;
        }
        // The data reaches the disk before the rename can make it the target's content.
        if (::fsync(fd_) != 0) {
            return fail(systemError("cannot flush " + tmpPath_, errno));
        }
        if (step(ReplaceStep::Flushed)) {
            return early_;
        }
        return closeAndRename();
    }

private:
    FileWrite closeAndRename() {
        int closeResult = ::close(fd_);
        // fd_ is cleared before the result is checked, so fail does not close it again.
        fd_ = -1;
        if (closeResult != 0) {
            return fail(systemError("cannot close " + tmpPath_, errno));
        }
        if (step(ReplaceStep::Closed)) {
            return early_;
        }
        if (::rename(tmpPath_.c_str(), target_.path.c_str()) != 0) {
            return fail(systemError("cannot replace " + target_.path, errno));
        }
        // After the rename the temporary name is gone, so fail must not unlink it.
        renamed_ = true;
        if (step(ReplaceStep::Renamed)) {
            return early_;
        }
        // Makes the rename itself durable.
        int dirFd = ::open(target_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that cannot be opened or flushed does not change the result.
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return {true, {}};
    }

    FileWrite fail(std::string message) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(tmpPath_.c_str());
        }
        return FileWrite{false, std::move(message)};
    }

    // True when the replacement must end at this step; what it returns is then in early_.
    bool step(ReplaceStep s) {
        StepOutcome outcome = hook_ ? hook_(s) : StepOutcome::Continue;
        if (outcome == StepOutcome::Fail) {
            early_ = fail("failed at a test step");
            return true;
        }
        if (outcome == StepOutcome::Stop) {
            // Unlike Fail, Stop removes nothing, so the temporary file stays on disk.
            if (fd_ >= 0) {
                ::close(fd_); // what the system does for a stopped process; the file stays
            }
            early_ = FileWrite{false, "stopped at a test step"};
            return true;
        }
        return false;
    }

    const ReplaceTarget& target_;
    int fd_;
    std::string tmpPath_;
    const ReplaceHook& hook_;
    bool renamed_ = false;
    FileWrite early_;
};

} // namespace

FileRead readWholeFile(const std::string& path) {
    FileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a path through something that is not a folder, gives exists false
        // with no error. Any other open error counts as an existing file that cannot be read.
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
    // Callers never see part of a file.
    if (!result.error.empty()) {
        result.content.clear();
    }
    return result;
}

FileWrite replaceFile(const std::string& path, std::string_view content, const ReplaceHook& hook) {
    if (path.empty()) {
        return {false, "no file name given"};
    }
    ReplaceTarget target;
    if (std::string error = resolveTarget(path, target); !error.empty()) {
        return {false, std::move(error)};
    }
    std::string tmpPath;
    int fd = createTemporary(target.folder, target.base, tmpPath);
    if (fd < 0) {
        return {false, systemError("cannot create a file in " + target.folder, errno)};
    }
    return Replacement(target, fd, std::move(tmpPath), hook).run(content);
}

} // namespace qcx::files
