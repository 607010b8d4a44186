/*
 * Supplies the fixed start-up contents of the simulated device: a constexpr table of 168 number
 * parameters and a table of twelve text parameters. Each is returned as a span over static
 * storage. Each number row carries its own type, limits and start value, so the store that loads
 * it needs nothing else to know about a parameter. The same id can appear in several rows that
 * differ only by instance. Text rows keep their start bytes with an explicit terminating zero,
 * which the string_view length constructor preserves.
 */
#include "simulator/sim_parameter_table.h"

#include <array>

namespace qcx::sim {
namespace {

using enum SimParType;

// Rows: id, instance, type, minimum, maximum, start, moving. Every parameter the program binds,
// in the order of its binding table (a parameter bound twice appears once); choice parameters
// are integers over the values of their items.
using P = SimParameterDefinition;
// Row order is not used for lookup. The store keys each row by id and instance, so a second row
// with the same pair would silently replace the first on load, and the size check below would
// still pass. Limits and starts are written as doubles but converted in the row's own type: a
// Float value such as 0.42 or 3.3 becomes its nearest single-precision value, and Int32 values are
// rounded. Moving rows drift by one percent of their range around the stored value, e.g. ±1.65 for
// a -40 to 125 temperature.
constexpr std::array kParameters{
    P{0x010100F0, 1, Float, 0.0, 30.0, 12.5, true},               // PAR_QCX_CURRENT_ACT_AVG
    P{0x010100F1, 1, Float, 0.0, 60.0, 24.0, true},               // PAR_QCX_VOLTAGE_ACT_AVG
    P{0x01020027, 1, Int32, 0.0, 4095.0, 2048.0, true},           // PAR_EXTT_RAW_ADC1
    P{0x01020042, 1, Float, 0.0, 1000000.0, 10000.0, true},       // PAR_EXTT_R1
    P{0x0102005A, 1, Float, -50.0, 150.0, 25.0, true},            // PAR_EXTT_TEMPERATURE1
    P{0x01020027, 2, Int32, 0.0, 4095.0, 1900.0, true},           // PAR_EXTT_RAW_ADC2
    P{0x01020042, 2, Float, 0.0, 1000000.0, 12000.0, true},       // PAR_EXTT_R2
    P{0x0102005A, 2, Float, -50.0, 150.0, 22.0, true},            // PAR_EXTT_TEMPERATURE2
    P{0x010100F2, 1, Int32, 0.0, 1.0, 1.0, false},                // PAR_QCX_ENABLE_RAM_CMD
    P{0x010100F3, 1, Float, 0.0, 30.0, 12.5, false},              // PAR_QCX_NOM_CURRENT_RAM_VAL
    P{0x010100F4, 1, Float, 0.0, 30.0, 12.5, true},               // PAR_QCX_NOM_CURRENT_RAMP
    P{0x010100F5, 1, Float, 0.0, 1.0, 0.42, true},                // PAR_QCX_OUTPUT_LEVEL_MONITOR
    P{kParDeviceType, 1, Int32, 0.0, 2147483647.0, 2.0, false},   // Mon_PAR_DEVICE_TYPE
    P{kParFirmwareVersion, 1, Int32, 0.0, 65535.0, 115.0, false}, // uc_Version
    P{0x02010005, 1, Int32, 0.0, 65535.0, 110.0, false},          // PAR_MIN_FW_VERSION_Moni
    P{kParBuildNumber, 1, Int32, 0.0, 65535.0, 1.0, false},       // uc_BuildNumber
    P{0x02010000, 1, Int32, 0.0, 65535.0, 100.0, false},          // PAR_VER_HW_VERSION
    P{kParHardwareSerialNumber, 1, Int32, 0.0, 2147483647.0, 300.0, false}, // PAR_VER_HW_SERNR
    P{0x01010001, 1, Float, 0.0, 60.0, 48.0, true},                         // PAR_MPWR
    P{0x01010002, 1, Float, 0.0, 15.0, 12.0, true},                         // PAR_M12V
    P{0x01010003, 1, Float, 0.0, 6.0, 5.0, true},                           // PAR_M5V
    P{0x01010004, 1, Float, 0.0, 4.0, 3.3, true},                           // PAR_M3V3
    P{0x01010005, 1, Float, -6.0, 0.0, -5.0, true},                         // PAR_MN5V
    P{0x01010012, 1, Float, -40.0, 125.0, 31.5, true},                      // MoniBasePlateTemp1
    P{0x0106000C, 1, Float, -40.0, 125.0, 36.0, true},                      // MoniPowerStageTemp1
    P{0x0106000C, 2, Float, -40.0, 125.0, 37.0, true},                      // MoniPowerStageTemp2
    P{0x0106000C, 3, Float, -40.0, 125.0, 38.0, true},                      // MoniPowerStageTemp3
    P{0x0106000C, 4, Float, -40.0, 125.0, 39.0, true},                      // MoniPowerStageTemp4
    P{0x0106000C, 5, Float, -40.0, 125.0, 40.0, true},                      // MoniPowerStageTemp5
    P{0x0106000C, 6, Float, -40.0, 125.0, 41.0, true},                      // MoniPowerStageTemp6
    P{0x010300ED, 1, Float, -30.0, 30.0, 4.1, true},                        // PhaseCurrent1
    P{0x010300ED, 2, Float, -30.0, 30.0, 4.1, true},                        // PhaseCurrent2
    P{0x010300ED, 3, Float, -30.0, 30.0, 4.1, true},                        // PhaseCurrent3
    P{0x01010020, 1, Int32, 0.0, 255.0, 0.0, false},                        // CurrentErrorNumber
    P{0x01010025, 1, Int32, 0.0, 255.0, 0.0, false},                        // PAR_ERROR_INSTANCE
    P{0x01010026, 1, Int32, 0.0, 2147483647.0, 0.0, false},                 // PAR_ERROR_PARAMETER
    P{0x01010031, 1, Int32, 0.0, 1000000.0, 850.0, true},                   // PAR_SYSTICK_MAX_CYCLE
    P{0x01010032, 1, Int32, 0.0, 1000000.0, 420.0, true},                   // PAR_SYSTICK_AVG_CYCLE
    P{0x010100F6, 1, Float, 0.0, 1.0, 0.012, true},                         // PAR_QCX_CURRENT_NOISE
    P{0x01030013, 1, Float, 0.0, 2.0, 1.0, true},                           // PAR_DEBUG_SYMFACT_A
    P{0x01030013, 2, Float, 0.0, 2.0, 1.0, true},                           // PAR_DEBUG_SYMFACT_B
    P{0x01030013, 3, Float, 0.0, 2.0, 1.0, true},                           // PAR_DEBUG_SYMFACT_C
    P{0x01010016, 1, Float, 0.0, 30.0, 6.5, true},               // PAR_DEBUG_CALC_INPUTCURRENT
    P{0x01010017, 1, Float, 0.0, 30.0, 12.4, true},              // PAR_DEBUG_CALC_OUTPUTCURRENT
    P{0x00010106, 1, Int32, 0.0, 3.0, 0.0, false},               // PAR_QCX_ENABLE_SOURCE
    P{0x0001010A, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_QCX_NOM_CURRENT_SOURCE
    P{0x0001010B, 1, Float, 0.0, 30.0, 5.0, false},              // PAR_QCX_NOM_CURRENT_FLASH_VAL
    P{0x00010107, 1, Float, 0.0, 10.0, 0.25, false},             // PAR_QCX_PID_KP
    P{0x00010108, 1, Float, 0.0, 1000.0, 10.0, false},           // PAR_QCX_PID_TI
    P{0x00010109, 1, Float, 0.0, 1000.0, 0.0, false},            // PAR_QCX_PID_TD
    P{0x0001010C, 1, Float, 0.0, 1000.0, 100.0, false},          // PAR_QCX_NOM_SLOPE_LIMIT
    P{0x00010102, 1, Float, 0.0, 30.0, 25.0, false},             // PAR_QCX_CURRENT_LIMIT_MAX
    P{0x00010103, 1, Float, 0.0, 30.0, 0.0, false},              // PAR_QCX_CURRENT_LIMIT_MIN
    P{0x00010104, 1, Float, 0.0, 30.0, 2.0, false},              // PAR_QCX_CURRENT_ERROR_THRESH
    P{0x00010105, 1, Float, 0.0, 60.0, 55.0, false},             // PAR_QCX_VOLTAGE_ERROR_THRESH
    P{0x000300C0, 1, Int32, 1200.0, 1000000.0, 57600.0, false},  // PAR_UART_BAUDRATE1
    P{0x000300C0, 2, Int32, 1200.0, 1000000.0, 115200.0, false}, // RS485_CH1_BaudRate
    P{0x000300C3, 2, Int32, 0.0, 1000.0, 0.0, false},            // PAR_RS485_1_RPL_DELAY
    P{0x000300C0, 3, Int32, 1200.0, 1000000.0, 9600.0, false},   // PAR_UART_BAUDRATE3
    P{0x000300C3, 3, Int32, 0.0, 1000.0, 5.0, false},            // PAR_UART_DELAY3
    P{0x000100AE, 1, Int32, 0.0, 36000.0, 0.0, false},           // PAR_CONECT_WATCH_DOG
    P{0x0001010D, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_QCX_DIODE_COMPFACT
    P{0x0001010E, 1, Float, 0.0, 30.0, 20.0, false},             // PAR_QCX_DIODE_IMAX
    P{0x00020048, 1, Float, -100.0, 100.0, 0.0, false},          // PAR_EXTT_TADJ_A01
    P{0x0002004A, 1, Float, -10.0, 10.0, 1.0, false},            // PAR_EXTT_TADJ_A11
    P{0x0002004C, 1, Float, -50.0, 150.0, -20.0, false},         // PAR_EXTT_TEMP_UNDER1
    P{0x0002004E, 1, Float, -50.0, 150.0, 80.0, false},          // PAR_EXTT_TEMP_OVER1
    P{0x0002005E, 1, Int32, 0.0, 3.0, 0.0, false},               // PAR_EXTT_ADC_OBSERVE1
    P{0x00020060, 1, Int32, 0.0, 3.0, 0.0, false},               // PAR_EXTT_TEMP_OBSERVE1
    P{0x00020048, 2, Float, -100.0, 100.0, 0.0, false},          // PAR_EXTT_TADJ_A02
    P{0x0002004A, 2, Float, -10.0, 10.0, 1.0, false},            // PAR_EXTT_TADJ_A12
    P{0x0002004C, 2, Float, -50.0, 150.0, -20.0, false},         // PAR_EXTT_TEMP_UNDER2
    P{0x0002004E, 2, Float, -50.0, 150.0, 80.0, false},          // PAR_EXTT_TEMP_OVER2
    P{0x0002005E, 2, Int32, 0.0, 3.0, 0.0, false},               // PAR_EXTT_ADC_OBSERVE2
    P{0x00020060, 2, Int32, 0.0, 3.0, 0.0, false},               // PAR_EXTT_TEMP_OBSERVE2
    P{0x0102004E, 1, Float, 0.0, 1000000.0, 100.0, false},       // PAR_EXTT_MIN_R1
    P{0x0102004E, 2, Float, 0.0, 1000000.0, 100.0, false},       // PAR_EXTT_MIN_R2
    P{0x01020050, 1, Float, 0.0, 1000000.0, 200000.0, false},    // PAR_EXTT_MAX_R1
    P{0x01020050, 2, Float, 0.0, 1000000.0, 200000.0, false},    // PAR_EXTT_MAX_R2
    P{0x01020052, 1, Float, -100.0, 200.0, -50.0, false},        // PAR_EXTT_MIN_T1
    P{0x01020052, 2, Float, -100.0, 200.0, -50.0, false},        // PAR_EXTT_MIN_T2
    P{0x01020054, 1, Float, -100.0, 200.0, 150.0, false},        // PAR_EXTT_MAX_T1
    P{0x01020054, 2, Float, -100.0, 200.0, 150.0, false},        // PAR_EXTT_MAX_T2
    P{0x00010113, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_DAC_OUT_SOURCE
    P{0x0001010F, 1, Float, 0.0, 10.0, 0.0, false},              // PAR_DAC_OUTPUT_VALUE
    P{0x00010110, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_DAC_OUTPUT_GAIN
    P{0x01010018, 1, Float, 0.0, 10.0, 2.5, true},               // PAR_ANALOG_IN_VOLTAGE
    P{0x01010019, 1, Float, 0.0, 0.02, 0.0015, true},            // PAR_PHOTODIODE_CURRENT
    P{0x00020052, 1, Float, -50.0, 150.0, 25.0, false},          // PAR_EXTT_NTC_T11
    P{0x00020054, 1, Float, 0.0, 1000000.0, 10000.0, false},     // PAR_EXTT_NTC_R11
    P{0x00020056, 1, Float, -50.0, 150.0, 50.0, false},          // PAR_EXTT_NTC_T21
    P{0x00020058, 1, Float, 0.0, 1000000.0, 3600.0, false},      // PAR_EXTT_NTC_R21
    P{0x0002005A, 1, Float, -50.0, 150.0, 85.0, false},          // PAR_EXTT_NTC_T31
    P{0x0002005C, 1, Float, 0.0, 1000000.0, 1100.0, false},      // PAR_EXTT_NTC_R31
    P{0x00020052, 2, Float, -50.0, 150.0, 25.0, false},          // PAR_EXTT_NTC_T12
    P{0x00020054, 2, Float, 0.0, 1000000.0, 10000.0, false},     // PAR_EXTT_NTC_R12
    P{0x00020056, 2, Float, -50.0, 150.0, 50.0, false},          // PAR_EXTT_NTC_T22
    P{0x00020058, 2, Float, 0.0, 1000000.0, 3600.0, false},      // PAR_EXTT_NTC_R22
    P{0x0002005A, 2, Float, -50.0, 150.0, 85.0, false},          // PAR_EXTT_NTC_T32
    P{0x0002005C, 2, Float, 0.0, 1000000.0, 1100.0, false},      // PAR_EXTT_NTC_R32
    P{0x0202000D, 1, Float, -100.0, 100.0, 0.0, false},          // PAR_EXTT_ADCADJ_A01
    P{0x0202000F, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_EXTT_ADCADJ_A11
    P{0x0202000D, 2, Float, -100.0, 100.0, 0.0, false},          // PAR_EXTT_ADCADJ_A02
    P{0x0202000F, 2, Float, 0.0, 10.0, 1.0, false},              // PAR_EXTT_ADCADJ_A12
    P{0x02010011, 1, Float, -10.0, 10.0, 0.0, false},            // PAR_QCX_CURRENT_CAL_A0
    P{0x02010012, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_QCX_CURRENT_CAL_A1
    P{0x02010013, 1, Float, -10.0, 10.0, 0.0, false},            // PAR_QCX_VOLTAGE_CAL_A0
    P{0x02010014, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_QCX_VOLTAGE_CAL_A1
    P{0x00010111, 1, Float, -10.0, 10.0, 0.0, false},            // PAR_DAC_ADJ_A0
    P{0x00010112, 1, Float, 0.0, 10.0, 1.0, false},              // PAR_DAC_ADJ_A1
    P{0x00010078, 1, Int32, 0.0, 3.0, 0.0, false},               // PAR_DISP_TYPE
    P{0x00040079, 1, Int32, 0.0, 3.0, 0.0, false},               // PAR_DISP_ALT_MODE1
    P{0x00040079, 2, Int32, 0.0, 3.0, 0.0, false},               // PAR_DISP_ALT_MODE2
    P{0x00040079, 3, Int32, 0.0, 3.0, 0.0, false},               // PAR_DISP_ALT_MODE3
    P{0x00040079, 4, Int32, 0.0, 3.0, 0.0, false},               // PAR_DISP_ALT_MODE4
    P{0x000A007F, 1, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC1
    P{0x000A007F, 2, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC2
    P{0x000A007F, 3, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC3
    P{0x000A007F, 4, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC4
    P{0x000A007F, 5, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC5
    P{0x000A007F, 6, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC6
    P{0x000A007F, 7, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC7
    P{0x000A007F, 8, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC8
    P{0x000A007F, 9, Int32, 0.0, 22.0, 0.0, false},              // PAR_PBC_GPIO_FUNC9
    P{0x000A007F, 10, Int32, 0.0, 22.0, 0.0, false},             // PAR_PBC_GPIO_FUNC10
    P{0x000A00EB, 1, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF1
    P{0x000A00EB, 2, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF2
    P{0x000A00EB, 3, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF3
    P{0x000A00EB, 4, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF4
    P{0x000A00EB, 5, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF5
    P{0x000A00EB, 6, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF6
    P{0x000A00EB, 7, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF7
    P{0x000A00EB, 8, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF8
    P{0x000A00EB, 9, Int32, 0.0, 5.0, 0.0, false},               // PAR_PBC_GPIO_HWCONF9
    P{0x000A00EB, 10, Int32, 0.0, 5.0, 0.0, false},              // PAR_PBC_GPIO_HWCONF10
    P{0x000A00E1, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC1
    P{0x000A00E1, 2, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC2
    P{0x000A00E1, 3, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC3
    P{0x000A00E1, 4, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC4
    P{0x000A00E1, 5, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC5
    P{0x000A00E1, 6, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC6
    P{0x000A00E1, 7, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC7
    P{0x000A00E1, 8, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC8
    P{0x000A00E1, 9, Int32, 0.0, 1.0, 0.0, false},               // PAR_PBC_GPIO_LOGIC9
    P{0x000A00E1, 10, Int32, 0.0, 1.0, 0.0, false},              // PAR_PBC_GPIO_LOGIC10
    P{0x000A00F5, 1, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL1
    P{0x000A00F5, 2, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL2
    P{0x000A00F5, 3, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL3
    P{0x000A00F5, 4, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL4
    P{0x000A00F5, 5, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL5
    P{0x000A00F5, 6, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL6
    P{0x000A00F5, 7, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL7
    P{0x000A00F5, 8, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL8
    P{0x000A00F5, 9, Int32, 1.0, 10.0, 1.0, false},              // PAR_GPIO_CHANNEL9
    P{0x000A00F5, 10, Int32, 1.0, 10.0, 1.0, false},             // PAR_GPIO_CHANNEL10
    P{0x010100AE, 1, Int32, 0.0, 1023.0, 5.0, false},            // PAR_PBC_RES_InputState
    P{0x0001011A, 1, Int32, 0.0, 2.0, 0.0, false},               // PAR_QCX_T_CORR_SOURCE
    P{0x00010119, 1, Float, -100.0, 100.0, 0.0, false},          // PAR_QCX_T_CORR_OFFSET
    P{0x00010118, 1, Float, -10.0, 10.0, 1.0, false},            // PAR_QCX_T_CORR_GAIN
    P{0x0001009D, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_FLASH_SAVE_OFF
    P{0x000100A3, 1, Int32, 0.0, 3600.0, 0.0, false},            // PAR_AUTORESET_TIME
    P{0x0001006F, 1, Int32, 0.0, 2.0, 0.0, false},               // PAR_HW_TEST_MODE
    P{0x010100E8, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_HWTEST_STATE
    P{0x010100E9, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_HWTEST_GPIO_ERR_EN
    P{0x010100EA, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_HWTEST_COMM_ERR_EN
    P{0x010100EB, 1, Int32, 0.0, 1.0, 0.0, false},               // PAR_IGNORE_BRANCH_ID
    P{0x00010012, 1, Int32, 0.0, 255.0, 1.0, false},             // PAR_RS485_1_ADDRESS
    // Flash state: 1 while the flash is busy.
    P{kParFlashStatus, 1, Int32, 0.0, 1.0, 0.0, false},
};
// Adding or dropping a row without updating this count fails the build, which catches a row lost
// in editing; it does not catch a duplicated id and instance pair.
static_assert(kParameters.size() == 168);

// Display line texts: default, alternative and startup text of lines 1 to 4.
constexpr std::array kTexts{
    SimTextDefinition{0x1788, 1, std::string_view("QCX-720X\0", 9)},
    SimTextDefinition{0x1789, 1, std::string_view("\0", 1)},
    SimTextDefinition{0x178A, 1, std::string_view("Starting\0", 9)},
    SimTextDefinition{0x1788, 2, std::string_view("\0", 1)},
    SimTextDefinition{0x1789, 2, std::string_view("\0", 1)},
    SimTextDefinition{0x178A, 2, std::string_view("\0", 1)},
    SimTextDefinition{0x1788, 3, std::string_view("\0", 1)},
    SimTextDefinition{0x1789, 3, std::string_view("\0", 1)},
    SimTextDefinition{0x178A, 3, std::string_view("\0", 1)},
    SimTextDefinition{0x1788, 4, std::string_view("\0", 1)},
    SimTextDefinition{0x1789, 4, std::string_view("\0", 1)},
    SimTextDefinition{0x178A, 4, std::string_view("\0", 1)},
};

} // namespace

// The span views the static array, so it stays valid for the life of the program and copies no
// rows; SimParameterStore::load takes this shape and turns each start value into bits.
std::span<const SimParameterDefinition> simParameterTable() {
    return kParameters;
}
// Every start text holds at least its zero byte: an empty line is the one byte "\0", not an empty
// view, since a view built from a plain literal would stop at the first zero.
// SimParameterStore::loadTexts cuts a start text to kTextCapacity (232) bytes; the shown texts are
// 9 or 1 bytes long.
std::span<const SimTextDefinition> simTextTable() {
    return kTexts;
}

} // namespace qcx::sim
