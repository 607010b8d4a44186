#include "params/gpio_input_states.h"

#include <charconv>
#include <string>

namespace qcx::params {

GpioInputStates::GpioInputStates(model::FieldModel& fields)
    : fields_(fields), inputState_(fields.id("label_PAR_PBC_RES_InputState")) {
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        gpioStates_[n] = fields.id("label_PAR_PBC_GPIO" + std::to_string(n + 1) + "_InputState");
    }
}

void GpioInputStates::ServiceCom_UpdatePbcResxPins() {
    const std::string& text = fields_.get(inputState_).text;
    uint32_t bits = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bits);
    const bool number = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        fields_.setText(gpioStates_[n], !number ? "?" : ((bits >> n) & 1u) ? "1" : "0");
    }
}

} // namespace qcx::params
