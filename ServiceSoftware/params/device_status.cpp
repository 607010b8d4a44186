#include "params/device_status.h"

#include "app/service_core.h"
#include "params/binding_table.h"

#include <charconv>
#include <string>

namespace qcx::params {

namespace {

constexpr ui::Color kSkyBlue{135, 206, 235};
constexpr ui::Color kGray{128, 128, 128};
constexpr int32_t kNoStatus = 255;

constexpr StatusLook kStatusLooks[] = {
    {"Init", kSkyBlue},         {"Ready", ui::colors::Orange},      {"Run", ui::colors::Lime},
    {"Error", ui::colors::Red}, {"Bootloader", ui::colors::Yellow}, {"Resetting...", kSkyBlue},
};

} // namespace

StatusLook statusLook(int32_t status) {
    if (status >= 0 && static_cast<size_t>(status) < std::size(kStatusLooks)) {
        return kStatusLooks[status];
    }
    if (status == kNoStatus) {
        return {"", kGray};
    }
    return {"Unknow", ui::colors::Black};
}

DeviceStatus::DeviceStatus(app::ServiceCore& core)
    : core_(core), driverStatus_(core.fields.id("label_DriverStatus")),
      inputState_(core.fields.id("label_PAR_PBC_RES_InputState")) {
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        gpioStates_[n] =
            core.fields.id("label_PAR_PBC_GPIO" + std::to_string(n + 1) + "_InputState");
    }
}

void DeviceStatus::SetStateInfo() {
    int32_t status = kNoStatus;
    if (core_.conn.gbServiceComOK || core_.conn.gbBootloaderComOK) {
        if (core_.commands.GetDeviceStatus(status) != 0) {
            return;
        }
    }
    const StatusLook look = statusLook(status);
    core_.fields.setText(driverStatus_, look.text);
    core_.fields.setBackColor(driverStatus_, look.color);
    core_.fields.setTag(driverStatus_, look.text);
}

void DeviceStatus::ServiceCom_UpdatePbcResxPins() {
    const std::string& text = core_.fields.get(inputState_).text;
    uint32_t bits = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bits);
    const bool number = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    for (size_t n = 0; n < gpioStates_.size(); ++n) {
        core_.fields.setText(gpioStates_[n], !number ? "?" : ((bits >> n) & 1u) ? "1" : "0");
    }
}

bool DeviceStatus::button_COPY_DISP_Click(std::string_view buttonName) {
    constexpr std::string_view kButtonPrefix = "button_COPY_";
    constexpr std::string_view kLabelPrefix = "label_PAR_";
    if (!buttonName.starts_with(kButtonPrefix)) {
        return false;
    }
    const std::string_view suffix = buttonName.substr(kButtonPrefix.size());
    for (const BindingRow& row : bindingTextRows()) {
        if (row.display.substr(kLabelPrefix.size()) == suffix) {
            ui::FieldModel& fields = core_.fields;
            fields.setText(row.entry, fields.text(row.display));
            return true;
        }
    }
    return false;
}

} // namespace qcx::params
