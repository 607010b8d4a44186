#pragma once

#include "app/program_options.h"
#include "platform/dynamic_library.h"

#include <csignal>
#include <string>

namespace qcx::ui {

// What the program hands the window module. The module is built with the program; the
// version tells a module of another build apart instead of misreading this structure.
inline constexpr int kWindowInterfaceVersion = 1;
struct WindowLaunch {
    int interfaceVersion = kWindowInterfaceVersion;
    int argc = 0;
    char** argv = nullptr;
    std::string programPath;
    app::ProgramOptions options;
    sigset_t stopSignals{}; // blocked in every thread; the window's own wait takes them
};

// The module's one exported function: runs the program with its window until the window
// closes or a stop signal arrives, and returns the exit code.
inline constexpr const char* kWindowEntryName = "qcx_window_main";
using WindowEntry = int (*)(const WindowLaunch&);

// The window lives in a module of its own, so that a run without a window never loads the
// window toolkit. It is found relative to the program: `moduleFolder` is either absolute or
// relative to the folder above the program's own (bin/../lib/qcx-service).
std::string windowModulePath(const std::string& programPath, const std::string& moduleFolder);

// The loaded module and its entry; `entry` is empty and `error` says why when it could not be
// loaded.
struct WindowModule {
    platform::DynamicLibrary library;
    WindowEntry entry = nullptr;
    std::string error;
};
void loadWindowModule(const std::string& path, WindowModule& module);

// Whether a window can be shown here: a display, or a platform chosen for Qt explicitly.
bool windowAvailable();

} // namespace qcx::ui
