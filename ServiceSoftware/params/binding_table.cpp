/*
 * Holds the binding table of 183 rows, each pairing a device parameter (instance and id) with the
 * display field that shows it and, where the operator may change it, an entry or choice field.
 * Each row also carries the factor and the decimals or choice offset that the row operations use.
 * The rows are in pass order: 171 number and choice rows, then 12 text rows, which
 * bindingNumberAndChoiceRows and bindingTextRows split by count alone. Alongside sit the
 * calibration groups, which are index ranges an import can leave out, and the accessible names
 * that give some display fields a readable column in the monitor log.
 */
#include "params/binding_table.h"

namespace qcx::params {

namespace {

using K = RowKind;

// Number row: kind, instance, id, display, entry (none: {}), factor, decimals.
// Choice row: kind, instance, id, display, choice field, 0, offset of the first real item.
// Text row: kind, line, 16-bit id, display, entry.
constexpr BindingRow kRows[] = {
    {K::Number, 1, 0x010100F0, "label_PAR_QCX_CURRENT_ACT_AVG", {}, 1.0, 2},        // 1
    {K::Number, 1, 0x010100F1, "label_PAR_QCX_VOLTAGE_ACT_AVG", {}, 1.0, 2},        // 2
    {K::Number, 1, 0x01020027, "label_PAR_EXTT_RAW_ADC1", {}, 1.0, 0},              // 3
    {K::Number, 1, 0x01020042, "label_PAR_EXTT_R1", {}, 1.0, 0},                    // 4
    {K::Number, 1, 0x0102005A, "label_PAR_EXTT_TEMPERATURE1", {}, 1.0, 3},          // 5
    {K::Number, 2, 0x01020027, "label_PAR_EXTT_RAW_ADC2", {}, 1.0, 0},              // 6
    {K::Number, 2, 0x01020042, "label_PAR_EXTT_R2", {}, 1.0, 0},                    // 7
    {K::Number, 2, 0x0102005A, "label_PAR_EXTT_TEMPERATURE2", {}, 1.0, 3},          // 8
    {K::Number, 1, 0x010100F2, "label_PAR_QCX_ENABLE_RAM_CMD", {}, 1.0, 0},         // 9
    {K::Number, 1, 0x010100F3, "label_PAR_QCX_NOM_CURRENT_RAM_VAL", {}, 1.0, 2},    // 10
    {K::Number, 1, 0x010100F4, "label_PAR_QCX_NOM_CURRENT_RAMP", {}, 1.0, 2},       // 11
    {K::Number, 1, 0x010100F5, "label_PAR_QCX_OUTPUT_LEVEL_MONITOR", {}, 100.0, 3}, // 12
    {K::Number, 1, 0x02010002, "label_Mon_PAR_DEVICE_TYPE", {}, 1.0, 0},            // 13
    {K::Number, 1, 0x01010023, "label_uc_Version", {}, 0.01, 2},                    // 14
    {K::Number, 1, 0x02010005, "label_PAR_MIN_FW_VERSION_Moni", {}, 0.01, 2},       // 15
    {K::Number, 1, 0x01010024, "label_uc_BuildNumber", {}, 1.0, 0},                 // 16
    {K::Number, 1, 0x02010000, "labelM_PAR_VER_HW_VERSION", {}, 0.01, 2},           // 17
    {K::Number, 1, 0x02010001, "labelM_PAR_VER_HW_SERNR", {}, 1.0, 0},              // 18
    {K::Number, 1, 0x01010001, "label_PAR_MPWR", {}, 1.0, 2},                       // 19
    {K::Number, 1, 0x01010002, "label_PAR_M12V", {}, 1.0, 2},                       // 20
    {K::Number, 1, 0x01010003, "label_PAR_M5V", {}, 1.0, 2},                        // 21
    {K::Number, 1, 0x01010004, "label_PAR_M3V3", {}, 1.0, 2},                       // 22
    {K::Number, 1, 0x01010005, "label_PAR_MN5V", {}, 1.0, 2},                       // 23
    {K::Number, 1, 0x01010012, "label_MoniBasePlateTemp1", {}, 1.0, 1},             // 24
    {K::Number, 1, 0x0106000C, "label_MoniPowerStageTemp1", {}, 1.0, 1},            // 25
    {K::Number, 2, 0x0106000C, "label_MoniPowerStageTemp2", {}, 1.0, 1},            // 26
    {K::Number, 3, 0x0106000C, "label_MoniPowerStageTemp3", {}, 1.0, 1},            // 27
    {K::Number, 4, 0x0106000C, "label_MoniPowerStageTemp4", {}, 1.0, 1},            // 28
    {K::Number, 5, 0x0106000C, "label_MoniPowerStageTemp5", {}, 1.0, 1},            // 29
    {K::Number, 6, 0x0106000C, "label_MoniPowerStageTemp6", {}, 1.0, 1},            // 30
    {K::Number, 1, 0x010300ED, "label_PhaseCurrent1", {}, 1.0, 2},                  // 31
    {K::Number, 2, 0x010300ED, "label_PhaseCurrent2", {}, 1.0, 2},                  // 32
    {K::Number, 3, 0x010300ED, "label_PhaseCurrent3", {}, 1.0, 2},                  // 33
    {K::Number, 1, 0x01010020, "label_CurrentErrorNumber", {}, 1.0, 0},             // 34
    {K::Number, 1, 0x01010025, "label_PAR_ERROR_INSTANCE", {}, 1.0, 0},             // 35
    {K::Number, 1, 0x01010026, "label_PAR_ERROR_PARAMETER", {}, 1.0, 0},            // 36
    {K::Number, 1, 0x01010031, "label_PAR_SYSTICK_MAX_CYCLE", {}, 1.0, 0},          // 37
    {K::Number, 1, 0x01010032, "label_PAR_SYSTICK_AVG_CYCLE", {}, 1.0, 0},          // 38
    {K::Number, 1, 0x010100F6, "label_PAR_QCX_CURRENT_NOISE", {}, 1.0, 3},          // 39
    {K::Number, 1, 0x01030013, "label_PAR_DEBUG_SYMFACT_A", {}, 1.0, 5},            // 40
    {K::Number, 2, 0x01030013, "label_PAR_DEBUG_SYMFACT_B", {}, 1.0, 5},            // 41
    {K::Number, 3, 0x01030013, "label_PAR_DEBUG_SYMFACT_C", {}, 1.0, 5},            // 42
    {K::Number, 1, 0x01010016, "label_PAR_DEBUG_CALC_INPUTCURRENT", {}, 1.0, 2},    // 43
    {K::Number, 1, 0x01010017, "label_PAR_DEBUG_CALC_OUTPUTCURRENT", {}, 1.0, 2},   // 44
    {K::Choice, 1, 0x00010106, "label_PAR_QCX_ENABLE_SOURCE", "comboBox_PAR_QCX_ENABLE_SOURCE", 0.0,
     0}, // 45
    {K::Choice, 1, 0x0001010A, "label_PAR_QCX_NOM_CURRENT_SOURCE",
     "comboBox_PAR_QCX_NOM_CURRENT_SOURCE", 0.0, 0}, // 46
    {K::Number, 1, 0x0001010B, "label_PAR_QCX_NOM_CURRENT_FLASH_VAL",
     "textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL", 1.0, -1},                                      // 47
    {K::Number, 1, 0x00010107, "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", 100.0, -1}, // 48
    {K::Number, 1, 0x00010108, "label_PAR_QCX_PID_TI", "textBox_PAR_QCX_PID_TI", 1.0, -1},   // 49
    {K::Number, 1, 0x00010109, "label_PAR_QCX_PID_TD", "textBox_PAR_QCX_PID_TD", 1.0, -1},   // 50
    {K::Number, 1, 0x0001010C, "label_PAR_QCX_NOM_SLOPE_LIMIT", "textBox_PAR_QCX_NOM_SLOPE_LIMIT",
     1.0, -1}, // 51
    {K::Number, 1, 0x00010102, "label_PAR_QCX_CURRENT_LIMIT_MAX",
     "textBox_PAR_QCX_CURRENT_LIMIT_MAX", 1.0, -1}, // 52
    {K::Number, 1, 0x00010103, "label_PAR_QCX_CURRENT_LIMIT_MIN",
     "textBox_PAR_QCX_CURRENT_LIMIT_MIN", 1.0, -1}, // 53
    {K::Number, 1, 0x00010104, "label_PAR_QCX_CURRENT_ERROR_THRESH",
     "textBox_PAR_QCX_CURRENT_ERROR_THRESH", 1.0, -1}, // 54
    {K::Number, 1, 0x00010105, "label_PAR_QCX_VOLTAGE_ERROR_THRESH",
     "textBox_PAR_QCX_VOLTAGE_ERROR_THRESH", 1.0, -1}, // 55
    {K::Number, 1, 0x000300C0, "label_PAR_UART_BAUDRATE1", "textBox_PAR_UART_BAUDRATE1", 1.0,
     0}, // 56
    {K::Number, 2, 0x000300C0, "label_RS485_CH1_BaudRate", "textBox_RS485_CH1_BaudRate", 1.0,
     0}, // 57
    {K::Number, 2, 0x000300C3, "label_PAR_RS485_1_RPL_DELAY", "textBox_PAR_RS485_1_RPL_DELAY", 1.0,
     0}, // 58
    {K::Number, 3, 0x000300C0, "label_PAR_UART_BAUDRATE3", "textBox_PAR_UART_BAUDRATE3", 1.0,
     0},                                                                                    // 59
    {K::Number, 3, 0x000300C3, "label_PAR_UART_DELAY3", "textBox_PAR_UART_DELAY3", 1.0, 0}, // 60
    {K::Number, 1, 0x000100AE, "label_PAR_CONECT_WATCH_DOG", "textBox_PAR_CONECT_WATCH_DOG", 0.1,
     -1}, // 61
    {K::Number, 1, 0x0001010D, "label_PAR_QCX_DIODE_COMPFACT", "textBox_PAR_QCX_DIODE_COMPFACT",
     1.0, -1}, // 62
    {K::Number, 1, 0x0001010E, "label_PAR_QCX_DIODE_IMAX", "textBox_PAR_QCX_DIODE_IMAX", 1.0,
     -1}, // 63
    {K::Number, 1, 0x00020048, "label_PAR_EXTT_TADJ_A01", "textBox_PAR_EXTT_TADJ_A01", 1.0,
     -1}, // 64
    {K::Number, 1, 0x0002004A, "label_PAR_EXTT_TADJ_A11", "textBox_PAR_EXTT_TADJ_A11", 1.0,
     -1}, // 65
    {K::Number, 1, 0x0002004C, "label_PAR_EXTT_TEMP_UNDER1", "textBox_PAR_EXTT_TEMP_UNDER1", 1.0,
     -1}, // 66
    {K::Number, 1, 0x0002004E, "label_PAR_EXTT_TEMP_OVER1", "textBox_PAR_EXTT_TEMP_OVER1", 1.0,
     -1}, // 67
    {K::Choice, 1, 0x0002005E, "label_PAR_EXTT_ADC_OBSERVE1", "comboBox_PAR_EXTT_ADC_OBSERVE1", 0.0,
     0}, // 68
    {K::Choice, 1, 0x00020060, "label_PAR_EXTT_TEMP_OBSERVE1", "comboBox_PAR_EXTT_TEMP_OBSERVE1",
     0.0, 0}, // 69
    {K::Number, 2, 0x00020048, "label_PAR_EXTT_TADJ_A02", "textBox_PAR_EXTT_TADJ_A02", 1.0,
     -1}, // 70
    {K::Number, 2, 0x0002004A, "label_PAR_EXTT_TADJ_A12", "textBox_PAR_EXTT_TADJ_A12", 1.0,
     -1}, // 71
    {K::Number, 2, 0x0002004C, "label_PAR_EXTT_TEMP_UNDER2", "textBox_PAR_EXTT_TEMP_UNDER2", 1.0,
     -1}, // 72
    {K::Number, 2, 0x0002004E, "label_PAR_EXTT_TEMP_OVER2", "textBox_PAR_EXTT_TEMP_OVER2", 1.0,
     -1}, // 73
    {K::Choice, 2, 0x0002005E, "label_PAR_EXTT_ADC_OBSERVE2", "comboBox_PAR_EXTT_ADC_OBSERVE2", 0.0,
     0}, // 74
    {K::Choice, 2, 0x00020060, "label_PAR_EXTT_TEMP_OBSERVE2", "comboBox_PAR_EXTT_TEMP_OBSERVE2",
     0.0, 0},                                                        // 75
    {K::Number, 1, 0x0102004E, "label_PAR_EXTT_MIN_R1", {}, 1.0, 0}, // 76
    {K::Number, 2, 0x0102004E, "label_PAR_EXTT_MIN_R2", {}, 1.0, 0}, // 77
    {K::Number, 1, 0x01020050, "label_PAR_EXTT_MAX_R1", {}, 1.0, 0}, // 78
    {K::Number, 2, 0x01020050, "label_PAR_EXTT_MAX_R2", {}, 1.0, 0}, // 79
    {K::Number, 1, 0x01020052, "label_PAR_EXTT_MIN_T1", {}, 1.0, 1}, // 80
    {K::Number, 2, 0x01020052, "label_PAR_EXTT_MIN_T2", {}, 1.0, 1}, // 81
    {K::Number, 1, 0x01020054, "label_PAR_EXTT_MAX_T1", {}, 1.0, 1}, // 82
    {K::Number, 2, 0x01020054, "label_PAR_EXTT_MAX_T2", {}, 1.0, 1}, // 83
    {K::Choice, 1, 0x00010113, "label_PAR_DAC_OUT_SOURCE", "comboBox_PAR_DAC_OUT_SOURCE", 0.0,
     0}, // 84
    {K::Number, 1, 0x0001010F, "label_PAR_DAC_OUTPUT_VALUE", "textBox_PAR_DAC_OUTPUT_VALUE", 1.0,
     3}, // 85
    {K::Number, 1, 0x00010110, "label_PAR_DAC_OUTPUT_GAIN", "textBox_PAR_DAC_OUTPUT_GAIN", 1.0,
     3},                                                                                       // 86
    {K::Number, 1, 0x01010018, "label_PAR_ANALOG_IN_VOLTAGE", {}, 1.0, 2},                     // 87
    {K::Number, 1, 0x01010019, "label_PAR_PHOTODIODE_CURRENT", {}, 1000.0, 2},                 // 88
    {K::Number, 1, 0x00020052, "label_PAR_EXTT_NTC_T11", "textBox_PAR_EXTT_NTC_T11", 1.0, -1}, // 89
    {K::Number, 1, 0x00020054, "label_PAR_EXTT_NTC_R11", "textBox_PAR_EXTT_NTC_R11", 1.0, -1}, // 90
    {K::Number, 1, 0x00020056, "label_PAR_EXTT_NTC_T21", "textBox_PAR_EXTT_NTC_T21", 1.0, -1}, // 91
    {K::Number, 1, 0x00020058, "label_PAR_EXTT_NTC_R21", "textBox_PAR_EXTT_NTC_R21", 1.0, -1}, // 92
    {K::Number, 1, 0x0002005A, "label_PAR_EXTT_NTC_T31", "textBox_PAR_EXTT_NTC_T31", 1.0, -1}, // 93
    {K::Number, 1, 0x0002005C, "label_PAR_EXTT_NTC_R31", "textBox_PAR_EXTT_NTC_R31", 1.0, -1}, // 94
    {K::Number, 2, 0x00020052, "label_PAR_EXTT_NTC_T12", "textBox_PAR_EXTT_NTC_T12", 1.0, -1}, // 95
    {K::Number, 2, 0x00020054, "label_PAR_EXTT_NTC_R12", "textBox_PAR_EXTT_NTC_R12", 1.0, -1}, // 96
    {K::Number, 2, 0x00020056, "label_PAR_EXTT_NTC_T22", "textBox_PAR_EXTT_NTC_T22", 1.0, -1}, // 97
    {K::Number, 2, 0x00020058, "label_PAR_EXTT_NTC_R22", "textBox_PAR_EXTT_NTC_R22", 1.0, -1}, // 98
    {K::Number, 2, 0x0002005A, "label_PAR_EXTT_NTC_T32", "textBox_PAR_EXTT_NTC_T32", 1.0, -1}, // 99
    {K::Number, 2, 0x0002005C, "label_PAR_EXTT_NTC_R32", "textBox_PAR_EXTT_NTC_R32", 1.0,
     -1}, // 100
    {K::Number, 1, 0x0202000D, "label_PAR_EXTT_ADCADJ_A01", "textBox_PAR_EXTT_ADCADJ_A01", 1.0,
     -1}, // 101
    {K::Number, 1, 0x0202000F, "label_PAR_EXTT_ADCADJ_A11", "textBox_PAR_EXTT_ADCADJ_A11", 1.0,
     -1}, // 102
    {K::Number, 2, 0x0202000D, "label_PAR_EXTT_ADCADJ_A02", "textBox_PAR_EXTT_ADCADJ_A02", 1.0,
     -1}, // 103
    {K::Number, 2, 0x0202000F, "label_PAR_EXTT_ADCADJ_A12", "textBox_PAR_EXTT_ADCADJ_A12", 1.0,
     -1}, // 104
    {K::Number, 1, 0x02010011, "label_PAR_QCX_CURRENT_CAL_A0", "textBox_PAR_QCX_CURRENT_CAL_A0",
     1.0, -1}, // 105
    {K::Number, 1, 0x02010012, "label_PAR_QCX_CURRENT_CAL_A1", "textBox_PAR_QCX_CURRENT_CAL_A1",
     1.0, -1}, // 106
    {K::Number, 1, 0x02010013, "label_PAR_QCX_VOLTAGE_CAL_A0", "textBox_PAR_QCX_VOLTAGE_CAL_A0",
     1.0, -1}, // 107
    {K::Number, 1, 0x02010014, "label_PAR_QCX_VOLTAGE_CAL_A1", "textBox_PAR_QCX_VOLTAGE_CAL_A1",
     1.0, -1},                                                                             // 108
    {K::Number, 1, 0x00010111, "label_PAR_DAC_ADJ_A0", "textBox_PAR_DAC_ADJ_A0", 1.0, -1}, // 109
    {K::Number, 1, 0x00010112, "label_PAR_DAC_ADJ_A1", "textBox_PAR_DAC_ADJ_A1", 1.0, -1}, // 110
    {K::Choice, 1, 0x00010078, "label_PAR_DISP_TYPE", "comboBox_PAR_DISP_TYPE", 0.0, 0},   // 111
    {K::Choice, 1, 0x00040079, "label_PAR_DISP_ALT_MODE1", "comboBox_PAR_DISP_ALT_MODE1", 0.0,
     0}, // 112
    {K::Choice, 2, 0x00040079, "label_PAR_DISP_ALT_MODE2", "comboBox_PAR_DISP_ALT_MODE2", 0.0,
     0}, // 113
    {K::Choice, 3, 0x00040079, "label_PAR_DISP_ALT_MODE3", "comboBox_PAR_DISP_ALT_MODE3", 0.0,
     0}, // 114
    {K::Choice, 4, 0x00040079, "label_PAR_DISP_ALT_MODE4", "comboBox_PAR_DISP_ALT_MODE4", 0.0,
     0}, // 115
    {K::Choice, 1, 0x000A007F, "label_PAR_PBC_GPIO_FUNC1", "comboBox_PAR_PBC_GPIO_FUNC1", 0.0,
     0}, // 116
    {K::Choice, 2, 0x000A007F, "label_PAR_PBC_GPIO_FUNC2", "comboBox_PAR_PBC_GPIO_FUNC2", 0.0,
     0}, // 117
    {K::Choice, 3, 0x000A007F, "label_PAR_PBC_GPIO_FUNC3", "comboBox_PAR_PBC_GPIO_FUNC3", 0.0,
     0}, // 118
    {K::Choice, 4, 0x000A007F, "label_PAR_PBC_GPIO_FUNC4", "comboBox_PAR_PBC_GPIO_FUNC4", 0.0,
     0}, // 119
    {K::Choice, 5, 0x000A007F, "label_PAR_PBC_GPIO_FUNC5", "comboBox_PAR_PBC_GPIO_FUNC5", 0.0,
     0}, // 120
    {K::Choice, 6, 0x000A007F, "label_PAR_PBC_GPIO_FUNC6", "comboBox_PAR_PBC_GPIO_FUNC6", 0.0,
     0}, // 121
    {K::Choice, 7, 0x000A007F, "label_PAR_PBC_GPIO_FUNC7", "comboBox_PAR_PBC_GPIO_FUNC7", 0.0,
     0}, // 122
    {K::Choice, 8, 0x000A007F, "label_PAR_PBC_GPIO_FUNC8", "comboBox_PAR_PBC_GPIO_FUNC8", 0.0,
     0}, // 123
    {K::Choice, 9, 0x000A007F, "label_PAR_PBC_GPIO_FUNC9", "comboBox_PAR_PBC_GPIO_FUNC9", 0.0,
     0}, // 124
    {K::Choice, 10, 0x000A007F, "label_PAR_PBC_GPIO_FUNC10", "comboBox_PAR_PBC_GPIO_FUNC10", 0.0,
     0}, // 125
    {K::Choice, 1, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF1", "comboBox_PAR_PBC_GPIO_HWCONF1", 0.0,
     0}, // 126
    {K::Choice, 2, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF2", "comboBox_PAR_PBC_GPIO_HWCONF2", 0.0,
     0}, // 127
    {K::Choice, 3, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF3", "comboBox_PAR_PBC_GPIO_HWCONF3", 0.0,
     0}, // 128
    {K::Choice, 4, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF4", "comboBox_PAR_PBC_GPIO_HWCONF4", 0.0,
     0}, // 129
    {K::Choice, 5, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF5", "comboBox_PAR_PBC_GPIO_HWCONF5", 0.0,
     0}, // 130
    {K::Choice, 6, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF6", "comboBox_PAR_PBC_GPIO_HWCONF6", 0.0,
     0}, // 131
    {K::Choice, 7, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF7", "comboBox_PAR_PBC_GPIO_HWCONF7", 0.0,
     0}, // 132
    {K::Choice, 8, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF8", "comboBox_PAR_PBC_GPIO_HWCONF8", 0.0,
     0}, // 133
    {K::Choice, 9, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF9", "comboBox_PAR_PBC_GPIO_HWCONF9", 0.0,
     0}, // 134
    {K::Choice, 10, 0x000A00EB, "label_PAR_PBC_GPIO_HWCONF10", "comboBox_PAR_PBC_GPIO_HWCONF10",
     0.0, 0}, // 135
    {K::Choice, 1, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC1", "comboBox_PAR_PBC_GPIO_LOGIC1", 0.0,
     0}, // 136
    {K::Choice, 2, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC2", "comboBox_PAR_PBC_GPIO_LOGIC2", 0.0,
     0}, // 137
    {K::Choice, 3, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC3", "comboBox_PAR_PBC_GPIO_LOGIC3", 0.0,
     0}, // 138
    {K::Choice, 4, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC4", "comboBox_PAR_PBC_GPIO_LOGIC4", 0.0,
     0}, // 139
    {K::Choice, 5, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC5", "comboBox_PAR_PBC_GPIO_LOGIC5", 0.0,
     0}, // 140
    {K::Choice, 6, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC6", "comboBox_PAR_PBC_GPIO_LOGIC6", 0.0,
     0}, // 141
    {K::Choice, 7, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC7", "comboBox_PAR_PBC_GPIO_LOGIC7", 0.0,
     0}, // 142
    {K::Choice, 8, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC8", "comboBox_PAR_PBC_GPIO_LOGIC8", 0.0,
     0}, // 143
    {K::Choice, 9, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC9", "comboBox_PAR_PBC_GPIO_LOGIC9", 0.0,
     0}, // 144
    {K::Choice, 10, 0x000A00E1, "label_PAR_PBC_GPIO_LOGIC10", "comboBox_PAR_PBC_GPIO_LOGIC10", 0.0,
     0}, // 145
    {K::Choice, 1, 0x000A00F5, "label_PAR_GPIO_CHANNEL1", "comboBox_PAR_GPIO_CHANNEL1", 0.0,
     1}, // 146
    {K::Choice, 2, 0x000A00F5, "label_PAR_GPIO_CHANNEL2", "comboBox_PAR_GPIO_CHANNEL2", 0.0,
     1}, // 147
    {K::Choice, 3, 0x000A00F5, "label_PAR_GPIO_CHANNEL3", "comboBox_PAR_GPIO_CHANNEL3", 0.0,
     1}, // 148
    {K::Choice, 4, 0x000A00F5, "label_PAR_GPIO_CHANNEL4", "comboBox_PAR_GPIO_CHANNEL4", 0.0,
     1}, // 149
    {K::Choice, 5, 0x000A00F5, "label_PAR_GPIO_CHANNEL5", "comboBox_PAR_GPIO_CHANNEL5", 0.0,
     1}, // 150
    {K::Choice, 6, 0x000A00F5, "label_PAR_GPIO_CHANNEL6", "comboBox_PAR_GPIO_CHANNEL6", 0.0,
     1}, // 151
    {K::Choice, 7, 0x000A00F5, "label_PAR_GPIO_CHANNEL7", "comboBox_PAR_GPIO_CHANNEL7", 0.0,
     1}, // 152
    {K::Choice, 8, 0x000A00F5, "label_PAR_GPIO_CHANNEL8", "comboBox_PAR_GPIO_CHANNEL8", 0.0,
     1}, // 153
    {K::Choice, 9, 0x000A00F5, "label_PAR_GPIO_CHANNEL9", "comboBox_PAR_GPIO_CHANNEL9", 0.0,
     1}, // 154
    {K::Choice, 10, 0x000A00F5, "label_PAR_GPIO_CHANNEL10", "comboBox_PAR_GPIO_CHANNEL10", 0.0,
     1},                                                                    // 155
    {K::Number, 1, 0x010100AE, "label_PAR_PBC_RES_InputState", {}, 1.0, 0}, // 156
    {K::Choice, 1, 0x0001011A, "label_PAR_QCX_T_CORR_SOURCE", "comboBox_PAR_QCX_T_CORR_SOURCE", 0.0,
     0}, // 157
    {K::Number, 1, 0x00010119, "label_PAR_QCX_T_CORR_OFFSET", "textBox_PAR_QCX_T_CORR_OFFSET", 1.0,
     -1}, // 158
    {K::Number, 1, 0x00010118, "label_PAR_QCX_T_CORR_GAIN", "textBox_PAR_QCX_T_CORR_GAIN", 1.0,
     -1}, // 159
    {K::Choice, 1, 0x0001009D, "label_PAR_FLASH_SAVE_OFF", "comboBox_PAR_FLASH_SAVE_OFF", 0.0,
     0}, // 160
    {K::Number, 1, 0x000100A3, "label_PAR_AUTORESET_TIME", "textBox_PAR_AUTORESET_TIME", 1.0,
     -1},                                                                                     // 161
    {K::Number, 1, 0x02010001, "label_PAR_VER_HW_SERNR", "textBox_PAR_VER_HW_SERNR", 1.0, 0}, // 162
    {K::Number, 1, 0x02010000, "label_PAR_VER_HW_VERSION", "textBox_PAR_VER_HW_VERSION", 0.01,
     2},                                                                                    // 163
    {K::Number, 1, 0x02010002, "label_PAR_DEVICE_TYPE", "textBox_PAR_DEVICE_TYPE", 1.0, 0}, // 164
    {K::Choice, 1, 0x0001006F, "label_PAR_HW_TEST_MODE", "comboBox_PAR_HW_TEST_MODE", 0.0,
     0}, // 165
    {K::Number, 1, 0x02010005, "label_PAR_MIN_FW_VERSION", "textBox_PAR_MIN_FW_VERSION", 0.01,
     2}, // 166
    {K::Choice, 1, 0x010100E8, "label_PAR_HWTEST_STATE", "comboBox_PAR_HWTEST_STATE", 0.0,
     0}, // 167
    {K::Number, 1, 0x010100E9, "label_PAR_HWTEST_GPIO_ERR_EN", "textBox_PAR_HWTEST_GPIO_ERR_EN",
     1.0, 0}, // 168
    {K::Number, 1, 0x010100EA, "label_PAR_HWTEST_COMM_ERR_EN", "textBox_PAR_HWTEST_COMM_ERR_EN",
     1.0, 0}, // 169
    {K::Choice, 1, 0x010100EB, "label_PAR_IGNORE_BRANCH_ID", "comboBox_PAR_IGNORE_BRANCH_ID", 0.0,
     0}, // 170
    {K::Number, 1, 0x00010012, "label_PAR_RS485_1_ADDRESS", "textBox_PAR_RS485_1_ADDRESS", 1.0,
     0},                                                                                    // 171
    {K::Text, 1, 0x1788, "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", 0.0, 0}, // 172
    {K::Text, 1, 0x1789, "label_PAR_DISP_ALT_TEXT1", "textBox_PAR_DISP_ALT_TEXT1", 0.0, 0}, // 173
    {K::Text, 1, 0x178A, "label_PAR_DISP_STARTUP_TEXT1", "textBox_PAR_DISP_STARTUP_TEXT1", 0.0,
     0},                                                                                    // 174
    {K::Text, 2, 0x1788, "label_PAR_DISP_DEF_TEXT2", "textBox_PAR_DISP_DEF_TEXT2", 0.0, 0}, // 175
    {K::Text, 2, 0x1789, "label_PAR_DISP_ALT_TEXT2", "textBox_PAR_DISP_ALT_TEXT2", 0.0, 0}, // 176
    {K::Text, 2, 0x178A, "label_PAR_DISP_STARTUP_TEXT2", "textBox_PAR_DISP_STARTUP_TEXT2", 0.0,
     0},                                                                                    // 177
    {K::Text, 3, 0x1788, "label_PAR_DISP_DEF_TEXT3", "textBox_PAR_DISP_DEF_TEXT3", 0.0, 0}, // 178
    {K::Text, 3, 0x1789, "label_PAR_DISP_ALT_TEXT3", "textBox_PAR_DISP_ALT_TEXT3", 0.0, 0}, // 179
    {K::Text, 3, 0x178A, "label_PAR_DISP_STARTUP_TEXT3", "textBox_PAR_DISP_STARTUP_TEXT3", 0.0,
     0},                                                                                    // 180
    {K::Text, 4, 0x1788, "label_PAR_DISP_DEF_TEXT4", "textBox_PAR_DISP_DEF_TEXT4", 0.0, 0}, // 181
    {K::Text, 4, 0x1789, "label_PAR_DISP_ALT_TEXT4", "textBox_PAR_DISP_ALT_TEXT4", 0.0, 0}, // 182
    {K::Text, 4, 0x178A, "label_PAR_DISP_STARTUP_TEXT4", "textBox_PAR_DISP_STARTUP_TEXT4", 0.0,
     0}, // 183
};

// Fixes the row count, so it must change together with the table. Code elsewhere depends on the
// row positions: the calibration groups name zero-based indices into this array, and PAR_Config
// runs indices 0 to 170 before the bulk read. Inserting a row before index 100 would move every
// group onto other rows with no error raised, so the group starts must move too. The trailing row
// comments count from 1, so the row commented 101 is index 100.
static_assert(std::size(kRows) == 183);
// Must equal the number of Text rows, and all of them must sit at the end, because the split goes
// by count. For example, 183 rows minus 12 gives 171 number and choice rows at indices 0 to 170,
// and text rows at 171 to 182. A text row placed earlier would run in the first loop, before the
// bulk read, and would count as a step when the limits are read; a number row placed among the
// last 12 would run only after the bulk read had been sent.
constexpr size_t kTextRowCount = 12;

// Each entry is {first index, row count, guard switch field}. {100, 4} covers indices 100 to 103,
// the ADCADJ rows commented 101 to 104; {104, 4} covers 104 to 107, the current and voltage CAL
// rows; {108, 2} covers 108 and 109, the DAC_ADJ rows. The ranges must not overlap, because
// skippedOnImport returns at the first group that contains an index. The guard switch names are
// resolved at construction like the row names, so each must name an existing field.
constexpr CalibrationGroup kCalibrationGroups[] = {
    {100, 4, "checkBox_ImportExpertSettings_EXTT"},
    {104, 4, "checkBox_ImportExpertSettings_QcxMeas"},
    {108, 2, "checkBox_ImportExpertSettings_AIO"},
};

// Pairs a display field name with the column title the monitor log uses. Only the LogMonitor pass
// reads it, and that pass logs only number rows without an entry; every name listed here is such a
// row. A display field missing from this list is logged under its own name with a leading
// underscore. Names are matched exactly, case included, and the first match wins, so a repeated
// display name would leave the later title unused.
constexpr AccessibleName kAccessibleNames[] = {
    {"label_PAR_MPWR", "Driver Input Voltage"},
    {"label_MoniBasePlateTemp1", "Device Temperature"},
    {"label_MoniPowerStageTemp1", "Power Stage Temperature 1"},
    {"label_MoniPowerStageTemp2", "Power Stage Temperature 2"},
    {"label_MoniPowerStageTemp3", "Power Stage Temperature 3"},
    {"label_MoniPowerStageTemp4", "Power Stage Temperature 4"},
    {"label_MoniPowerStageTemp5", "Power Stage Temperature 5"},
    {"label_MoniPowerStageTemp6", "Power Stage Temperature 6"},
    {"label_CurrentErrorNumber", "Error Number"},
    {"label_PAR_ERROR_INSTANCE", "Error Instance"},
    {"label_PAR_ERROR_PARAMETER", "Error Parameter"},
};

} // namespace

// The whole table in pass order. BindingPass resolves every row's names from this span when it is
// constructed, so each display and entry name here must name an existing field. One parameter may
// appear in two rows: id 0x02010001, instance 1, is both labelM_PAR_VER_HW_SERNR, which is
// display-only, and label_PAR_VER_HW_SERNR, which has an entry. Each such row is read, written and
// exported on its own.
std::span<const BindingRow> bindingTable() {
    return kRows;
}

// The first 171 rows. Their count is PAR_Config's boundary between its two loops and the step
// total when the limits are read. Choice rows carry a factor of 0 and, in the decimals slot, the
// value the first real item sends: offset 0 for most, and offset 1 for the GPIO_CHANNEL rows,
// where item 1 sends 1.
std::span<const BindingRow> bindingNumberAndChoiceRows() {
    return std::span<const BindingRow>(kRows).first(std::size(kRows) - kTextRowCount);
}

std::span<const BindingRow> bindingTextRows() {
    // The last 12 rows, each a Text row whose instance is its line (1 to 4) and whose 16-bit id
    // goes to BIG_PAR_Get and Big_PAR_Set; their factor and offset are 0 and go unused, since
    // runRow passes neither to PAR_String.
    return std::span<const BindingRow>(kRows).last(kTextRowCount);
}

std::span<const CalibrationGroup> calibrationGroups() {
    // The three import groups, in the order skippedOnImport checks them.
    return kCalibrationGroups;
}

std::span<const AccessibleName> accessibleNames() {
    // The whole list of display names and titles; accessibleName below searches the same array.
    return kAccessibleNames;
}

// Returns a view into static data, which stays valid for the whole run of the program.
std::string_view accessibleName(std::string_view display) {
    // A linear search over the 11 pairs, which is cheap enough to repeat for each logged row of
    // each log pass.
    for (const AccessibleName& a : kAccessibleNames) {
        if (a.display == display) {
            return a.name;
        }
    }
    // An empty view means there is no title, and logMonitorValue then uses the underscore-prefixed
    // field name. A title itself must therefore not be empty, or its field would silently log
    // under the fallback name.
    return {};
}

} // namespace qcx::params
