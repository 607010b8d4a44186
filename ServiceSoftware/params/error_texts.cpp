/*
 * Maps a device error number to its description by scanning a constant table of inclusive number
 * ranges. The table is searched in order and the first range that holds the number gives the text,
 * so a number covered by two ranges would get the earlier one. A number that no range covers, such
 * as 15 or 200, gets "..." instead of an empty text. Every text is a string literal, so each
 * returned view stays valid for the whole run of the program.
 */
#include "params/error_texts.h"

namespace qcx::params {

namespace {

// One table row: every number from `first` to `last`, both ends included, shares `text`; a single
// number has `first` equal to `last`.
struct ErrorTextRange {
    // Lowest number of the range, inclusive.
    int32_t first;
    // Highest number of the range, inclusive; for example, the row 1..10 gives error 5 the
    // processor-error text.
    int32_t last;
    std::string_view text;
};

// Numbers not listed have no description.
constexpr ErrorTextRange kErrorTexts[] = {
    {0, 0, "No Error"},
    {1, 10, "Processor Error:\nMCU system malfunction"},
    {11, 11, "VRQ-3300 Emergency Stop"},
    {12, 12, "VRQ-3300 HMI Free Timeout"},
    {20, 21, "Parameter Error:\nInternal parameter system malfunction"},
    {22, 22,
     "Parameter Error:\nParameter set corrupt (Configuration flash empty or defect)\n\nLoad .ini "
     "file saved prior to FW update, or Default.ini"},
    {23, 23,
     "Parameter Error:\nParameter set incompatible with current firmware version\n\nLoad .ini file "
     "saved prior to FW update, or Default.ini"},
    {24, 24, "Parameter Error:\nFirmware does not recognize valid device"},
    {25, 25,
     "Parameter Error:\nInternal parameter system malfunction (Access to a non-existing instance)"},
    {26, 26, "Parameter Error:\nInternal limit system malfunction"},
    {27, 27, "Parameter Error:\nParameter write or read wrong datatype function used"},
    {28, 28, "Parameter Error:\nParameter write value out of range"},
    {29, 29, "Parameter Error:\nParameter save to flash called from interrupt."},
    {30, 30, "Power Supply Error:\nInput voltage net < Hard Limit"},
    {31, 31, "Power Supply Error:\nInput voltage net > Hard Limit"},
    {32, 32, "Power Supply Error:\nInternal 12V power net < Hard Limit"},
    {33, 33, "Power Supply Error:\nInternal 12V power net > Hard Limit"},
    {34, 34, "Power Supply Error:\nInternal 5V power net < Hard Limit"},
    {35, 35, "Power Supply Error:\nInternal 5V power net > Hard Limit"},
    {36, 36, "Power Supply Error:\nInternal 3.3V power net < Hard Limit"},
    {37, 37, "Power Supply Error:\nInternal 3.3V power net > Hard Limit"},
    {38, 38, "Power Supply Error:\nInternal -5V power net < Hard Limit"},
    {39, 39, "Power Supply Error:\nInternal -5V power net > Hard Limit"},
    {50, 50, "Flash Error:\nOn-board flash failure\nWrite Timeout"},
    {51, 51, "Flash Error:\nOn-board flash failure\nErase Timeout"},
    {52, 52, "Flash Error:\nOn-board flash failure\nInvalid Address"},
    {53, 53, "UART Error:\nSend buffer overflow error"},
    {60, 60, "Temperature Error:\nDevice running too hot"},
    {61, 61, "External Hardware Error:\nCommunication error with I/O hardware during factory test"},
    {100, 100, "QCX Over current"},
    {101, 101, "QCX Over voltage"},
    {102, 102, "QCX PID lower error\nThe PID tripped several times over the negative limitation."},
    {103, 103, "QCX PID upper error\nThe PID tripped several times over the positive limitation."},
    {104, 104, "QCX Fast Over current."},
    {105, 105, "QCX Input Current over Limit"},
    {110, 110, "QCX Interlock Error\nOne tried to switch on the QCX while the interlock was open."},
    {111, 111, "QCX Interlock Error\nInterlock was opened during the QCX was running."},
    {120, 120, "Phase Current Measurement Offset over"},
    {121, 121, "Phase Current Measurement Offset under"},
    {130, 130, "Phase Symmetry"},
    {131, 131, "Calculated Output Current not matching measured Output Current"},
    {140, 140,
     "Ext Temperature Measurement Error:\n12bit ADC raw value below safety margin\n(< 5%)"},
    {141, 141,
     "Ext Temperature Measurement Error:\n12bit ADC raw value above safety margin\n(> 95%)"},
    {142, 142,
     "Ext Temperature Measurement Error:\nMeasured ext temperature < 'Lower Error Threshold' [user "
     "set]"},
    {143, 143,
     "Ext Temperature Measurement Error:\nMeasured ext temperature > 'Upper Error Threshold' [user "
     "set]"},
    {183, 183, "Communication Watchdog"},
    {184, 184, "Display Format Argument String Syntax Error"},
};

} // namespace

// A linear scan over about fifty rows; it needs no sorting and no index, but the rows are kept in
// rising order so that a reader can find a number by eye.
std::string_view GetErrorText(int32_t ErrorNumber) {
    // Row order decides the answer only if ranges overlap; with the present rows each number
    // matches at most one row.
    for (const ErrorTextRange& e : kErrorTexts) {
        if (ErrorNumber >= e.first && ErrorNumber <= e.last) {
            return e.text;
        }
    }
    // Negative numbers and numbers in the gaps, such as 40 to 49 or 62 to 99, end here.
    return "...";
}

} // namespace qcx::params
