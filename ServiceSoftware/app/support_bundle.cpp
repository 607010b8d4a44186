// The support bundle: what support needs to understand a case, in one archive.
#include "app/service_core.h"
#include "files/profile_file.h"
#include "files/tar_gz.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace qcx::app {

namespace {

constexpr std::string_view kReadme =
    "Support bundle of the QCX-720x service program\n"
    "\n"
    "versions.txt        the program's version and the connected device's firmware, build,\n"
    "                    serial number and unique id, and whether it was connected\n"
    "command-line.txt    the options the program was started with\n"
    "config.ini          the device's configuration, exported as Export Config writes it\n"
    "settings.zrpar      the settings dump (only while a device is connected)\n"
    "monitor.csv         the monitor values logged in this run\n"
    "status-history.txt  the status texts and connection events, with their UTC times\n"
    "trace.pcapng        the last frames of both links; open it in Wireshark with the\n"
    "                    program's dissector qcx.lua (see the program's README)\n"
    "\n"
    "No pass word is part of the bundle.\n";

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A folder of its own for the files the parts write, removed with them.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qcx-bundle-XXXXXX");
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace

std::optional<std::string> ServiceCore::saveSupportBundle(const std::string& path) {
    Scratch scratch;
    if (!scratch.ok()) {
        return "no temporary folder for the bundle's files";
    }
    std::vector<files::ArchiveEntry> entries;
    std::string notes;
    auto field = [this](model::FieldId id) { return fields_.get(id).text; };

    entries.push_back({"README.txt", std::string(kReadme)});
    entries.push_back({"versions.txt", std::string("program: qcx-service ") + QCX_VERSION +
                                           "\ndevice firmware: " + field(ids.firmwareVersion) +
                                           "\ndevice build: " + field(ids.firmwareBuild) +
                                           "\ndevice serial number: " + field(ids.serialNumber) +
                                           "\ndevice unique id: " + field(ids.uniqueId) +
                                           "\nconnected: " + (conn.gbServiceComOK ? "yes" : "no") +
                                           "\n"});
    std::string commandLine;
    for (const std::string& argument : commandLine_) {
        commandLine += argument + "\n";
    }
    commandLine += "trace file: " + (trace.path().empty() ? "none" : trace.path()) + "\n";
    entries.push_back({"command-line.txt", commandLine});

    const std::string ini = scratch.file("config.ini");
    const files::IniResult exported = iniConfig.exportConfigFile(ini);
    if (exported.outcome == files::IniOutcome::Done) {
        entries.push_back({"config.ini", readWhole(ini)});
    } else {
        notes += "config.ini: not exported: " + exported.message + "\n";
    }
    if (conn.gbServiceComOK) {
        const std::string dump = scratch.file("settings.zrpar");
        const files::FileWrite written = settingsDump.createDumpFile(dump);
        if (written.ok) {
            entries.push_back({"settings.zrpar", readWhole(dump)});
        } else {
            notes += "settings.zrpar: not written: " + written.error + "\n";
        }
    } else {
        notes += "settings.zrpar: no device connected\n";
    }
    const std::string csv = scratch.file("monitor.csv");
    if (monitorLogger.CSV_DataTableToCSVFile(csv, true).ok) {
        entries.push_back({"monitor.csv", readWhole(csv)});
    }
    entries.push_back({"status-history.txt", trace.statusHistory()});
    entries.push_back({"trace.pcapng", trace.recentCapture()});
    if (!notes.empty()) {
        entries.front().content += "\nLeft out of this bundle:\n" + notes;
    }
    const files::FileWrite written =
        files::replaceFile(path, files::tarGz(entries, clock.calendarSeconds()));
    if (!written.ok) {
        return written.error;
    }
    return std::nullopt;
}

} // namespace qcx::app
