#pragma once

#include <cstdint>

namespace qcx::platform {

// Sets a terminal's input and output speed to any rate in bit/s (termios2 with BOTHER), also
// one that has no standard code. False with errno set when the driver refuses it.
bool setArbitrarySpeed(int fd, uint32_t bitsPerSecond);
// The output speed a terminal is set to, in bit/s; 0 when it cannot be read.
uint32_t terminalSpeed(int fd);

} // namespace qcx::platform
