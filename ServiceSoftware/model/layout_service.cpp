// The service pages revealed by the login: "ZR" (factory settings), "Control" and "Debug".

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

constexpr Name kZr = "tabPage_ZR";
constexpr Name kLimits = "groupBox_Limitations";
constexpr Name kBoot = "groupBox_Bootloader";
constexpr Name kSystem = "groupBox_SystemSettings";
constexpr Name kSink = "groupBox_SinkTemperatureMeasurement";
constexpr Name kTests = "groupBox_HardwareTests";

constexpr Name kControl = "tabPage_Control";
constexpr Name kGetSet = "groupBox_GetAndSetCommands";
constexpr Name kQuery = "groupBox_QueryResult";
constexpr Name kParam = "groupBox_Parameter";
constexpr Name kRs485 = "groupBox_RS485TestTool";

constexpr Name kDebug = "tabPage_Debug";
constexpr Name kSysDebug = "groupBox_SystemDebugValues";
constexpr Name kNoise = "groupBox_QcxCurrentMeasurement";

constexpr FieldDeclaration kService[] = {
    page(kZr, "tabControl1", "ZR"),
    note("caption_ZR_ResetRequired", kZr, kResetRequired),
    pairGroup(kLimits, kZr, "Limitations"),
    actual("label_PAR_MIN_FW_VERSION", kLimits, "Min Firmware Version"),
    entry("textBox_PAR_MIN_FW_VERSION", kLimits),
    pairGroup(kBoot, kZr, "Bootloader"),
    actual("label_PAR_IGNORE_BRANCH_ID", kBoot, "Ignore Branch ID"),
    choice("comboBox_PAR_IGNORE_BRANCH_ID", kBoot, choices::kNoYes),
    pairGroup(kSystem, kZr, "System Settings"),
    actual("label_PAR_VER_HW_VERSION", kSystem, "Hardware Version*"),
    entry("textBox_PAR_VER_HW_VERSION", kSystem),
    actual("label_PAR_VER_HW_SERNR", kSystem, "Serial Number*"),
    entry("textBox_PAR_VER_HW_SERNR", kSystem),
    actual("label_PAR_DEVICE_TYPE", kSystem, "Device Type*"),
    entry("textBox_PAR_DEVICE_TYPE", kSystem),
    // Not bound: the value stays "?" and the button does nothing.
    pairGroup(kSink, kZr, "Sink Temperature Measurement"),
    actual("label_PAR_SINK_FILTER_RESET", kSink, "Reset Filter"),
    button("button_PAR_SINK_FILTER_RESET", kSink, "Reset (1)"),
    pairGroup(kTests, kZr, "Hardware Tests"),
    actual("label_PAR_HW_TEST_MODE", kTests, "Hardware Test*"),
    choice("comboBox_PAR_HW_TEST_MODE", kTests, choices::kHwTestMode),
    actual("label_PAR_HWTEST_STATE", kTests, "Hardware Test Status"),
    choice("comboBox_PAR_HWTEST_STATE", kTests, choices::kHwTestState),
    actual("label_PAR_HWTEST_GPIO_ERR_EN", kTests, "GPIO Test Error Enable"),
    entry("textBox_PAR_HWTEST_GPIO_ERR_EN", kTests),
    actual("label_PAR_HWTEST_COMM_ERR_EN", kTests, "Comm Test Error Enable"),
    entry("textBox_PAR_HWTEST_COMM_ERR_EN", kTests),

    page(kControl, "tabControl1", "Control"),
    group(kGetSet, kControl, "Get and Set Commands"),
    button("button_ResetDevice", kGetSet, "RS Reset Device"),
    group(kQuery, kGetSet, "Query Result"),
    declared("listBox_QueryResult", K::ListBox, kQuery, ""),
    group(kParam, kGetSet, "Parameter"),
    entry("textBox_PramID", kParam, "Parameter ID", "1000"),
    entry("textBox_ParInst", kParam, "Parameter Instance", "1"),
    entry("textBox_ParValue", kParam, "Parameter Value", "0"),
    button("button_ParRead", kParam, "Read Parameter"),
    button("button_SetAsFloat32Param", kParam, "Set as FLOAT32 Parameter"),
    button("button_SetAsint32Param", kParam, "Set as  INT32 Parameter"),
    button("button_ZrParCom_ReadLimit", kParam, "Read Limit"),
    group(kRs485, kGetSet, "RS485 test tool"),
    check("checkBox_DisableSericeCom", kRs485, "Disable Service Communication", false),
    entry("textBox_InitialComSpeed", kRs485, "Initial Com Speed", "57600"),
    entry("textBox_HiComSpeed", kRs485, "Hi Com Speed", "1000000"),

    page(kDebug, "tabControl1", "Debug"),
    hidden(group(kSysDebug, kDebug, "System Debug Values")),
    monitor("label_PAR_SYSTICK_AVG_CYCLE", kSysDebug, "Main Process Execution Time AVG [us]"),
    monitor("label_PAR_SYSTICK_MAX_CYCLE", kSysDebug, "Main Process Execution Time Max [us]"),
    monitor("label_UniqueId", kSysDebug, "UniqueId"),
    group(kNoise, kDebug, "QCX Current Measurement"),
    monitor("label_PAR_QCX_CURRENT_NOISE", kNoise, "QCX Current Noise [A]"),
    withFlags(entry("textBox_debug", kDebug), flags::MultiLine),
    check("checkBox_EnableDebugOutput", kDebug, "checkBox_EnableDebugOutput", true),
};

} // namespace

std::span<const FieldDeclaration> serviceLayout() {
    return kService;
}

} // namespace qcx::model::layout
