/*
 * Splits the device's input bit field into ten per-pin state fields. Bit n sets the field of GPIO
 * n+1, so the value 5 shows "1" for GPIO1 and GPIO3.
 */
#include "params/gpio_input_states.h"

#include "platform/number_readers.h"

#include <string>

namespace qcx::params {

GpioInputStates::GpioInputStates(model::FieldModel& fields)
    : fields_(fields), inputState_(fields.id("label_PAR_PBC_RES_InputState")) {
    // The names run from GPIO1 to GPIO10; they are looked up once here.
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        gpioStates_[n] = fields.id("label_PAR_PBC_GPIO" + std::to_string(n + 1) + "_InputState");
    }
}

void GpioInputStates::ServiceCom_UpdatePbcResxPins() {
    const auto bits = platform::parsePlainInteger<uint32_t>(fields_.get(inputState_).text);
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        // A text that is not a plain number gives "?" on every pin.
        fields_.setText(gpioStates_[n], !bits ? "?" : ((*bits >> n) & 1u) ? "1" : "0");
    }
}

} // namespace qcx::params
