/*
 * Thin helpers over POSIX calls: a loop that writes a buffer completely, and an error text built
 * from errno.
 */
#include "files/posix_io.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qcx::files {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write drops only the bytes already written and retries the rest.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string systemError(std::string_view what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

} // namespace qcx::files
