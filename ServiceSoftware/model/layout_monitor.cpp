// Page "Monitor": live measurements, display fields only.

#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

constexpr Name kPage = "tabPage_Monitor";
constexpr Name kOutput = "groupBox_OutputStageMonitoring";
constexpr Name kExt1 = "groupBox_MonitorExtTemp1";
constexpr Name kPhase = "groupBoxPowerStagePhaseMonitoring";
constexpr Name kInternal = "groupBox_InternalParameters";
constexpr Name kAnalog = "groupBox_MonitorAnalogInterfaces";
constexpr Name kExt2 = "groupBox_MonitorExtTemp2";
constexpr Name kStageTemp = "groupBoxPowerStageTemperatureMonitoring";
constexpr Name kVersions = "groupBox_FirmwareAndHardwareVersions";
constexpr Name kSupplies = "groupBox_PowerSuppliesAndTemperature";
constexpr Name kError = "groupBox_ErrorStatus";
constexpr Name kErrorText = "groupBox_ErrorDescription";

constexpr FieldDeclaration kMonitor[] = {
    page(kPage, "tabControl1", "Monitor"),

    group(kOutput, kPage, "Output Stage Monitoring"),
    monitor("label_PAR_QCX_CURRENT_ACT_AVG", kOutput, "Actual Output Current [A]"),
    monitor("label_PAR_QCX_VOLTAGE_ACT_AVG", kOutput, "Actual Output Voltage [V]"),

    group(kExt1, kPage, "External Temperature Measurement 1"),
    monitor("label_PAR_EXTT_TEMPERATURE1", kExt1, "Temperature [°C]"),
    monitor("label_PAR_EXTT_R1", kExt1, "Resistance [Ω]"),
    monitor("label_PAR_EXTT_RAW_ADC1", kExt1, "Raw ADC Value"),

    hidden(group(kPhase, kPage, "Power Stage Phase Monitoring")),
    monitor("label_PhaseCurrent1", kPhase, "Phase Current A [A]"),
    monitor("label_PhaseCurrent2", kPhase, "Phase Current B [A]"),
    monitor("label_PhaseCurrent3", kPhase, "Phase Current C [A]"),
    monitor("label_PAR_DEBUG_SYMFACT_A", kPhase, "Phase Symmetrization Factor A"),
    monitor("label_PAR_DEBUG_SYMFACT_B", kPhase, "Phase Symmetrization Factor B"),
    monitor("label_PAR_DEBUG_SYMFACT_C", kPhase, "Phase Symmetrization Factor C"),

    group(kInternal, kPage, "Internal Parameters"),
    monitor("label_PAR_QCX_ENABLE_RAM_CMD", kInternal, "Volatile Output Enable"),
    monitor("label_PAR_QCX_NOM_CURRENT_RAM_VAL", kInternal, "Volatile Nominal Output Current [A]"),
    monitor("label_PAR_QCX_NOM_CURRENT_RAMP", kInternal, "Nominal Output Current (Ramp) [A]"),
    monitor("label_PAR_QCX_OUTPUT_LEVEL_MONITOR", kInternal, "Output Level [%]"),
    monitor("label_PAR_DEBUG_CALC_INPUTCURRENT", kInternal, "Calculated Input Current [A]"),
    monitor("label_PAR_DEBUG_CALC_OUTPUTCURRENT", kInternal, "Calculated Output Current [A]"),

    group(kAnalog, kPage, "Analog Interfaces"),
    monitor("label_PAR_ANALOG_IN_VOLTAGE", kAnalog, "Analog Voltage Input [V]"),
    monitor("label_PAR_PHOTODIODE_CURRENT", kAnalog, "Photodiode Input [mA]"),

    group(kExt2, kPage, "External Temperature Measurement 2"),
    monitor("label_PAR_EXTT_TEMPERATURE2", kExt2, "Temperature [°C]"),
    monitor("label_PAR_EXTT_R2", kExt2, "Resistance [Ω]"),
    monitor("label_PAR_EXTT_RAW_ADC2", kExt2, "Raw ADC Value"),

    hidden(group(kStageTemp, kPage, "Power Stage Temperature Monitoring")),
    monitor("label_MoniPowerStageTemp1", kStageTemp, "Temperature Phase A Buck [°C]"),
    monitor("label_MoniPowerStageTemp2", kStageTemp, "Temperature Phase A Boost [°C]"),
    monitor("label_MoniPowerStageTemp3", kStageTemp, "Temperature Phase B Buck [°C]"),
    monitor("label_MoniPowerStageTemp4", kStageTemp, "Temperature Phase B Boost [°C]"),
    monitor("label_MoniPowerStageTemp5", kStageTemp, "Temperature Phase C Buck [°C]"),
    monitor("label_MoniPowerStageTemp6", kStageTemp, "Temperature Phase C Boost [°C]"),

    group(kVersions, kPage, "Firmware and Hardware Versions"),
    monitor("label_Mon_PAR_DEVICE_TYPE", kVersions, "Device Type"),
    monitor("label_uc_Version", kVersions, "Firmware Version"),
    monitor("label_uc_BuildNumber", kVersions, "Firmware Build Number"),
    monitor("label_PAR_MIN_FW_VERSION_Moni", kVersions, "Min Version for Firmware Downgrade"),
    monitor("labelM_PAR_VER_HW_VERSION", kVersions, "Hardware Version"),
    monitor("labelM_PAR_VER_HW_SERNR", kVersions, "Serial Number"),

    group(kSupplies, kPage, "Power Supplies and Temperature"),
    monitor("label_PAR_MPWR", kSupplies, "Driver Input Voltage [V]"),
    monitor("label_PAR_M12V", kSupplies, "12V Internal Supply [V]"),
    monitor("label_PAR_M5V", kSupplies, "5V Internal Supply [V]"),
    monitor("label_PAR_M3V3", kSupplies, "3.3V Internal Supply [V]"),
    monitor("label_PAR_MN5V", kSupplies, "-5V Internal Supply [V]"),
    monitor("label_MoniBasePlateTemp1", kSupplies, "Device Temperature [°C]"),

    group(kError, kPage, "Error Status"),
    monitor("label_CurrentErrorNumber", kError, "Error Number"),
    monitor("label_PAR_ERROR_INSTANCE", kError, "Error Instance"),
    monitor("label_PAR_ERROR_PARAMETER", kError, "Error Parameter"),
    group(kErrorText, kError, "Error Description"),
    withFlags(display("label_ErrorDescription", kErrorText, ""), flags::MultiLine),

    declared("pictureBox1", K::Picture, kPage, ""),
};

} // namespace

std::span<const FieldDeclaration> monitorLayout() {
    return kMonitor;
}

} // namespace qcx::model::layout
