// Page "Monitor": live measurements, display fields only.

#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// The Monitor tab on the main tab control. It holds only groups of readings and one picture, and
// there is nothing to enter.
constexpr Name kPage = "tabPage_Monitor";
constexpr Name kOutput = "groupBox_OutputStageMonitoring";
// The suffix 1 or 2 of the two sensor groups matches the last digit of the parameter names of
// their readings.
constexpr Name kExt1 = "groupBox_MonitorExtTemp1";
constexpr Name kPhase = "groupBoxPowerStagePhaseMonitoring";
constexpr Name kInternal = "groupBox_InternalParameters";
// columnStarts() lists this group, kVersions and kError, which splits the page into four columns.
// They are: output, sensor 1 and internal parameters; analog, sensor 2, the picture and phase
// monitoring; versions and supplies; error status, its description and stage temperatures.
constexpr Name kAnalog = "groupBox_MonitorAnalogInterfaces";
constexpr Name kExt2 = "groupBox_MonitorExtTemp2";
constexpr Name kStageTemp = "groupBoxPowerStageTemperatureMonitoring";
constexpr Name kVersions = "groupBox_FirmwareAndHardwareVersions";
constexpr Name kSupplies = "groupBox_PowerSuppliesAndTemperature";
constexpr Name kError = "groupBox_ErrorStatus";
// Nested in kError rather than in the page. It takes the whole of row 3 below the three error
// values, and its one multi-line reading fills its row 0.
constexpr Name kErrorText = "groupBox_ErrorDescription";

// Every reading sits in column 1 of its group, with rows counted from 0. Because the column starts
// are group names, the order of groups here decides which column each lands in. Moving a group
// past kAnalog, kVersions or kError moves it into another column.
constexpr FieldDeclaration kMonitor[] = {
    page(kPage, "tabControl1", "Monitor"),
    // Four columns of groups, low enough to leave the trend chart below them in view on a
    // screen of 768 lines.
    group(kOutput, kPage, "Output Stage Monitoring"),
    monitor("label_PAR_QCX_CURRENT_ACT_AVG", {kOutput, 0, 1}, "Actual Output Current [A]"),
    monitor("label_PAR_QCX_VOLTAGE_ACT_AVG", {kOutput, 1, 1}, "Actual Output Voltage [V]"),

    group(kExt1, kPage, "External Temperature Measurement 1"),
    monitor("label_PAR_EXTT_TEMPERATURE1", {kExt1, 0, 1}, "Temperature [°C]"),
    monitor("label_PAR_EXTT_R1", {kExt1, 1, 1}, "Resistance [Ω]"),
    monitor("label_PAR_EXTT_RAW_ADC1", {kExt1, 2, 1}, "Raw ADC Value"),

    group(kInternal, kPage, "Internal Parameters"),
    monitor("label_PAR_QCX_ENABLE_RAM_CMD", {kInternal, 0, 1}, "Volatile Output Enable"),
    monitor("label_PAR_QCX_NOM_CURRENT_RAM_VAL", {kInternal, 1, 1},
            "Volatile Nominal Output Current [A]"),
    monitor("label_PAR_QCX_NOM_CURRENT_RAMP", {kInternal, 2, 1},
            "Nominal Output Current (Ramp) [A]"),
    monitor("label_PAR_QCX_OUTPUT_LEVEL_MONITOR", {kInternal, 3, 1}, "Output Level [%]"),
    monitor("label_PAR_DEBUG_CALC_INPUTCURRENT", {kInternal, 4, 1}, "Calculated Input Current [A]"),
    monitor("label_PAR_DEBUG_CALC_OUTPUTCURRENT", {kInternal, 5, 1},
            "Calculated Output Current [A]"),

    group(kAnalog, kPage, "Analog Interfaces"),
    monitor("label_PAR_ANALOG_IN_VOLTAGE", {kAnalog, 0, 1}, "Analog Voltage Input [V]"),
    monitor("label_PAR_PHOTODIODE_CURRENT", {kAnalog, 1, 1}, "Photodiode Input [mA]"),

    group(kExt2, kPage, "External Temperature Measurement 2"),
    monitor("label_PAR_EXTT_TEMPERATURE2", {kExt2, 0, 1}, "Temperature [°C]"),
    monitor("label_PAR_EXTT_R2", {kExt2, 1, 1}, "Resistance [Ω]"),
    monitor("label_PAR_EXTT_RAW_ADC2", {kExt2, 2, 1}, "Raw ADC Value"),

    declared("pictureBox1", K::Picture, kPage, ""),

    hidden(group(kPhase, kPage, "Power Stage Phase Monitoring")),
    monitor("label_PhaseCurrent1", {kPhase, 0, 1}, "Phase Current A [A]"),
    monitor("label_PhaseCurrent2", {kPhase, 1, 1}, "Phase Current B [A]"),
    monitor("label_PhaseCurrent3", {kPhase, 2, 1}, "Phase Current C [A]"),
    monitor("label_PAR_DEBUG_SYMFACT_A", {kPhase, 3, 1}, "Phase Symmetrization Factor A"),
    monitor("label_PAR_DEBUG_SYMFACT_B", {kPhase, 4, 1}, "Phase Symmetrization Factor B"),
    monitor("label_PAR_DEBUG_SYMFACT_C", {kPhase, 5, 1}, "Phase Symmetrization Factor C"),

    group(kVersions, kPage, "Firmware and Hardware Versions"),
    monitor("label_Mon_PAR_DEVICE_TYPE", {kVersions, 0, 1}, "Device Type"),
    monitor("label_uc_Version", {kVersions, 1, 1}, "Firmware Version"),
    monitor("label_uc_BuildNumber", {kVersions, 2, 1}, "Firmware Build Number"),
    monitor("label_PAR_MIN_FW_VERSION_Moni", {kVersions, 3, 1},
            "Min Version for Firmware Downgrade"),
    monitor("labelM_PAR_VER_HW_VERSION", {kVersions, 4, 1}, "Hardware Version"),
    monitor("labelM_PAR_VER_HW_SERNR", {kVersions, 5, 1}, "Serial Number"),

    group(kSupplies, kPage, "Power Supplies and Temperature"),
    monitor("label_PAR_MPWR", {kSupplies, 0, 1}, "Driver Input Voltage [V]"),
    monitor("label_PAR_M12V", {kSupplies, 1, 1}, "12V Internal Supply [V]"),
    monitor("label_PAR_M5V", {kSupplies, 2, 1}, "5V Internal Supply [V]"),
    monitor("label_PAR_M3V3", {kSupplies, 3, 1}, "3.3V Internal Supply [V]"),
    monitor("label_PAR_MN5V", {kSupplies, 4, 1}, "-5V Internal Supply [V]"),
    monitor("label_MoniBasePlateTemp1", {kSupplies, 5, 1}, "Device Temperature [°C]"),

    group(kError, kPage, "Error Status"),
    monitor("label_CurrentErrorNumber", {kError, 0, 1}, "Error Number"),
    monitor("label_PAR_ERROR_INSTANCE", {kError, 1, 1}, "Error Instance"),
    monitor("label_PAR_ERROR_PARAMETER", {kError, 2, 1}, "Error Parameter"),
    group(kErrorText, wholeRow(kError, 3), "Error Description"),
    withFlags(reading("label_ErrorDescription", wholeRow(kErrorText, 0), ""), flags::MultiLine),

    hidden(group(kStageTemp, kPage, "Power Stage Temperature Monitoring")),
    monitor("label_MoniPowerStageTemp1", {kStageTemp, 0, 1}, "Temperature Phase A Buck [°C]"),
    monitor("label_MoniPowerStageTemp2", {kStageTemp, 1, 1}, "Temperature Phase A Boost [°C]"),
    monitor("label_MoniPowerStageTemp3", {kStageTemp, 2, 1}, "Temperature Phase B Buck [°C]"),
    monitor("label_MoniPowerStageTemp4", {kStageTemp, 3, 1}, "Temperature Phase B Boost [°C]"),
    monitor("label_MoniPowerStageTemp5", {kStageTemp, 4, 1}, "Temperature Phase C Buck [°C]"),
    monitor("label_MoniPowerStageTemp6", {kStageTemp, 5, 1}, "Temperature Phase C Boost [°C]"),
};

} // namespace

// Built from the field table alone, with no column headings, since none of these groups is a pair
// group with actual and new columns.
LayoutPart monitorLayout() {
    return {kMonitor};
}

} // namespace qcx::model::layout
