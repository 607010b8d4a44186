#pragma once

#include "model/field_model.h"

#include <array>

namespace qcx::params {

// The ten GPIO input state fields, split from the device's input bit field.
class GpioInputStates {
public:
    explicit GpioInputStates(model::FieldModel& fields);

    // Splits the input bit field into the ten state fields; "?" while it holds no number.
    void ServiceCom_UpdatePbcResxPins();

private:
    model::FieldModel& fields_;
    model::FieldId inputState_;
    std::array<model::FieldId, 10> gpioStates_{};
};

} // namespace qcx::params
