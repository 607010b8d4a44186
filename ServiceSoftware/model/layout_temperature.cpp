// Pages "External Temperature" (sensor 1 left, sensor 2 right) and "Analog Interfaces".

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// Lays out two tab pages as one constant table that temperatureLayout() returns with its group
// headings. External Temperature holds two sets of four groups that differ only in the suffix 1 or
// 2 of their names. In each set, three paired groups have an actual() label and an entry or choice
// per row, and the measurement limits group is a plain group of monitor labels. Analog Interfaces
// adds a reset note and one paired group for the analog output. Each sensor's set is written out
// in full, so a change to one set's rows does not reach the other.
constexpr Name kPage = "tabPage_TemperatureExt";
constexpr Name kSettings1 = "groupBox_ExtTempSettings1";
constexpr Name kErrLimits1 = "groupBox_ExtTempErrorLimits1";
constexpr Name kErrEnable1 = "groupBox_ExtTempErrorsEnable1";
// A plain group: its monitor rows start at row 0 since no headings row sits above them, and they
// have no column for a new value.
constexpr Name kMeasLimits1 = "groupBox_ExtTempMeasurementLimits1";
constexpr Name kSettings2 = "groupBox_ExtTempSettings2";
constexpr Name kErrLimits2 = "groupBox_ExtTempErrorLimits2";
constexpr Name kErrEnable2 = "groupBox_ExtTempErrorsEnable2";
constexpr Name kMeasLimits2 = "groupBox_ExtTempMeasurementLimits2";

constexpr Name kAnalogPage = "tabPage_Analog";
// Its "Signal Source*" row ends in "*", matching the reset note placed on the analog page.
constexpr Name kAnalogOut = "groupBox_AnalogOutput";

// All four errors-enable choices share choices::kExtTempErrorsEnable and start on index 0, so both
// sensors offer the same list. Paired rows run from 1 because actualNew in kHeadings takes row 0;
// for example, the upper and lower error thresholds sit in rows 1 and 2 of each error limits
// group.
constexpr FieldDeclaration kTemperature[] = {
    page(kPage, "tabControl1", "External Temperature"),

    pairGroup(kSettings1, kPage, "External Temperature Measurement Settings 1"),
    actual("label_PAR_EXTT_TADJ_A01", {kSettings1, 1, 1}, "Temperature Offset [°C]"),
    entry("textBox_PAR_EXTT_TADJ_A01", {kSettings1, 1, 2}),
    actual("label_PAR_EXTT_TADJ_A11", {kSettings1, 2, 1}, "Temperature Gain [°C/°C]"),
    entry("textBox_PAR_EXTT_TADJ_A11", {kSettings1, 2, 2}),
    pairGroup(kErrLimits1, kPage, "External Temperature Error Limits 1"),
    actual("label_PAR_EXTT_TEMP_OVER1", {kErrLimits1, 1, 1}, "Upper Error Threshold [°C]"),
    entry("textBox_PAR_EXTT_TEMP_OVER1", {kErrLimits1, 1, 2}),
    actual("label_PAR_EXTT_TEMP_UNDER1", {kErrLimits1, 2, 1}, "Lower Error Threshold [°C]"),
    entry("textBox_PAR_EXTT_TEMP_UNDER1", {kErrLimits1, 2, 2}),
    pairGroup(kErrEnable1, kPage, "External Temperature Errors Enable 1"),
    actual("label_PAR_EXTT_ADC_OBSERVE1", {kErrEnable1, 1, 1}, "ADC Limit Errors"),
    choice("comboBox_PAR_EXTT_ADC_OBSERVE1", {kErrEnable1, 1, 2}, choices::kExtTempErrorsEnable),
    actual("label_PAR_EXTT_TEMP_OBSERVE1", {kErrEnable1, 2, 1}, "Temperature Limit Errors"),
    choice("comboBox_PAR_EXTT_TEMP_OBSERVE1", {kErrEnable1, 2, 2}, choices::kExtTempErrorsEnable),
    group(kMeasLimits1, kPage, "External Temperature Measurement Limits 1"),
    monitor("label_PAR_EXTT_MIN_R1", {kMeasLimits1, 0, 1}, "Lowest Resistance [Ω]"),
    monitor("label_PAR_EXTT_MAX_R1", {kMeasLimits1, 1, 1}, "Highest Resistance [Ω]"),
    monitor("label_PAR_EXTT_MIN_T1", {kMeasLimits1, 2, 1}, "Temperature at Lowest Resistance [°C]"),
    monitor("label_PAR_EXTT_MAX_T1", {kMeasLimits1, 3, 1},
            "Temperature at Highest Resistance [°C]"),

    pairGroup(kSettings2, kPage, "External Temperature Measurement Settings 2"),
    actual("label_PAR_EXTT_TADJ_A02", {kSettings2, 1, 1}, "Temperature Offset [°C]"),
    entry("textBox_PAR_EXTT_TADJ_A02", {kSettings2, 1, 2}),
    actual("label_PAR_EXTT_TADJ_A12", {kSettings2, 2, 1}, "Temperature Gain [°C/°C]"),
    entry("textBox_PAR_EXTT_TADJ_A12", {kSettings2, 2, 2}),
    pairGroup(kErrLimits2, kPage, "External Temperature Error Limits 2"),
    actual("label_PAR_EXTT_TEMP_OVER2", {kErrLimits2, 1, 1}, "Upper Error Threshold [°C]"),
    entry("textBox_PAR_EXTT_TEMP_OVER2", {kErrLimits2, 1, 2}),
    actual("label_PAR_EXTT_TEMP_UNDER2", {kErrLimits2, 2, 1}, "Lower Error Threshold [°C]"),
    entry("textBox_PAR_EXTT_TEMP_UNDER2", {kErrLimits2, 2, 2}),
    pairGroup(kErrEnable2, kPage, "External Temperature Errors Enable 2"),
    actual("label_PAR_EXTT_ADC_OBSERVE2", {kErrEnable2, 1, 1}, "ADC Limit Errors"),
    choice("comboBox_PAR_EXTT_ADC_OBSERVE2", {kErrEnable2, 1, 2}, choices::kExtTempErrorsEnable),
    actual("label_PAR_EXTT_TEMP_OBSERVE2", {kErrEnable2, 2, 1}, "Temperature Limit Errors"),
    choice("comboBox_PAR_EXTT_TEMP_OBSERVE2", {kErrEnable2, 2, 2}, choices::kExtTempErrorsEnable),
    group(kMeasLimits2, kPage, "External Temperature Measurement Limits 2"),
    monitor("label_PAR_EXTT_MIN_R2", {kMeasLimits2, 0, 1}, "Lowest Resistance [Ω]"),
    monitor("label_PAR_EXTT_MAX_R2", {kMeasLimits2, 1, 1}, "Highest Resistance [Ω]"),
    monitor("label_PAR_EXTT_MIN_T2", {kMeasLimits2, 2, 1}, "Temperature at Lowest Resistance [°C]"),
    monitor("label_PAR_EXTT_MAX_T2", {kMeasLimits2, 3, 1},
            "Temperature at Highest Resistance [°C]"),

    page(kAnalogPage, "tabControl1", "Analog Interfaces"),
    note("caption_Analog_ResetRequired", kAnalogPage, kResetRequired),
    pairGroup(kAnalogOut, kAnalogPage, "Analog Output"),
    actual("label_PAR_DAC_OUT_SOURCE", {kAnalogOut, 1, 1}, "Signal Source*"),
    choice("comboBox_PAR_DAC_OUT_SOURCE", {kAnalogOut, 1, 2}, choices::kAnalogOutSource),
    actual("label_PAR_DAC_OUTPUT_VALUE", {kAnalogOut, 2, 1}, "Set Value [V]"),
    entry("textBox_PAR_DAC_OUTPUT_VALUE", {kAnalogOut, 2, 2}),
    actual("label_PAR_DAC_OUTPUT_GAIN", {kAnalogOut, 3, 1}, "Sync Scaling [V/A]"),
    entry("textBox_PAR_DAC_OUTPUT_GAIN", {kAnalogOut, 3, 2}),
};

// Seven paired groups get headings; both measurement limits groups are left out, in line with
// their use of group() rather than pairGroup().
constexpr ColumnHeadings kHeadings[] = {
    actualNew(kSettings1),  actualNew(kErrLimits1), actualNew(kErrEnable1), actualNew(kSettings2),
    actualNew(kErrLimits2), actualNew(kErrEnable2), actualNew(kAnalogOut),
};

} // namespace

// The returned spans view the static arrays above and remain valid after the call.
LayoutPart temperatureLayout() {
    return {kTemperature, kHeadings};
}

} // namespace qcx::model::layout
