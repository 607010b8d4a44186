#pragma once

namespace qcx::platform {

// Hands memory that the program has freed back to the system where the C library allows it,
// so that dropping a large table shrinks the process at once.
void returnFreedMemory();

} // namespace qcx::platform
