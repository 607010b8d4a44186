#pragma once

#include "link/connection_state.h"
#include "model/field_model.h"
#include "params/service_commands.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qcx::params {

struct StatusLook {
    std::string_view text;
    model::Color color;
};
// Text and colour of a device status value; 255 stands for "no connection".
StatusLook statusLook(int32_t status);

// The device status field and the copy actions of the display texts.
class DeviceStatus {
public:
    DeviceStatus(model::FieldModel& fields, ServiceCommands& commands,
                 const link::ConnectionState& conn);

    // Refreshes the device status field; every cycle.
    void SetStateInfo();

    // The twelve copy buttons ("button_COPY_DISP_DEF_TEXT1" ...): the display text of the
    // button's text row goes into the row's entry field; nothing is sent. False for a field
    // that is not a copy button.
    bool button_COPY_DISP_Click(model::FieldId button);
    // The copy buttons, in the order of the text rows.
    std::vector<model::FieldId> copyButtons() const;

private:
    struct CopyAction {
        model::FieldId button;
        model::FieldId display;
        model::FieldId entry;
    };

    model::FieldModel& fields_;
    ServiceCommands& commands_;
    const link::ConnectionState& conn_;
    model::FieldId driverStatus_;
    std::vector<CopyAction> copyActions_;
};

} // namespace qcx::params
