#pragma once

#include <string>

namespace qcx::platform {

// A shared library loaded at run time. Closes it when destroyed.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    ~DynamicLibrary() { close(); }

    // Loads `name` (a file name searched as the system loader does, or a path) with every symbol
    // bound at once, so that a library with a missing dependency fails here and not on a call.
    bool open(const std::string& name, std::string& error);
    bool isOpen() const { return handle_ != nullptr; }
    // The address of an exported symbol, or nullptr.
    void* symbol(const char* name) const;
    void close();

private:
    void* handle_ = nullptr;
};

} // namespace qcx::platform
