/*
 * Finds the window module, loads it and checks it for its entry, and tells whether a display is
 * there to show it.
 */
#include "ui/launch/window_module.h"

#include <cstdlib>

namespace qcx::ui {

std::string windowModulePath(const std::string& programPath, const std::string& moduleFolder) {
    const std::string file = "/qcx-window.so";
    if (!moduleFolder.empty() && moduleFolder.front() == '/') {
        return moduleFolder + file;
    }
    // Example: program /opt/qcx/bin/qcx-service with folder lib/qcx-service/window gives
    // /opt/qcx/bin/../lib/qcx-service/window/qcx-window.so. A program path with no slash uses the
    // current folder.
    const auto slash = programPath.find_last_of('/');
    const std::string programFolder =
        slash == std::string::npos ? std::string(".") : programPath.substr(0, slash);
    return programFolder + "/../" + moduleFolder + file;
}

void loadWindowModule(const std::string& path, WindowModule& module) {
    if (!module.library.open(path, module.error)) {
        return;
    }
    void* entry = module.library.symbol(port::kFrontEndModuleEntry);
    if (entry == nullptr) {
        module.error = path + ": no " + port::kFrontEndModuleEntry;
        // A library without the entry is closed again, so a failed load keeps nothing loaded and
        // entry stays null.
        module.library.close();
        return;
    }
    module.entry = reinterpret_cast<port::FrontEndModuleEntry>(entry);
}

bool windowAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace qcx::ui
