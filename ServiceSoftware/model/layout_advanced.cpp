// Page "Advanced": calibration, display, temperature correction and miscellaneous settings on
// the inner pages of its own tab control. The content of the GPIO pages is in layout_gpio.cpp.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

constexpr Name kPage = "tabPage_Advanced";
constexpr Name kTabs = "tabControl_Expert";

constexpr Name kTempMeas = "tabPage_TempMeas";
constexpr Name kAdcCal1 = "groupBox_ExtTempAdcCalibration1";
constexpr Name kNtc1 = "groupBox_ExtNtcCharacteristics1";
constexpr Name kAdcCal2 = "groupBox_ExtTempAdcCalibration2";
constexpr Name kNtc2 = "groupBox_ExtNtcCharacteristics2";

constexpr Name kQcxMeas = "tabPage_QcxMeas";
constexpr Name kCurrentCal = "groupBox_CurrentCalibration";
constexpr Name kVoltageCal = "groupBox_VoltageCalibration";

constexpr Name kDac = "tab_DAC";
constexpr Name kDacCal = "groupBox_AnalogOutputDacCalibration";

constexpr Name kDisplay = "tabPage_Display";
constexpr Name kDisplayGroup = "groupBox_DisplayConfiguration";
constexpr Name kCopy = "→";

constexpr Name kTempCorr = "tabPage_TempCorr";
constexpr Name kTempCorrSettings = "groupBox_TemperatureCorrectionSettings";

constexpr Name kMisc = "tabPage_Misc";
constexpr Name kFlash = "groupBox_SaveToFlashConfiguration";
constexpr Name kAutoReset = "groupBox_ErrorStateAutoResetDelay";

constexpr FieldDeclaration kAdvanced[] = {
    page(kPage, "tabControl1", "Advanced"),
    tabs(kTabs, kPage),

    page(kTempMeas, kTabs, "External Temperature Measurement"),
    pairGroup(kAdcCal1, kTempMeas, "External Temperature ADC Calibration 1"),
    actual("label_PAR_EXTT_ADCADJ_A01", kAdcCal1, "Offset"),
    entry("textBox_PAR_EXTT_ADCADJ_A01", kAdcCal1),
    actual("label_PAR_EXTT_ADCADJ_A11", kAdcCal1, "Gain"),
    entry("textBox_PAR_EXTT_ADCADJ_A11", kAdcCal1),
    pairGroup(kNtc1, kTempMeas, "External NTC Sensor Characteristics 1"),
    note("caption_NtcUpperPoint1", kNtc1, "Upper Point"),
    actual("label_PAR_EXTT_NTC_T31", kNtc1, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T31", kNtc1),
    actual("label_PAR_EXTT_NTC_R31", kNtc1, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R31", kNtc1),
    note("caption_NtcMiddlePoint1", kNtc1, "Middle Point"),
    actual("label_PAR_EXTT_NTC_T21", kNtc1, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T21", kNtc1),
    actual("label_PAR_EXTT_NTC_R21", kNtc1, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R21", kNtc1),
    note("caption_NtcLowerPoint1", kNtc1, "Lower Point"),
    actual("label_PAR_EXTT_NTC_T11", kNtc1, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T11", kNtc1),
    actual("label_PAR_EXTT_NTC_R11", kNtc1, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R11", kNtc1),
    pairGroup(kAdcCal2, kTempMeas, "External Temperature ADC Calibration 2"),
    actual("label_PAR_EXTT_ADCADJ_A02", kAdcCal2, "Offset"),
    entry("textBox_PAR_EXTT_ADCADJ_A02", kAdcCal2),
    actual("label_PAR_EXTT_ADCADJ_A12", kAdcCal2, "Gain"),
    entry("textBox_PAR_EXTT_ADCADJ_A12", kAdcCal2),
    pairGroup(kNtc2, kTempMeas, "External NTC Sensor Characteristics 2"),
    note("caption_NtcUpperPoint2", kNtc2, "Upper Point"),
    actual("label_PAR_EXTT_NTC_T32", kNtc2, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T32", kNtc2),
    actual("label_PAR_EXTT_NTC_R32", kNtc2, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R32", kNtc2),
    note("caption_NtcMiddlePoint2", kNtc2, "Middle Point"),
    actual("label_PAR_EXTT_NTC_T22", kNtc2, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T22", kNtc2),
    actual("label_PAR_EXTT_NTC_R22", kNtc2, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R22", kNtc2),
    note("caption_NtcLowerPoint2", kNtc2, "Lower Point"),
    actual("label_PAR_EXTT_NTC_T12", kNtc2, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T12", kNtc2),
    actual("label_PAR_EXTT_NTC_R12", kNtc2, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R12", kNtc2),
    check("checkBox_ImportExpertSettings_EXTT", kTempMeas, kImportOnlyWithEqualSerial, true),

    page(kQcxMeas, kTabs, "QCX Measurement"),
    pairGroup(kCurrentCal, kQcxMeas, "Current Calibration"),
    actual("label_PAR_QCX_CURRENT_CAL_A0", kCurrentCal, "Offset [A]"),
    entry("textBox_PAR_QCX_CURRENT_CAL_A0", kCurrentCal),
    actual("label_PAR_QCX_CURRENT_CAL_A1", kCurrentCal, "Gain  [A/A]"),
    entry("textBox_PAR_QCX_CURRENT_CAL_A1", kCurrentCal),
    pairGroup(kVoltageCal, kQcxMeas, "Voltage Calibration"),
    actual("label_PAR_QCX_VOLTAGE_CAL_A0", kVoltageCal, "Offset [V]"),
    entry("textBox_PAR_QCX_VOLTAGE_CAL_A0", kVoltageCal),
    actual("label_PAR_QCX_VOLTAGE_CAL_A1", kVoltageCal, "Gain [V/V]"),
    entry("textBox_PAR_QCX_VOLTAGE_CAL_A1", kVoltageCal),
    check("checkBox_ImportExpertSettings_QcxMeas", kQcxMeas, kImportOnlyWithEqualSerial, true),

    page(kDac, kTabs, "Analog Interfaces"),
    pairGroup(kDacCal, kDac, "Analog Output DAC Calibration"),
    actual("label_PAR_DAC_ADJ_A0", kDacCal, "Offset"),
    entry("textBox_PAR_DAC_ADJ_A0", kDacCal),
    actual("label_PAR_DAC_ADJ_A1", kDacCal, "Gain"),
    entry("textBox_PAR_DAC_ADJ_A1", kDacCal),
    check("checkBox_ImportExpertSettings_AIO", kDac, kImportOnlyWithEqualSerial, true),

    // Never shown, but its fields are bound: reads and writes include them.
    page(kDisplay, kTabs, "Display"),
    note("caption_Display_ResetRequired", kDisplay, kResetRequired),
    pairGroup(kDisplayGroup, kDisplay, "Display Configuration"),
    actual("label_PAR_DISP_TYPE", kDisplayGroup, "Display Type*"),
    choice("comboBox_PAR_DISP_TYPE", kDisplayGroup, choices::kDisplayType),
    note("caption_DisplayLine1", kDisplayGroup, "Line 1: Display Format Argument String",
         flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT1", kDisplayGroup, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT1", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT1", kDisplayGroup),
    actual("label_PAR_DISP_ALT_TEXT1", kDisplayGroup, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT1", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT1", kDisplayGroup),
    actual("label_PAR_DISP_STARTUP_TEXT1", kDisplayGroup, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT1", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT1", kDisplayGroup),
    actual("label_PAR_DISP_ALT_MODE1", kDisplayGroup, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE1", kDisplayGroup, choices::kDisplayAltMode),
    note("caption_DisplayLine2", kDisplayGroup, "Line 2: Display Format Argument String",
         flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT2", kDisplayGroup, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT2", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT2", kDisplayGroup),
    actual("label_PAR_DISP_ALT_TEXT2", kDisplayGroup, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT2", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT2", kDisplayGroup),
    actual("label_PAR_DISP_STARTUP_TEXT2", kDisplayGroup, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT2", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT2", kDisplayGroup),
    actual("label_PAR_DISP_ALT_MODE2", kDisplayGroup, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE2", kDisplayGroup, choices::kDisplayAltMode),
    note("caption_DisplayLine3", kDisplayGroup, "Line 3: Display Format Argument String",
         flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT3", kDisplayGroup, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT3", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT3", kDisplayGroup),
    actual("label_PAR_DISP_ALT_TEXT3", kDisplayGroup, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT3", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT3", kDisplayGroup),
    actual("label_PAR_DISP_STARTUP_TEXT3", kDisplayGroup, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT3", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT3", kDisplayGroup),
    actual("label_PAR_DISP_ALT_MODE3", kDisplayGroup, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE3", kDisplayGroup, choices::kDisplayAltMode),
    note("caption_DisplayLine4", kDisplayGroup, "Line 4: Display Format Argument String",
         flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT4", kDisplayGroup, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT4", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT4", kDisplayGroup),
    actual("label_PAR_DISP_ALT_TEXT4", kDisplayGroup, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT4", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT4", kDisplayGroup),
    actual("label_PAR_DISP_STARTUP_TEXT4", kDisplayGroup, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT4", kDisplayGroup, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT4", kDisplayGroup),
    actual("label_PAR_DISP_ALT_MODE4", kDisplayGroup, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE4", kDisplayGroup, choices::kDisplayAltMode),
    declared("linkLabel_DisplayShowInstructions", K::LinkLabel, kDisplay,
             "Show Display Format String Instructions"),

    // Content in layout_gpio.cpp; "GPIO Detail" stays empty and is never shown.
    page("tabPage_GPIO", kTabs, "GPIO"),
    tabs("tabControl_GPIO", "tabPage_GPIO"),
    page("tabPage_GPIOGeneral", "tabControl_GPIO", "GPIO General"),
    page("tabPage_GPIODetail", "tabControl_GPIO", "GPIO Detail"),

    page(kTempCorr, kTabs, "Temperature Correction"),
    note("caption_TempCorr_ResetRequired", kTempCorr, kResetRequired),
    pairGroup(kTempCorrSettings, kTempCorr, "Temperature Correction Settings"),
    actual("label_PAR_QCX_T_CORR_SOURCE", kTempCorrSettings, "Source*"),
    choice("comboBox_PAR_QCX_T_CORR_SOURCE", kTempCorrSettings, choices::kTempCorrSource),
    actual("label_PAR_QCX_T_CORR_OFFSET", kTempCorrSettings, "Offset* [°C]"),
    entry("textBox_PAR_QCX_T_CORR_OFFSET", kTempCorrSettings),
    actual("label_PAR_QCX_T_CORR_GAIN", kTempCorrSettings, "Gain* [A/°C]"),
    entry("textBox_PAR_QCX_T_CORR_GAIN", kTempCorrSettings),

    page(kMisc, kTabs, "Misc"),
    note("caption_Misc_ResetRequired", kMisc, kResetRequired),
    pairGroup(kFlash, kMisc, "Parameter System Save to Flash Configuration"),
    actual("label_PAR_FLASH_SAVE_OFF", kFlash, "Save Data to Flash"),
    choice("comboBox_PAR_FLASH_SAVE_OFF", kFlash, choices::kFlashSave),
    pairGroup(kAutoReset, kMisc, "Error State Auto Reset Delay"),
    actual("label_PAR_AUTORESET_TIME", kAutoReset, "Delay until Reset [s]"),
    entry("textBox_PAR_AUTORESET_TIME", kAutoReset),
};

} // namespace

std::span<const FieldDeclaration> advancedLayout() {
    return kAdvanced;
}

} // namespace qcx::model::layout
