// The service pages revealed by the login: "ZR" (factory settings), "Control" and "Debug".

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// Lays out three tab pages, ZR, Control and Debug, as one constant table that serviceLayout()
// returns with its group headings. ZR keeps the paired pattern of an actual() label and an entry
// or choice per row. Control nests plain groups stacked by wholeRow, with captioned entries that
// carry start texts and a row of buttons. Debug holds monitor labels, a multi-line text box and a
// check box placed straight on the page without a grid cell. Only ZR's paired groups, all but one,
// get column headings.
constexpr Name kZr = "tabPage_ZR";
constexpr Name kLimits = "groupBox_Limitations";
constexpr Name kBoot = "groupBox_Bootloader";
constexpr Name kSystem = "groupBox_SystemSettings";
// Paired like its neighbours but left out of kHeadings, so its single row starts at row 0 instead
// of row 1.
constexpr Name kSink = "groupBox_SinkTemperatureMeasurement";
constexpr Name kTests = "groupBox_HardwareTests";

constexpr Name kControl = "tabPage_Control";
constexpr Name kGetSet = "groupBox_GetAndSetCommands";
constexpr Name kQuery = "groupBox_QueryResult";
// Its three entries use column 1 of rows 0 to 2, each with a caption, and its four buttons share
// row 3 as whole-row cells placed left to right by order 0 to 3.
constexpr Name kParam = "groupBox_Parameter";
constexpr Name kRs485 = "groupBox_RS485TestTool";

// Both of its groups are plain groups of monitor labels with rows from 0; the system debug group
// is hidden.
constexpr Name kDebug = "tabPage_Debug";
constexpr Name kSysDebug = "groupBox_SystemDebugValues";
constexpr Name kNoise = "groupBox_QcxCurrentMeasurement";

// In Control, wholeRow(kGetSet, 0) to wholeRow(kGetSet, 3) stack the reset button and the three
// inner groups. For entry, the third argument is the row caption and the fourth is the start text.
// The debug check box starts checked, and the multi-line text box takes only its page as place, so
// its cell stays default.
constexpr FieldDeclaration kService[] = {
    page(kZr, "tabControl1", "ZR"),
    note("caption_ZR_ResetRequired", kZr, kResetRequired),
    pairGroup(kLimits, kZr, "Limitations"),
    actual("label_PAR_MIN_FW_VERSION", {kLimits, 1, 1}, "Min Firmware Version"),
    entry("textBox_PAR_MIN_FW_VERSION", {kLimits, 1, 2}),
    pairGroup(kBoot, kZr, "Bootloader"),
    actual("label_PAR_IGNORE_BRANCH_ID", {kBoot, 1, 1}, "Ignore Branch ID"),
    choice("comboBox_PAR_IGNORE_BRANCH_ID", {kBoot, 1, 2}, choices::kNoYes),
    pairGroup(kSystem, kZr, "System Settings"),
    actual("label_PAR_VER_HW_VERSION", {kSystem, 1, 1}, "Hardware Version*"),
    entry("textBox_PAR_VER_HW_VERSION", {kSystem, 1, 2}),
    actual("label_PAR_VER_HW_SERNR", {kSystem, 2, 1}, "Serial Number*"),
    entry("textBox_PAR_VER_HW_SERNR", {kSystem, 2, 2}),
    actual("label_PAR_DEVICE_TYPE", {kSystem, 3, 1}, "Device Type*"),
    entry("textBox_PAR_DEVICE_TYPE", {kSystem, 3, 2}),
    // Not bound: the value stays "?" and the button does nothing.
    pairGroup(kSink, kZr, "Sink Temperature Measurement"),
    actual("label_PAR_SINK_FILTER_RESET", {kSink, 0, 1}, "Reset Filter"),
    button("button_PAR_SINK_FILTER_RESET", {kSink, 0, 2}, "Reset (1)"),
    pairGroup(kTests, kZr, "Hardware Tests"),
    actual("label_PAR_HW_TEST_MODE", {kTests, 1, 1}, "Hardware Test*"),
    choice("comboBox_PAR_HW_TEST_MODE", {kTests, 1, 2}, choices::kHwTestMode),
    actual("label_PAR_HWTEST_STATE", {kTests, 2, 1}, "Hardware Test Status"),
    choice("comboBox_PAR_HWTEST_STATE", {kTests, 2, 2}, choices::kHwTestState),
    actual("label_PAR_HWTEST_GPIO_ERR_EN", {kTests, 3, 1}, "GPIO Test Error Enable"),
    entry("textBox_PAR_HWTEST_GPIO_ERR_EN", {kTests, 3, 2}),
    actual("label_PAR_HWTEST_COMM_ERR_EN", {kTests, 4, 1}, "Comm Test Error Enable"),
    entry("textBox_PAR_HWTEST_COMM_ERR_EN", {kTests, 4, 2}),

    page(kControl, "tabControl1", "Control"),
    group(kGetSet, kControl, "Get and Set Commands"),
    button("button_ResetDevice", wholeRow(kGetSet, 0), "RS Reset Device"),
    group(kQuery, wholeRow(kGetSet, 1), "Query Result"),
    declared("listBox_QueryResult", K::ListBox, wholeRow(kQuery, 0), ""),
    group(kParam, wholeRow(kGetSet, 2), "Parameter"),
    entry("textBox_PramID", {kParam, 0, 1}, "Parameter ID", "1000"),
    entry("textBox_ParInst", {kParam, 1, 1}, "Parameter Instance", "1"),
    entry("textBox_ParValue", {kParam, 2, 1}, "Parameter Value", "0"),
    button("button_ParRead", wholeRow(kParam, 3, 0), "Read Parameter"),
    button("button_SetAsFloat32Param", wholeRow(kParam, 3, 1), "Set as FLOAT32 Parameter"),
    button("button_SetAsint32Param", wholeRow(kParam, 3, 2), "Set as  INT32 Parameter"),
    button("button_ZrParCom_ReadLimit", wholeRow(kParam, 3, 3), "Read Limit"),
    group(kRs485, wholeRow(kGetSet, 3), "RS485 test tool"),
    check("checkBox_DisableSericeCom", wholeRow(kRs485, 0), "Disable Service Communication", false),
    entry("textBox_InitialComSpeed", {kRs485, 1, 1}, "Initial Com Speed", "57600"),
    entry("textBox_HiComSpeed", {kRs485, 2, 1}, "Hi Com Speed", "1000000"),

    page(kDebug, "tabControl1", "Debug"),
    hidden(group(kSysDebug, kDebug, "System Debug Values")),
    monitor("label_PAR_SYSTICK_AVG_CYCLE", {kSysDebug, 0, 1},
            "Main Process Execution Time AVG [us]"),
    monitor("label_PAR_SYSTICK_MAX_CYCLE", {kSysDebug, 1, 1},
            "Main Process Execution Time Max [us]"),
    monitor("label_UniqueId", {kSysDebug, 2, 1}, "UniqueId"),
    group(kNoise, kDebug, "QCX Current Measurement"),
    monitor("label_PAR_QCX_CURRENT_NOISE", {kNoise, 0, 1}, "QCX Current Noise [A]"),
    withFlags(entry("textBox_debug", kDebug), flags::MultiLine),
    check("checkBox_EnableDebugOutput", kDebug, "checkBox_EnableDebugOutput", true),
};

// Only groups declared with pairGroup appear here; the Control and Debug groups use plain group()
// and have no Actual and New columns.
constexpr ColumnHeadings kHeadings[] = {
    actualNew(kLimits),
    actualNew(kBoot),
    actualNew(kSystem),
    // The sink filter's row pairs its value with a button: no "New" over it.
    actualNew(kTests),
};

} // namespace

// Returns spans over the two static arrays above, valid for the life of the program.
LayoutPart serviceLayout() {
    return {kService, kHeadings};
}

} // namespace qcx::model::layout
