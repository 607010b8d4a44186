#pragma once

#include <string>
#include <string_view>

namespace qcx::files {

// Writes all of `data` to the file descriptor, resuming after interrupted and partial writes.
bool writeAll(int fd, std::string_view data);

// "what: the system's text for err".
std::string systemError(std::string_view what, int err);

} // namespace qcx::files
