// Page "Operation": output source, current controller, limits and the device's interfaces.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

constexpr Name kPage = "tabPage_Settings";
constexpr Name kSource = "groupBox_InputSourceSelection";
constexpr Name kNominal = "groupBox_NominalOutputCurrentValues";
constexpr Name kPid = "groupBox_CurrentControllerSettings";
constexpr Name kLimits = "groupBox_OutputStageLimits";
constexpr Name kDiode = "groupBoxLaserDiodeCharacteristics";
constexpr Name kAddress = "groupBox_DeviceAddress";
constexpr Name kUart1 = "groupBox_UartInterface1";
constexpr Name kUart2 = "groupBox_UartInterface2";
constexpr Name kUart3 = "groupBox_UartInterface3";
constexpr Name kWatchdog = "groupBox_CommunicationWatchdog";

constexpr FieldDeclaration kOperation[] = {
    page(kPage, "tabControl1", "Operation"),
    note("caption_Settings_ResetRequired", kPage, kResetRequired),

    pairGroup(kSource, kPage, "Input Source Selection"),
    actual("label_PAR_QCX_ENABLE_SOURCE", kSource, "Output Enable"),
    choice("comboBox_PAR_QCX_ENABLE_SOURCE", kSource, choices::kOutputEnableSource),
    actual("label_PAR_QCX_NOM_CURRENT_SOURCE", kSource, "Nominal Output Current*"),
    choice("comboBox_PAR_QCX_NOM_CURRENT_SOURCE", kSource, choices::kNomCurrentSource),

    pairGroup(kNominal, kPage, "Nominal Output Current Values"),
    actual("label_PAR_QCX_NOM_CURRENT_FLASH_VAL", kNominal, "Set Current [A]"),
    entry("textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL", kNominal),

    pairGroup(kPid, kPage, "Current Controller Settings"),
    actual("label_PAR_QCX_PID_KP", kPid, "PID Kp [%/A]"),
    entry("textBox_PAR_QCX_PID_KP", kPid),
    actual("label_PAR_QCX_PID_TI", kPid, "PID Ti [s]"),
    entry("textBox_PAR_QCX_PID_TI", kPid),
    actual("label_PAR_QCX_PID_TD", kPid, "PID Td [s]"),
    entry("textBox_PAR_QCX_PID_TD", kPid),
    actual("label_PAR_QCX_NOM_SLOPE_LIMIT", kPid, "Slope Limit [A/s]"),
    entry("textBox_PAR_QCX_NOM_SLOPE_LIMIT", kPid),

    pairGroup(kLimits, kPage, "Output Stage Limits"),
    actual("label_PAR_QCX_CURRENT_LIMIT_MAX", kLimits, "Max Nominal Current [A]"),
    entry("textBox_PAR_QCX_CURRENT_LIMIT_MAX", kLimits),
    actual("label_PAR_QCX_CURRENT_LIMIT_MIN", kLimits, "Min Nominal Current [A]"),
    entry("textBox_PAR_QCX_CURRENT_LIMIT_MIN", kLimits),
    actual("label_PAR_QCX_CURRENT_ERROR_THRESH", kLimits, "Current Error Threshold [A]"),
    entry("textBox_PAR_QCX_CURRENT_ERROR_THRESH", kLimits),
    actual("label_PAR_QCX_VOLTAGE_ERROR_THRESH", kLimits, "Voltage Error Threshold [V]"),
    entry("textBox_PAR_QCX_VOLTAGE_ERROR_THRESH", kLimits),

    hidden(pairGroup(kDiode, kPage, "Laser Diode Characteristics")),
    actual("label_PAR_QCX_DIODE_COMPFACT", kDiode, "Slope Compensation Factor"),
    entry("textBox_PAR_QCX_DIODE_COMPFACT", kDiode),
    actual("label_PAR_QCX_DIODE_IMAX", kDiode, "Max Diode Current [A]"),
    entry("textBox_PAR_QCX_DIODE_IMAX", kDiode),

    pairGroup(kAddress, kPage, "Device Address"),
    actual("label_PAR_RS485_1_ADDRESS", kAddress, "Device Address"),
    entry("textBox_PAR_RS485_1_ADDRESS", kAddress),

    pairGroup(kUart1, kPage, "UART Interface 1"),
    actual("label_PAR_UART_BAUDRATE1", kUart1, "Base Baud Rate*"),
    entry("textBox_PAR_UART_BAUDRATE1", kUart1),

    pairGroup(kUart2, kPage, "UART Interface 2"),
    actual("label_RS485_CH1_BaudRate", kUart2, "Base Baud Rate*"),
    entry("textBox_RS485_CH1_BaudRate", kUart2),
    actual("label_PAR_RS485_1_RPL_DELAY", kUart2, "Response Delay* [us]"),
    entry("textBox_PAR_RS485_1_RPL_DELAY", kUart2),

    pairGroup(kUart3, kPage, "UART Interface 3"),
    actual("label_PAR_UART_BAUDRATE3", kUart3, "Base Baud Rate*"),
    entry("textBox_PAR_UART_BAUDRATE3", kUart3),
    actual("label_PAR_UART_DELAY3", kUart3, "Response Delay* [us]"),
    entry("textBox_PAR_UART_DELAY3", kUart3),

    pairGroup(kWatchdog, kPage, "Communication Watchdog"),
    actual("label_PAR_CONECT_WATCH_DOG", kWatchdog, "Timeout [s]"),
    entry("textBox_PAR_CONECT_WATCH_DOG", kWatchdog),
};

} // namespace

std::span<const FieldDeclaration> operationLayout() {
    return kOperation;
}

} // namespace qcx::model::layout
