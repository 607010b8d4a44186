#pragma once

#include "port/front_end.h"

#include <csignal>

namespace qcx::port {

// What the program hands a front end that lives in a module of its own, loaded only when it
// runs (the window, so that a run without one never loads the window toolkit). The module is
// built with the program; the version tells a module of another build apart instead of
// misreading what it is handed. Nothing else crosses between the two but the port.
inline constexpr int kFrontEndModuleVersion = 2;
struct FrontEndModuleLaunch {
    int interfaceVersion = kFrontEndModuleVersion;
    int argc = 0;
    char** argv = nullptr;           // the program's arguments; they outlive the front end
    sigset_t stopSignals{};          // blocked in every thread; the front end's own wait takes them
    const char* stateFile = nullptr; // where the front end keeps its own state; may be null
};

// The module's one exported function: its front end, or null (with a line on standard error)
// when it cannot be built here. The program owns what it returns.
inline constexpr const char* kFrontEndModuleEntry = "qcx_front_end_create";
using FrontEndModuleEntry = FrontEnd* (*)(const FrontEndModuleLaunch&);

} // namespace qcx::port
