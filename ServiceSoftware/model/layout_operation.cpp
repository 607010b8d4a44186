// Page "Operation": output source, current controller, limits and the device's interfaces.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// Lays out the "Operation" tab page as one constant table of field declarations and hands it, with
// the column headings of its groups, to operationLayout(). After the page and its reset note, each
// group is declared by pairGroup and followed by its rows. In each row, column 1 is an actual()
// label for the device's value and column 2 is an entry or choice for a new value. The holder
// names come from the constants above, which the headings table reuses, so a group and its
// headings always refer to the same name.
constexpr Name kPage = "tabPage_Settings";
constexpr Name kSource = "groupBox_InputSourceSelection";
constexpr Name kNominal = "groupBox_NominalOutputCurrentValues";
constexpr Name kPid = "groupBox_CurrentControllerSettings";
constexpr Name kLimits = "groupBox_OutputStageLimits";
// hidden() clears only this group's visible flag; its rows keep their own, and findSettings still
// treats them as not shown because it checks every holder up the chain.
constexpr Name kDiode = "groupBoxLaserDiodeCharacteristics";
constexpr Name kAddress = "groupBox_DeviceAddress";
constexpr Name kUart1 = "groupBox_UartInterface1";
constexpr Name kUart2 = "groupBox_UartInterface2";
constexpr Name kUart3 = "groupBox_UartInterface3";
constexpr Name kWatchdog = "groupBox_CommunicationWatchdog";

// A caption ending in "*" matches the kResetRequired note at the top of the page. Each choice
// starts on its list's blank first item, so no new value is set until the operator picks one.
constexpr FieldDeclaration kOperation[] = {
    page(kPage, "tabControl1", "Operation"),
    note("caption_Settings_ResetRequired", kPage, kResetRequired),

    pairGroup(kSource, kPage, "Input Source Selection"),
    actual("label_PAR_QCX_ENABLE_SOURCE", {kSource, 1, 1}, "Output Enable"),
    choice("comboBox_PAR_QCX_ENABLE_SOURCE", {kSource, 1, 2}, choices::kOutputEnableSource),
    actual("label_PAR_QCX_NOM_CURRENT_SOURCE", {kSource, 2, 1}, "Nominal Output Current*"),
    choice("comboBox_PAR_QCX_NOM_CURRENT_SOURCE", {kSource, 2, 2}, choices::kNomCurrentSource),

    pairGroup(kNominal, kPage, "Nominal Output Current Values"),
    actual("label_PAR_QCX_NOM_CURRENT_FLASH_VAL", {kNominal, 1, 1}, "Set Current [A]"),
    entry("textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL", {kNominal, 1, 2}),

    pairGroup(kPid, kPage, "Current Controller Settings"),
    actual("label_PAR_QCX_PID_KP", {kPid, 1, 1}, "PID Kp [%/A]"),
    entry("textBox_PAR_QCX_PID_KP", {kPid, 1, 2}),
    actual("label_PAR_QCX_PID_TI", {kPid, 2, 1}, "PID Ti [s]"),
    entry("textBox_PAR_QCX_PID_TI", {kPid, 2, 2}),
    actual("label_PAR_QCX_PID_TD", {kPid, 3, 1}, "PID Td [s]"),
    entry("textBox_PAR_QCX_PID_TD", {kPid, 3, 2}),
    actual("label_PAR_QCX_NOM_SLOPE_LIMIT", {kPid, 4, 1}, "Slope Limit [A/s]"),
    entry("textBox_PAR_QCX_NOM_SLOPE_LIMIT", {kPid, 4, 2}),

    pairGroup(kLimits, kPage, "Output Stage Limits"),
    actual("label_PAR_QCX_CURRENT_LIMIT_MAX", {kLimits, 1, 1}, "Max Nominal Current [A]"),
    entry("textBox_PAR_QCX_CURRENT_LIMIT_MAX", {kLimits, 1, 2}),
    actual("label_PAR_QCX_CURRENT_LIMIT_MIN", {kLimits, 2, 1}, "Min Nominal Current [A]"),
    entry("textBox_PAR_QCX_CURRENT_LIMIT_MIN", {kLimits, 2, 2}),
    actual("label_PAR_QCX_CURRENT_ERROR_THRESH", {kLimits, 3, 1}, "Current Error Threshold [A]"),
    entry("textBox_PAR_QCX_CURRENT_ERROR_THRESH", {kLimits, 3, 2}),
    actual("label_PAR_QCX_VOLTAGE_ERROR_THRESH", {kLimits, 4, 1}, "Voltage Error Threshold [V]"),
    entry("textBox_PAR_QCX_VOLTAGE_ERROR_THRESH", {kLimits, 4, 2}),

    hidden(pairGroup(kDiode, kPage, "Laser Diode Characteristics")),
    actual("label_PAR_QCX_DIODE_COMPFACT", {kDiode, 1, 1}, "Slope Compensation Factor"),
    entry("textBox_PAR_QCX_DIODE_COMPFACT", {kDiode, 1, 2}),
    actual("label_PAR_QCX_DIODE_IMAX", {kDiode, 2, 1}, "Max Diode Current [A]"),
    entry("textBox_PAR_QCX_DIODE_IMAX", {kDiode, 2, 2}),

    pairGroup(kAddress, kPage, "Device Address"),
    actual("label_PAR_RS485_1_ADDRESS", {kAddress, 1, 1}, "Device Address"),
    entry("textBox_PAR_RS485_1_ADDRESS", {kAddress, 1, 2}),

    pairGroup(kUart1, kPage, "UART Interface 1"),
    actual("label_PAR_UART_BAUDRATE1", {kUart1, 1, 1}, "Base Baud Rate*"),
    entry("textBox_PAR_UART_BAUDRATE1", {kUart1, 1, 2}),

    pairGroup(kUart2, kPage, "UART Interface 2"),
    actual("label_RS485_CH1_BaudRate", {kUart2, 1, 1}, "Base Baud Rate*"),
    entry("textBox_RS485_CH1_BaudRate", {kUart2, 1, 2}),
    actual("label_PAR_RS485_1_RPL_DELAY", {kUart2, 2, 1}, "Response Delay* [us]"),
    entry("textBox_PAR_RS485_1_RPL_DELAY", {kUart2, 2, 2}),

    pairGroup(kUart3, kPage, "UART Interface 3"),
    actual("label_PAR_UART_BAUDRATE3", {kUart3, 1, 1}, "Base Baud Rate*"),
    entry("textBox_PAR_UART_BAUDRATE3", {kUart3, 1, 2}),
    actual("label_PAR_UART_DELAY3", {kUart3, 2, 1}, "Response Delay* [us]"),
    entry("textBox_PAR_UART_DELAY3", {kUart3, 2, 2}),

    pairGroup(kWatchdog, kPage, "Communication Watchdog"),
    actual("label_PAR_CONECT_WATCH_DOG", {kWatchdog, 1, 1}, "Timeout [s]"),
    entry("textBox_PAR_CONECT_WATCH_DOG", {kWatchdog, 1, 2}),
};

// actualNew puts "Actual" and "New" in row 0 over columns 1 and 2 of each group, which is why
// every field row above starts at row 1; for kPid the headings sit in row 0 and the four
// controller rows fill rows 1 to 4. kDiode gets headings even though its group is hidden.
constexpr ColumnHeadings kHeadings[] = {
    actualNew(kSource), actualNew(kNominal),  actualNew(kPid),   actualNew(kLimits),
    actualNew(kDiode),  actualNew(kAddress),  actualNew(kUart1), actualNew(kUart2),
    actualNew(kUart3),  actualNew(kWatchdog),
};

} // namespace

// Both spans view namespace-scope constexpr arrays, which live for the whole program, so the
// returned part stays valid after the call.
LayoutPart operationLayout() {
    return {kOperation, kHeadings};
}

} // namespace qcx::model::layout
