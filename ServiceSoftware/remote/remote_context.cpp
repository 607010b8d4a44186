/*
 * Builds the context the remote commands run against. ResolvedNames looks up the field of every
 * name in the write, read and calibration tables once, at construction, so commands index parallel
 * arrays instead of searching by name.
 */
#include "remote/remote_context.h"

#include "params/binding_table.h"

#include <stdexcept>

namespace qcx::remote {

// A linear search of the binding table; the first row whose entry matches wins.
std::string_view settingDisplayField(std::string_view entry) {
    for (const params::BindingRow& row : params::bindingTable()) {
        if (row.entry == entry) {
            return row.display;
        }
    }
    throw std::out_of_range("no binding row has the entry field " + std::string(entry));
}

ResolvedNames::ResolvedNames(const model::FieldModel& fields) {
    for (size_t i = 0; i < kWriteNames.size(); ++i) {
        // Accepted names have no field, so their write and setting slots stay empty; any other
        // name whose field has no binding row makes construction throw std::out_of_range.
        if (kWriteNames[i].target != WriteTarget::Accepted) {
            write[i] = fields.id(kWriteNames[i].field);
            setting[i] = fields.id(settingDisplayField(kWriteNames[i].field));
        }
    }
    for (size_t i = 0; i < kReadNames.size(); ++i) {
        read[i] = fields.id(kReadNames[i].field);
    }
    for (size_t i = 0; i < kCalibrationSwitches.size(); ++i) {
        calibration[i] = fields.id(kCalibrationSwitches[i].field);
    }
}

RemoteContext::RemoteContext(model::FieldModel& fields_, params::BindingPass& binding_,
                             port::DeviceRequests& requests_, const link::ConnectionState& conn_,
                             files::IniConfig& iniConfig_, tools::ControlTools& controlTools_,
                             firmware::Bootloader& bootloader_)
    : fields(fields_), binding(binding_), requests(requests_), conn(conn_), iniConfig(iniConfig_),
      controlTools(controlTools_), bootloaderCommand(bootloader_, requests_, fields_),
      names(fields_), flashReady(fields_.id("button_Reset")), status(fields_.id("label_status")) {}

} // namespace qcx::remote
