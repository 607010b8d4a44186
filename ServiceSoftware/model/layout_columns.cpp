#include "model/layout_columns.h"

namespace qcx::model {

namespace {

constexpr std::string_view kColumnStarts[] = {
    // Monitor
    "groupBox_MonitorAnalogInterfaces",
    "groupBox_FirmwareAndHardwareVersions",
    "groupBox_ErrorStatus",
    // Operation
    "groupBox_DeviceAddress",
    // External Temperature: sensor 2 on the right
    "groupBox_ExtTempSettings2",
    // Maintenance
    "groupBox_MonitorDataLogger",
    // Advanced, External Temperature Measurement: sensor 2 on the right
    "groupBox_ExtTempAdcCalibration2",
    // ZR
    "groupBox_SinkTemperatureMeasurement",
    // Debug: the debug text beside the values
    "textBox_debug",
};

} // namespace

std::span<const std::string_view> columnStarts() {
    return kColumnStarts;
}

} // namespace qcx::model
