#pragma once

#include "files/ini_config.h"
#include "link/connection_state.h"
#include "link/link_host.h"
#include "model/core_to_front_end.h"
#include "model/field_model.h"
#include "platform/clock.h"

#include <string>

namespace qcx::app {

// Before every firmware update: the configuration the window shows ("Actual") exported as an
// INI file into the backup folder, named by the device's serial number and the local time,
// so that a technician can restore the device's settings if the update goes wrong. Nothing is
// sent to the device, and a backup that fails does not hold the update back.
class ConfigurationBackup {
public:
    ConfigurationBackup(files::IniConfig& iniConfig, const link::ConnectionState& conn,
                        const model::FieldModel& fields, model::CoreToFrontEnd& toFrontEnd,
                        link::CommReporter& debug, const platform::Clock& clock);

    // Backs up while the service connection is up (only then does the window show the
    // device's values); says where in the debug output and to the operator, or why not.
    void beforeUpdate();

    // The folder the backups go to; the user's state folder below "qcx-service/backups".
    const std::string& folder() const { return folder_; }
    void setFolder(std::string folder) { folder_ = std::move(folder); }

private:
    std::string fileName() const;

    files::IniConfig& iniConfig_;
    const link::ConnectionState& conn_;
    const model::FieldModel& fields_;
    model::CoreToFrontEnd& toFrontEnd_;
    link::CommReporter& debug_;
    const platform::Clock& clock_;
    model::FieldId serialNumber_;
    std::string folder_;
};

} // namespace qcx::app
