#pragma once

#include "ui/fields/field.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qcx::app {
class ServiceCore;
}

namespace qcx::params {

struct StatusLook {
    std::string_view text;
    ui::Color color;
};
// Text and colour of a device status value; 255 stands for "no connection".
StatusLook statusLook(int32_t status);

// The device status field, the GPIO input state fields and the copy actions of the display
// texts.
class DeviceStatus {
public:
    explicit DeviceStatus(app::ServiceCore& core);

    // Refreshes the device status field; every cycle.
    void SetStateInfo();
    // Splits the GPIO input bit field into the ten state fields; after every binding pass.
    void ServiceCom_UpdatePbcResxPins();

    // The twelve copy buttons ("button_COPY_DISP_DEF_TEXT1" ...): the display text of the
    // button's text row goes into the row's entry field; nothing is sent. False for a name
    // that is not a copy button.
    bool button_COPY_DISP_Click(std::string_view buttonName);

private:
    app::ServiceCore& core_;
    ui::FieldId driverStatus_;
    ui::FieldId inputState_;
    std::array<ui::FieldId, 10> gpioStates_{};
};

} // namespace qcx::params
