/*
 * Calls glibc's malloc_trim(0) to release free heap memory; with another C library it does
 * nothing.
 */
#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qcx::platform {

void returnFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace qcx::platform
