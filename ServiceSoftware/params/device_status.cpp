/*
 * Maps a device status number to a text and colour for the status field. It also builds one copy
 * action per text row, which moves the row's display text into its entry field. SetStateInfo asks
 * the device only while the service or bootloader link is up; otherwise the field shows the
 * no-connection look.
 */
#include "params/device_status.h"

#include "params/binding_table.h"

#include <string>

namespace qcx::params {

namespace {

constexpr model::Color kSkyBlue{135, 206, 235};
constexpr model::Color kGray{128, 128, 128};
constexpr int32_t kNoStatus = 255;

constexpr StatusLook kStatusLooks[] = {
    {"Init", kSkyBlue},
    {"Ready", model::colors::Orange},
    {"Run", model::colors::Lime},
    {"Error", model::colors::Red},
    {"Bootloader", model::colors::Yellow},
    {"Resetting...", kSkyBlue},
};

} // namespace

StatusLook statusLook(int32_t status) {
    // Statuses 0 to 5 index the table directly, so 2 gives Run on lime; 255 gives an empty gray
    // field, and any other value gives Unknow on black.
    if (status >= 0 && static_cast<size_t>(status) < std::size(kStatusLooks)) {
        return kStatusLooks[status];
    }
    if (status == kNoStatus) {
        return {"", kGray};
    }
    return {"Unknow", model::colors::Black};
}

DeviceStatus::DeviceStatus(model::FieldModel& fields, ServiceCommands& commands,
                           const link::ConnectionState& conn)
    : fields_(fields), commands_(commands), conn_(conn),
      driverStatus_(fields.id("label_DriverStatus")) {
    constexpr std::string_view kLabelPrefix = "label_PAR_";
    for (const BindingRow& row : bindingTextRows()) {
        // The prefix is dropped by length only, so label_PAR_DISP_DEF_TEXT1 becomes
        // button_COPY_DISP_DEF_TEXT1; each text row's display name must start with label_PAR_.
        const std::string button =
            "button_COPY_" + std::string(row.display.substr(kLabelPrefix.size()));
        copyActions_.push_back({fields.id(button), fields.id(row.display), fields.id(row.entry)});
    }
}

void DeviceStatus::SetStateInfo() {
    int32_t status = kNoStatus;
    if (conn_.gbServiceComOK || conn_.gbBootloaderComOK) {
        // A failed query returns early and leaves the field's previous text, colour and tag in
        // place.
        if (commands_.GetDeviceStatus(status) != 0) {
            return;
        }
    }
    const StatusLook look = statusLook(status);
    fields_.setText(driverStatus_, look.text);
    fields_.setBackColor(driverStatus_, look.color);
    fields_.setTag(driverStatus_, look.text);
}

bool DeviceStatus::button_COPY_DISP_Click(model::FieldId button) {
    for (const CopyAction& action : copyActions_) {
        if (action.button == button) {
            fields_.setText(action.entry, fields_.get(action.display).text);
            return true;
        }
    }
    return false;
}

std::vector<model::FieldId> DeviceStatus::copyButtons() const {
    std::vector<model::FieldId> buttons;
    for (const CopyAction& action : copyActions_) {
        buttons.push_back(action.button);
    }
    return buttons;
}

} // namespace qcx::params
