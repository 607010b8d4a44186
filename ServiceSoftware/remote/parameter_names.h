/*
 * Holds the three name tables of the remote interface: the names a client may set, the names it
 * may read, and the calibration groups it may switch. Each entry pairs the name a client sends
 * with the name of a window field. The handlers in parameter_handlers.cpp use the position of the
 * matching entry to find its field in context.names, and remoteNamesByField turns all three tables
 * into an index from field to name. Inserting, removing or moving an entry therefore shifts those
 * positions for every entry after it.
 */
#pragma once

#include <array>
#include <string_view>

// The remote vocabulary of "Set Parameter", "Get Parameter" and "Import Calibration": dotted
// names mapped to window fields. Names are compared exactly, in table order.
namespace qcx::remote {

// Decides what Set Parameter does with a value once the name is found.
enum class WriteTarget {
    Entry,    // an entry field: its text is set, then validated
    Choice,   // a choice field: the item with exactly this text is selected
    Accepted, // accepted and answered "OK" without any effect
};

struct WriteName {
    // The whole dotted path is one string; the dots do not split it into parts.
    std::string_view name;
    std::string_view field; // empty for WriteTarget::Accepted
    // Must agree with field. In this table every Entry names a textBox_ field and every Choice a
    // comboBox_ field.
    WriteTarget target;
};

// The size, 26, is the number of entries. A write name and a read name may describe the same
// quantity yet reach different fields: the hardware version is set through
// textBox_PAR_VER_HW_VERSION but read through labelM_PAR_VER_HW_VERSION, so Get Parameter answers
// that label, not the entry.
inline constexpr std::array<WriteName, 26> kWriteNames{{
    {"Operation.Input Source Selection.Output Enable", "comboBox_PAR_QCX_ENABLE_SOURCE",
     WriteTarget::Choice},
    {"Operation.Nominal Output Current Values.Set Current", "textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL",
     WriteTarget::Entry},
    {"Operation.Current Controller Settings.Kp", "textBox_PAR_QCX_PID_KP", WriteTarget::Entry},
    {"Operation.Current Controller Settings.Ti", "textBox_PAR_QCX_PID_TI", WriteTarget::Entry},
    {"Operation.Current Controller Settings.Td", "textBox_PAR_QCX_PID_TD", WriteTarget::Entry},
    {"AnalogInterface.SignalSource", "comboBox_PAR_DAC_OUT_SOURCE", WriteTarget::Choice},
    {"AnalogInterface.SetValue", "textBox_PAR_DAC_OUTPUT_VALUE", WriteTarget::Entry},
    {"Advanced.Qcx Measurement.Current Calibration.Offset", "textBox_PAR_QCX_CURRENT_CAL_A0",
     WriteTarget::Entry},
    {"Advanced.Qcx Measurement.Current Calibration.Gain", "textBox_PAR_QCX_CURRENT_CAL_A1",
     WriteTarget::Entry},
    {"Advanced.Qcx Measurement.Voltage Calibration.Offset", "textBox_PAR_QCX_VOLTAGE_CAL_A0",
     WriteTarget::Entry},
    {"Advanced.Qcx Measurement.Voltage Calibration.Gain", "textBox_PAR_QCX_VOLTAGE_CAL_A1",
     WriteTarget::Entry},
    {"Advanced.Analog Interface.Output Calibration.Offset", "textBox_PAR_DAC_ADJ_A0",
     WriteTarget::Entry},
    {"Advanced.Analog Interface.Output Calibration.Gain", "textBox_PAR_DAC_ADJ_A1",
     WriteTarget::Entry},
    {"Advanced.External Measurement.ExtT1 Calibration.Offset", "textBox_PAR_EXTT_ADCADJ_A01",
     WriteTarget::Entry},
    {"Advanced.External Measurement.ExtT1 Calibration.Gain", "textBox_PAR_EXTT_ADCADJ_A11",
     WriteTarget::Entry},
    {"Advanced.External Measurement.ExtT2 Calibration.Offset", "textBox_PAR_EXTT_ADCADJ_A02",
     WriteTarget::Entry},
    {"Advanced.External Measurement.ExtT2 Calibration.Gain", "textBox_PAR_EXTT_ADCADJ_A12",
     WriteTarget::Entry},
    {"ZR.System Settings.Hardware Version", "textBox_PAR_VER_HW_VERSION", WriteTarget::Entry},
    {"ZR.System Settings.Serial Number", "textBox_PAR_VER_HW_SERNR", WriteTarget::Entry},
    {"ZR.System Settings.Device Type", "textBox_PAR_DEVICE_TYPE", WriteTarget::Entry},
    {"ZR.Hardware Tests", "comboBox_PAR_HW_TEST_MODE", WriteTarget::Choice},
    {"ZR.Limitations.Min Firmware Version", "textBox_PAR_MIN_FW_VERSION", WriteTarget::Entry},
    {"ZR.Hardware Test State", "comboBox_PAR_HWTEST_STATE", WriteTarget::Choice},
    {"ZR.Hardware Test GPIO Err En", "textBox_PAR_HWTEST_GPIO_ERR_EN", WriteTarget::Entry},
    {"ZR.Hardware Test COMM Err En", "textBox_PAR_HWTEST_COMM_ERR_EN", WriteTarget::Entry},
    {"ZR.Sink Temperature Measurement.ResetFilter Start", "", WriteTarget::Accepted},
}};

struct ReadName {
    // Compared whole, so a dot inside a segment, as in "3.3V Internal Supply", or a leading "-",
    // as in "-5V", needs no escaping.
    std::string_view name;
    std::string_view field; // display field whose stored text is answered
    // A reading of the device, answered only while it is live. The device status is the
    // program's own statement about the connection, so it answers at any time.
    bool reading = true;
};

// Only Device Status sets reading to false; every other entry answers ERROR COM while its field is
// marked stale. The size, 30, is the number of entries.
inline constexpr std::array<ReadName, 30> kReadNames{{
    {"Device Status", "label_DriverStatus", false},
    {"Monitor.Firmware and Hardware Versions.Firmware Version", "label_uc_Version"},
    {"Monitor.Firmware and Hardware Versions.Firmware Build Number", "label_uc_BuildNumber"},
    {"Monitor.Firmware and Hardware Versions.Hardware Version", "labelM_PAR_VER_HW_VERSION"},
    {"Monitor.Firmware and Hardware Versions.Serial Number", "labelM_PAR_VER_HW_SERNR"},
    {"Monitor.Power Supplies and Temperature.Driver Input Voltage", "label_PAR_MPWR"},
    {"Monitor.Power Supplies and Temperature.12V Internal Supply", "label_PAR_M12V"},
    {"Monitor.Power Supplies and Temperature.5V Internal Supply", "label_PAR_M5V"},
    {"Monitor.Power Supplies and Temperature.3.3V Internal Supply", "label_PAR_M3V3"},
    {"Monitor.Power Supplies and Temperature.-5V Internal Supply", "label_PAR_MN5V"},
    {"Monitor.Power Supplies and Temperature.Device Temperature", "label_MoniBasePlateTemp1"},
    {"Monitor.Error Status.Error Number", "label_CurrentErrorNumber"},
    {"Monitor.Error Status.Error Instance", "label_PAR_ERROR_INSTANCE"},
    {"Monitor.Error Status.Error Parameter", "label_PAR_ERROR_PARAMETER"},
    {"Monitor.Output Stage Monitoring.Actual Output Current", "label_PAR_QCX_CURRENT_ACT_AVG"},
    {"Monitor.Output Stage Monitoring.Actual Output Voltage", "label_PAR_QCX_VOLTAGE_ACT_AVG"},
    {"Monitor.Power Stage Phase Monitoring.Phase Current A", "label_PhaseCurrent1"},
    {"Monitor.Power Stage Phase Monitoring.Phase Current B", "label_PhaseCurrent2"},
    {"Monitor.Power Stage Phase Monitoring.Phase Current C", "label_PhaseCurrent3"},
    {"Monitor.Power Stage Phase Monitoring.Phase Symmetrization Factor A",
     "label_PAR_DEBUG_SYMFACT_A"},
    {"Monitor.Power Stage Phase Monitoring.Phase Symmetrization Factor B",
     "label_PAR_DEBUG_SYMFACT_B"},
    {"Monitor.Power Stage Phase Monitoring.Phase Symmetrization Factor C",
     "label_PAR_DEBUG_SYMFACT_C"},
    {"Monitor.Analog Interfaces.Input Voltage", "label_PAR_ANALOG_IN_VOLTAGE"},
    {"Monitor.Analog Interfaces.Photodiode Current", "label_PAR_PHOTODIODE_CURRENT"},
    {"Monitor.External Temperature Measurement 1.Resistance", "label_PAR_EXTT_R1"},
    {"Monitor.External Temperature Measurement 2.Resistance", "label_PAR_EXTT_R2"},
    {"Monitor.External Temperature Measurement 1.RawADC", "label_PAR_EXTT_RAW_ADC1"},
    {"Monitor.External Temperature Measurement 2.RawADC", "label_PAR_EXTT_RAW_ADC2"},
    {"Debug.Current Measurement.QCX Current Noise", "label_PAR_QCX_CURRENT_NOISE"},
    {"Monitor.UniqueId", "label_UniqueId"},
}};

// "Import Calibration": field 1 names the group whose serial-number switch field 2 sets.
struct CalibrationSwitch {
    // Matched against field 1 of Import Calibration, blanks and case included.
    std::string_view group;
    // A check box. Import Calibration checks it for No and clears it for Yes, so a checked box
    // means this group is imported only from a file with the same serial number.
    std::string_view field;
};

// These group names also serve remoteNamesByField, which maps each box to its group name.
inline constexpr std::array<CalibrationSwitch, 3> kCalibrationSwitches{{
    {"Ext Temp", "checkBox_ImportExpertSettings_EXTT"},
    {"QCX Measurement", "checkBox_ImportExpertSettings_QcxMeas"},
    {"Analog Interface", "checkBox_ImportExpertSettings_AIO"},
}};

} // namespace qcx::remote
