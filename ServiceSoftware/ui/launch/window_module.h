#pragma once

#include "platform/dynamic_library.h"
#include "port/front_end_module.h"

#include <string>

namespace qcx::ui {

// The window lives in a module of its own, so that a run without a window never loads the
// window toolkit. It is found relative to the program: `moduleFolder` is either absolute or
// relative to the folder above the program's own (bin/../lib/qcx-service/window).
std::string windowModulePath(const std::string& programPath, const std::string& moduleFolder);

// The loaded module and its entry; `entry` is empty and `error` says why when it could not be
// loaded.
struct WindowModule {
    platform::DynamicLibrary library;
    port::FrontEndModuleEntry entry = nullptr;
    std::string error;
};
void loadWindowModule(const std::string& path, WindowModule& module);

// Whether a window can be shown here: a display, or a platform chosen for Qt explicitly.
bool windowAvailable();

} // namespace qcx::ui
