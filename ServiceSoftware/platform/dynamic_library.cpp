/*
 * Keeps one dlopen handle; open closes any earlier library first, and symbol and close do nothing
 * while no library is open.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace qcx::platform {

bool DynamicLibrary::open(const std::string& name, std::string& error) {
    close();
    // RTLD_LOCAL keeps this library's symbols from resolving references in libraries loaded later.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        // dlerror can return null, so a generic message naming the library takes its place.
        error = reason != nullptr ? reason : "cannot load " + name;
        return false;
    }
    return true;
}

void* DynamicLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::close() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

} // namespace qcx::platform
