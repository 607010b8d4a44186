/*
 * Writes an INI export of the configuration the window shows into a per-user backup folder before
 * a firmware update. The constructor derives the folder from the user state folder and resolves
 * the serial-number field. beforeUpdate creates the folder and picks a file name from the serial
 * number and the local time. It then exports through IniConfig and puts back the INI path
 * IniConfig had before. Failures are reported, and nothing is thrown.
 */
#include "app/configuration_backup.h"

#include "platform/user_folders.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace qcx::app {

namespace {
namespace fs = std::filesystem;

// A file name made of letters, digits, "-" and "_" only, whatever the field shows.
std::string nameSafe(std::string_view text) {
    std::string safe;
    for (char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        // Each other byte becomes one underscore, e.g. "AB 12/3" gives "AB_12_3"; every byte of a
        // multi-byte character is replaced on its own.
        safe += plain ? c : '_';
    }
    return safe.empty() ? std::string("unknown") : safe;
}
} // namespace

ConfigurationBackup::ConfigurationBackup(files::IniConfig& iniConfig,
                                         const link::ConnectionState& conn,
                                         const model::FieldModel& fields,
                                         model::CoreToFrontEnd& toFrontEnd,
                                         link::CommReporter& debug, const platform::Clock& clock)
    : iniConfig_(iniConfig), conn_(conn), fields_(fields), toFrontEnd_(toFrontEnd), debug_(debug),
      clock_(clock), serialNumber_(fields.id("labelM_PAR_VER_HW_SERNR")) {
    const std::string state = platform::userStateFolder();
    // With no state folder, folder_ stays empty and each beforeUpdate reports the failure instead
    // of writing.
    if (!state.empty()) {
        folder_ = state + "/qcx-service/backups";
    }
}

std::string ConfigurationBackup::fileName() const {
    const std::tm t = clock_.localTime();
    char stamp[32];
    // The stamp uses only digits, '-' and '_', so the whole name stays within the characters
    // nameSafe allows.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &t);
    return "QCX-" + nameSafe(fields_.get(serialNumber_).text) + "_" + stamp;
}

void ConfigurationBackup::beforeUpdate() {
    if (!conn_.gbServiceComOK) {
        return;
    }
    if (folder_.empty()) {
        debug_.DebugMsg("Configuration backup failed: no folder for user state was found");
        return;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        debug_.DebugMsg("Configuration backup failed: cannot create " + folder_ + ": " +
                        ec.message());
        return;
    }
    // Never replace an earlier backup, not even one of the same second.
    const std::string base = folder_ + "/" + fileName();
    std::string path = base + ".ini";
    // Tries "base.ini", then "base-2.ini" and onwards, stopping at "base-99.ini" at the latest. A
    // failed existence check counts as free and stops the search.
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) {
        path = base + "-" + std::to_string(n) + ".ini";
    }
    // The export takes over the INI path of the operator's next pass; it gets it back.
    const std::string operatorsPath = iniConfig_.iniPath();
    const files::IniResult result = iniConfig_.exportConfigFile(path);
    // The path is restored before the result is looked at, so it comes back whether or not the
    // export worked.
    iniConfig_.setIniPath(operatorsPath);
    if (!result.ok()) {
        debug_.DebugMsg("Configuration backup failed: " + result.message);
        return;
    }
    debug_.DebugMsg("Configuration backup: " + path);
    toFrontEnd_.notice("Configuration backup: " + path);
}

} // namespace qcx::app
