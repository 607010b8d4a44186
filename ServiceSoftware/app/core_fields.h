#pragma once

#include "model/field_model.h"

namespace qcx::app {

// The fields the application's own steps use (start-up, the service cycle, the connection
// settings and the links' display), resolved once.
struct CoreFields {
    explicit CoreFields(const model::FieldModel& fields);

    model::FieldId window;
    model::FieldId status;
    model::FieldId lamp;
    model::FieldId serviceComDisabled;
    model::FieldId addressSettingEnabled;
    model::FieldId debugOutputEnabled;
    model::FieldId debugText;
    model::FieldId ethernetAddressInUse;
    model::FieldId ethernetAddressEntry;
    model::FieldId initialSpeed;
    model::FieldId highSpeed;
    model::FieldId firmwareVersion;
    model::FieldId firmwareBuild;
    model::FieldId connectionChoice;
    model::FieldId connectionInUse;
    model::FieldId deviceAddressEntry;
    model::FieldId deviceAddressInUse;
    model::FieldId applicationArguments;
    model::FieldId readConfig;
    model::FieldId writeConfig;
    model::FieldId sendDumpLine;
    model::FieldId exportConfig;
    model::FieldId createDump;
    model::FieldId resetDevice;
    model::FieldId barCurrent;
    model::FieldId barVoltage;
    model::FieldId actualCurrent;
    model::FieldId actualVoltage;
    model::FieldId mainTabs;
    model::FieldId expertTabs;
    model::FieldId gpioTabs;
    model::FieldId uniqueId;
    model::FieldId serialNumber; // as the Monitor page shows it
};

} // namespace qcx::app
