/*
 * Builds the reverse index from field name to remote name out of the three name tables, skipping
 * Accepted write names because they reach no field.
 */
#include "remote/name_index.h"

#include "remote/parameter_names.h"

namespace qcx::remote {

model::RemoteNames remoteNamesByField() {
    model::RemoteNames byField;
    for (const WriteName& n : kWriteNames) {
        if (!n.field.empty()) {
            byField.emplace(n.field, n.name);
        }
    }
    for (const ReadName& n : kReadNames) {
        byField.emplace(n.field, n.name);
    }
    for (const CalibrationSwitch& s : kCalibrationSwitches) {
        byField.emplace(s.field, s.group);
    }
    return byField;
}

} // namespace qcx::remote
