// Page "Advanced": calibration, display, temperature correction and miscellaneous settings on
// the inner pages of its own tab control. The content of the GPIO pages is in layout_gpio.cpp.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// The Advanced tab as it sits on the main tab control "tabControl1". Every inner page below is
// placed on kTabs, and kTabs in turn is placed on this page, so this page is the one root of the
// whole table.
constexpr Name kPage = "tabPage_Advanced";
// Inner tab control that holds the Advanced inner pages. Each page() entry with this parent
// becomes one of its tabs, including the GPIO page, which carries a tab control of its own.
constexpr Name kTabs = "tabControl_Expert";

// Inner page for the two external temperature inputs. Each input has an ADC calibration group and
// an NTC group, and the suffix 1 or 2 on the group constants matches the last digit of the
// parameter names in their fields.
constexpr Name kTempMeas = "tabPage_TempMeas";
// Sensor 1's groups are declared first, so they fill the left column of the inner page.
constexpr Name kAdcCal1 = "groupBox_ExtTempAdcCalibration1";
constexpr Name kNtc1 = "groupBox_ExtNtcCharacteristics1";
// columnStarts() lists this group, so it heads the right column of this inner page. Everything
// declared after it on the page follows it on the right, including sensor 2's NTC group and the
// import check box.
constexpr Name kAdcCal2 = "groupBox_ExtTempAdcCalibration2";
// The NTC groups use rows 1, 4 and 7 for whole-row captions of the upper, middle and lower point.
// Each caption is followed by a temperature row and a resistance row, so the lower point's
// resistance ends at row 9.
constexpr Name kNtc2 = "groupBox_ExtNtcCharacteristics2";

// Inner page for the device's own current and voltage calibration. It has one column, since none
// of its groups is listed in columnStarts().
constexpr Name kQcxMeas = "tabPage_QcxMeas";
constexpr Name kCurrentCal = "groupBox_CurrentCalibration";
constexpr Name kVoltageCal = "groupBox_VoltageCalibration";

// Inner page titled "Analog Interfaces". It holds only the analog output calibration group and
// that page's import check box.
constexpr Name kDac = "tab_DAC";
constexpr Name kDacCal = "groupBox_AnalogOutputDacCalibration";

constexpr Name kDisplay = "tabPage_Display";
constexpr Name kDisplayGroup = "groupBox_DisplayConfiguration";
// Caption of the copy buttons. They sit in column 2, between a display line's label in column 1
// and its entry in column 3.
constexpr Name kCopy = "→";

// Like the Display and Misc pages, this page places a reset-required note on the page itself,
// above its group.
constexpr Name kTempCorr = "tabPage_TempCorr";
// Its captions mark the source, offset and gain with an asterisk, the same mark used on the
// Display Type caption of the display group.
constexpr Name kTempCorrSettings = "groupBox_TemperatureCorrectionSettings";

constexpr Name kMisc = "tabPage_Misc";
// Flash saving and the auto-reset delay are two separate pair groups on one page, each with a
// single row.
constexpr Name kFlash = "groupBox_SaveToFlashConfiguration";
constexpr Name kAutoReset = "groupBox_ErrorStateAutoResetDelay";

// Every field names its parent (a page, tab control or group) and, inside a group, a {group, row,
// column} cell. Pages and groups come before the fields placed in them, and declaration order is
// also the reading order of each page. In the calibration groups, each row pairs the device's
// value in column 1 with the new entry in column 2. The actualNew entries in kHeadings label those
// two columns, so moving a field to another column also needs a matching heading.
constexpr FieldDeclaration kAdvanced[] = {
    page(kPage, "tabControl1", "Advanced"),
    tabs(kTabs, kPage),

    page(kTempMeas, kTabs, "External Temperature Measurement"),
    pairGroup(kAdcCal1, kTempMeas, "External Temperature ADC Calibration 1"),
    actual("label_PAR_EXTT_ADCADJ_A01", {kAdcCal1, 1, 1}, "Offset"),
    entry("textBox_PAR_EXTT_ADCADJ_A01", {kAdcCal1, 1, 2}),
    actual("label_PAR_EXTT_ADCADJ_A11", {kAdcCal1, 2, 1}, "Gain"),
    entry("textBox_PAR_EXTT_ADCADJ_A11", {kAdcCal1, 2, 2}),
    pairGroup(kNtc1, kTempMeas, "External NTC Sensor Characteristics 1"),
    note("caption_NtcUpperPoint1", wholeRow(kNtc1, 1), "Upper Point"),
    actual("label_PAR_EXTT_NTC_T31", {kNtc1, 2, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T31", {kNtc1, 2, 2}),
    actual("label_PAR_EXTT_NTC_R31", {kNtc1, 3, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R31", {kNtc1, 3, 2}),
    note("caption_NtcMiddlePoint1", wholeRow(kNtc1, 4), "Middle Point"),
    actual("label_PAR_EXTT_NTC_T21", {kNtc1, 5, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T21", {kNtc1, 5, 2}),
    actual("label_PAR_EXTT_NTC_R21", {kNtc1, 6, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R21", {kNtc1, 6, 2}),
    note("caption_NtcLowerPoint1", wholeRow(kNtc1, 7), "Lower Point"),
    actual("label_PAR_EXTT_NTC_T11", {kNtc1, 8, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T11", {kNtc1, 8, 2}),
    actual("label_PAR_EXTT_NTC_R11", {kNtc1, 9, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R11", {kNtc1, 9, 2}),
    pairGroup(kAdcCal2, kTempMeas, "External Temperature ADC Calibration 2"),
    actual("label_PAR_EXTT_ADCADJ_A02", {kAdcCal2, 1, 1}, "Offset"),
    entry("textBox_PAR_EXTT_ADCADJ_A02", {kAdcCal2, 1, 2}),
    actual("label_PAR_EXTT_ADCADJ_A12", {kAdcCal2, 2, 1}, "Gain"),
    entry("textBox_PAR_EXTT_ADCADJ_A12", {kAdcCal2, 2, 2}),
    pairGroup(kNtc2, kTempMeas, "External NTC Sensor Characteristics 2"),
    note("caption_NtcUpperPoint2", wholeRow(kNtc2, 1), "Upper Point"),
    actual("label_PAR_EXTT_NTC_T32", {kNtc2, 2, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T32", {kNtc2, 2, 2}),
    actual("label_PAR_EXTT_NTC_R32", {kNtc2, 3, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R32", {kNtc2, 3, 2}),
    note("caption_NtcMiddlePoint2", wholeRow(kNtc2, 4), "Middle Point"),
    actual("label_PAR_EXTT_NTC_T22", {kNtc2, 5, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T22", {kNtc2, 5, 2}),
    actual("label_PAR_EXTT_NTC_R22", {kNtc2, 6, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R22", {kNtc2, 6, 2}),
    note("caption_NtcLowerPoint2", wholeRow(kNtc2, 7), "Lower Point"),
    actual("label_PAR_EXTT_NTC_T12", {kNtc2, 8, 1}, "Temperature [°C]"),
    entry("textBox_PAR_EXTT_NTC_T12", {kNtc2, 8, 2}),
    actual("label_PAR_EXTT_NTC_R12", {kNtc2, 9, 1}, "Resistance [Ω]"),
    entry("textBox_PAR_EXTT_NTC_R12", {kNtc2, 9, 2}),
    check("checkBox_ImportExpertSettings_EXTT", kTempMeas, kImportOnlyWithEqualSerial, true),

    page(kQcxMeas, kTabs, "QCX Measurement"),
    pairGroup(kCurrentCal, kQcxMeas, "Current Calibration"),
    actual("label_PAR_QCX_CURRENT_CAL_A0", {kCurrentCal, 1, 1}, "Offset [A]"),
    entry("textBox_PAR_QCX_CURRENT_CAL_A0", {kCurrentCal, 1, 2}),
    actual("label_PAR_QCX_CURRENT_CAL_A1", {kCurrentCal, 2, 1}, "Gain  [A/A]"),
    entry("textBox_PAR_QCX_CURRENT_CAL_A1", {kCurrentCal, 2, 2}),
    pairGroup(kVoltageCal, kQcxMeas, "Voltage Calibration"),
    actual("label_PAR_QCX_VOLTAGE_CAL_A0", {kVoltageCal, 1, 1}, "Offset [V]"),
    entry("textBox_PAR_QCX_VOLTAGE_CAL_A0", {kVoltageCal, 1, 2}),
    actual("label_PAR_QCX_VOLTAGE_CAL_A1", {kVoltageCal, 2, 1}, "Gain [V/V]"),
    entry("textBox_PAR_QCX_VOLTAGE_CAL_A1", {kVoltageCal, 2, 2}),
    check("checkBox_ImportExpertSettings_QcxMeas", kQcxMeas, kImportOnlyWithEqualSerial, true),

    page(kDac, kTabs, "Analog Interfaces"),
    pairGroup(kDacCal, kDac, "Analog Output DAC Calibration"),
    actual("label_PAR_DAC_ADJ_A0", {kDacCal, 1, 1}, "Offset"),
    entry("textBox_PAR_DAC_ADJ_A0", {kDacCal, 1, 2}),
    actual("label_PAR_DAC_ADJ_A1", {kDacCal, 2, 1}, "Gain"),
    entry("textBox_PAR_DAC_ADJ_A1", {kDacCal, 2, 2}),
    check("checkBox_ImportExpertSettings_AIO", kDac, kImportOnlyWithEqualSerial, true),

    // Never shown, but its fields are bound: reads and writes include them.
    page(kDisplay, kTabs, "Display"),
    note("caption_Display_ResetRequired", kDisplay, kResetRequired),
    pairGroup(kDisplayGroup, kDisplay, "Display Configuration"),
    actual("label_PAR_DISP_TYPE", {kDisplayGroup, 1, 1}, "Display Type*"),
    choice("comboBox_PAR_DISP_TYPE", {kDisplayGroup, 1, 2}, choices::kDisplayType),
    note("caption_DisplayLine1", wholeRow(kDisplayGroup, 2),
         "Line 1: Display Format Argument String", flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT1", {kDisplayGroup, 4, 1}, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT1", {kDisplayGroup, 4, 2}, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT1", {kDisplayGroup, 4, 3}),
    actual("label_PAR_DISP_ALT_TEXT1", {kDisplayGroup, 5, 1}, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT1", {kDisplayGroup, 5, 2}, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT1", {kDisplayGroup, 5, 3}),
    actual("label_PAR_DISP_STARTUP_TEXT1", {kDisplayGroup, 6, 1}, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT1", {kDisplayGroup, 6, 2}, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT1", {kDisplayGroup, 6, 3}),
    actual("label_PAR_DISP_ALT_MODE1", {kDisplayGroup, 7, 1}, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE1", {kDisplayGroup, 7, 3}, choices::kDisplayAltMode),
    note("caption_DisplayLine2", wholeRow(kDisplayGroup, 8),
         "Line 2: Display Format Argument String", flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT2", {kDisplayGroup, 10, 1}, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT2", {kDisplayGroup, 10, 2}, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT2", {kDisplayGroup, 10, 3}),
    actual("label_PAR_DISP_ALT_TEXT2", {kDisplayGroup, 11, 1}, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT2", {kDisplayGroup, 11, 2}, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT2", {kDisplayGroup, 11, 3}),
    actual("label_PAR_DISP_STARTUP_TEXT2", {kDisplayGroup, 12, 1}, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT2", {kDisplayGroup, 12, 2}, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT2", {kDisplayGroup, 12, 3}),
    actual("label_PAR_DISP_ALT_MODE2", {kDisplayGroup, 13, 1}, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE2", {kDisplayGroup, 13, 3}, choices::kDisplayAltMode),
    note("caption_DisplayLine3", wholeRow(kDisplayGroup, 14),
         "Line 3: Display Format Argument String", flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT3", {kDisplayGroup, 16, 1}, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT3", {kDisplayGroup, 16, 2}, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT3", {kDisplayGroup, 16, 3}),
    actual("label_PAR_DISP_ALT_TEXT3", {kDisplayGroup, 17, 1}, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT3", {kDisplayGroup, 17, 2}, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT3", {kDisplayGroup, 17, 3}),
    actual("label_PAR_DISP_STARTUP_TEXT3", {kDisplayGroup, 18, 1}, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT3", {kDisplayGroup, 18, 2}, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT3", {kDisplayGroup, 18, 3}),
    actual("label_PAR_DISP_ALT_MODE3", {kDisplayGroup, 19, 1}, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE3", {kDisplayGroup, 19, 3}, choices::kDisplayAltMode),
    note("caption_DisplayLine4", wholeRow(kDisplayGroup, 20),
         "Line 4: Display Format Argument String", flags::ActualNewColumns),
    actual("label_PAR_DISP_DEF_TEXT4", {kDisplayGroup, 22, 1}, "Default Text"),
    button("button_COPY_DISP_DEF_TEXT4", {kDisplayGroup, 22, 2}, kCopy),
    entry("textBox_PAR_DISP_DEF_TEXT4", {kDisplayGroup, 22, 3}),
    actual("label_PAR_DISP_ALT_TEXT4", {kDisplayGroup, 23, 1}, "Alternative Text"),
    button("button_COPY_DISP_ALT_TEXT4", {kDisplayGroup, 23, 2}, kCopy),
    entry("textBox_PAR_DISP_ALT_TEXT4", {kDisplayGroup, 23, 3}),
    actual("label_PAR_DISP_STARTUP_TEXT4", {kDisplayGroup, 24, 1}, "Startup Text"),
    button("button_COPY_DISP_STARTUP_TEXT4", {kDisplayGroup, 24, 2}, kCopy),
    entry("textBox_PAR_DISP_STARTUP_TEXT4", {kDisplayGroup, 24, 3}),
    actual("label_PAR_DISP_ALT_MODE4", {kDisplayGroup, 25, 1}, "Alternative Mode"),
    choice("comboBox_PAR_DISP_ALT_MODE4", {kDisplayGroup, 25, 3}, choices::kDisplayAltMode),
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
    actual("label_PAR_QCX_T_CORR_SOURCE", {kTempCorrSettings, 1, 1}, "Source*"),
    choice("comboBox_PAR_QCX_T_CORR_SOURCE", {kTempCorrSettings, 1, 2}, choices::kTempCorrSource),
    actual("label_PAR_QCX_T_CORR_OFFSET", {kTempCorrSettings, 2, 1}, "Offset* [°C]"),
    entry("textBox_PAR_QCX_T_CORR_OFFSET", {kTempCorrSettings, 2, 2}),
    actual("label_PAR_QCX_T_CORR_GAIN", {kTempCorrSettings, 3, 1}, "Gain* [A/°C]"),
    entry("textBox_PAR_QCX_T_CORR_GAIN", {kTempCorrSettings, 3, 2}),

    page(kMisc, kTabs, "Misc"),
    note("caption_Misc_ResetRequired", kMisc, kResetRequired),
    pairGroup(kFlash, kMisc, "Parameter System Save to Flash Configuration"),
    actual("label_PAR_FLASH_SAVE_OFF", {kFlash, 1, 1}, "Save Data to Flash"),
    choice("comboBox_PAR_FLASH_SAVE_OFF", {kFlash, 1, 2}, choices::kFlashSave),
    pairGroup(kAutoReset, kMisc, "Error State Auto Reset Delay"),
    actual("label_PAR_AUTORESET_TIME", {kAutoReset, 1, 1}, "Delay until Reset [s]"),
    entry("textBox_PAR_AUTORESET_TIME", {kAutoReset, 1, 2}),
};

// One heading entry per pair group, in the order the groups are declared. kDisplayGroup has four
// more explicit rows, 3, 9, 15 and 21, each just under one line's caption. They put "Actual" over
// column 1 and "New" over column 3 instead of column 2, so the copy buttons in column 2 stand
// between the two headed columns. A new display line would need its own entry at row 6n-3.
constexpr ColumnHeadings kHeadings[] = {
    actualNew(kAdcCal1),
    actualNew(kNtc1),
    actualNew(kAdcCal2),
    actualNew(kNtc2),
    actualNew(kCurrentCal),
    actualNew(kVoltageCal),
    actualNew(kDacCal),
    // Each display line's rows have the copy buttons between their two columns.
    actualNew(kDisplayGroup),
    {kDisplayGroup, 3, 1, 3},
    {kDisplayGroup, 9, 1, 3},
    {kDisplayGroup, 15, 1, 3},
    {kDisplayGroup, 21, 1, 3},
    actualNew(kTempCorrSettings),
    actualNew(kFlash),
    actualNew(kAutoReset),
};

} // namespace

// Returns the field table and its headings together as one part. Both arrays are constexpr at
// namespace scope and last for the whole run, so whatever LayoutPart keeps of them stays valid
// after the call.
LayoutPart advancedLayout() {
    return {kAdvanced, kHeadings};
}

} // namespace qcx::model::layout
