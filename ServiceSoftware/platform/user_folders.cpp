/*
 * Finds the per-user state folder by XDG rules: an absolute XDG_STATE_HOME wins, else .local/state
 * under the home folder, taken from an absolute HOME or else from the password database.
 */
#include "platform/user_folders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace qcx::platform {

namespace {
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // Empty when neither source gives a home folder; userStateFolder then returns empty too.
    return {};
}
} // namespace

std::string userStateFolder() {
    // A relative value is invalid and must be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return state;
    }
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/state";
}

} // namespace qcx::platform
