// Page "Maintenance": connection settings, address setting, logger, firmware update and dumps.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

// The Maintenance tab on the main tab control. Every group below is placed directly on this page.
constexpr Name kPage = "tabPage_Maintenance";
constexpr Name kCom = "groupBox_ServiceCommunicationSettings";
constexpr Name kSetAddress = "groupBox_SetDeviceAddress";
// columnStarts() lists this group, so it heads the page's second column. Communication settings
// and address setting stay on the left; the logger, boot loader and both zrpar groups follow on
// the right.
constexpr Name kLogger = "groupBox_MonitorDataLogger";
constexpr Name kBoot = "groupBox_DeviceBootLoader";
constexpr Name kDump = "groupBox_CreateZrparFile";
constexpr Name kSend = "groupBox_SendZrparString";

// The two pair groups, kCom and kLogger, put the value the software shows in column 1 and its
// entry in column 2. The plain groups put a captioned entry in column 1 and its button in column
// 2. Notes, check boxes and wide buttons use wholeRow() to span a row.
constexpr FieldDeclaration kMaintenance[] = {
    page(kPage, "tabControl1", "Maintenance"),

    pairGroup(kCom, kPage, "Service Communication Settings"),
    display("label_DeviceAddressForServiceCom", {kCom, 1, 1}, "0", "Device to be Addressed"),
    entry("textBox_DeviceAddressForServiceCom", {kCom, 1, 2}),
    display("label_ServiceSoftware_Connection", {kCom, 2, 1}, "USB", "Communication Interface"),
    [] {
        // An immediately invoked lambda lets the constant table hold a choice with a preset text,
        // which this choice() call has no argument for. The preset "USB" matches the text of the
        // label beside it.
        FieldDeclaration s =
            choice("comboBox_ServiceSoftware_Connection", {kCom, 2, 2}, choices::kConnection);
        s.text = "USB";
        return s;
    }(),
    display("label_Ethernet_IP", {kCom, 3, 1}, "-", "Ethernet Address"),
    entry("textBox_Ethernet_IP", {kCom, 3, 2}),
    note("caption_EthernetAddressHint", wholeRow(kCom, 4), "(IP Address or Hostname)"),
    button("button_SetDeviceAddressForServiceCom", wholeRow(kCom, 5), "Set and Reconnect"),
    note("caption_ApplicationArguments", wholeRow(kCom, 6),
         "Application Arguments for starting the Service Software with the currently active "
         "Communication Settings."),
    withFlags(entry("textBox_ApplicationArguments", wholeRow(kCom, 7), {}, "NA"), flags::ReadOnly),

    // Disabled as a whole: none of its controls can be operated.
    disabled(group(kSetAddress, kPage, "Set Device Address based on Serial Number and Type")),
    check("checkBox_Enable_SetAddress", wholeRow(kSetAddress, 0),
          "Enable (Disables all Service SW Functions)", false),
    disabled(
        entry("textBox_SetAddress_DevType", {kSetAddress, 1, 1}, "Device Type to be Addressed")),
    disabled(entry("textBox_SetAddress_SN", {kSetAddress, 2, 1}, "Device S/N to be Addressed")),
    disabled(entry("textBox_SetAddress_Option", {kSetAddress, 3, 1}, "Option (0 is default)", "0")),
    disabled(entry("textBox_SetAddress_NewAddress", {kSetAddress, 4, 1}, "New Device Address")),
    button("button_SetAddress_Set", {kSetAddress, 4, 2}, "Send Broadcast (255) Package", false),

    pairGroup(kLogger, kPage, "Monitor Data Logger"),
    display("label_MonitorLoggingInterval", {kLogger, 1, 1}, "1", "Logging Interval [s]"),
    entry("textBox_MonitorLoggingInterval", {kLogger, 1, 2}),
    button("button_SetMonitorlogIntervall", {kLogger, 1, 3}, "Set"),
    display("label_Logger_AnzEntries", {kLogger, 2, 1}, "0", "Number of Log Entries"),
    check("checkBox_ExportAllValuesToCSV", wholeRow(kLogger, 3),
          "Export all Monitor Values to CSV File (Debug)", false),
    button("button_ClearMonitorData", wholeRow(kLogger, 4, 0), "Clear Data"),
    button("button_ExportLoggedDataToCSV", wholeRow(kLogger, 4, 1),
           "Export Logged Monitor Data to CSV File"),

    group(kBoot, kPage, "Device Boot Loader"),
    entry("textBox_BootloaderPath", {kBoot, 0, 1}, "Path:"),
    button("button_LoadHex", {kBoot, 0, 2}, "Browse"),
    [] {
        // Same pattern for the progress bar. Its caption "Progress:" is set after declared(),
        // which lines it up with the "Path:" caption of the entry in row 0 above.
        FieldDeclaration s = declared("progressBar_Bootloader", K::ProgressBar, {kBoot, 1, 1}, "");
        s.caption = "Progress:";
        return s;
    }(),
    button("button_UpdateDevice", {kBoot, 1, 2}, "Update", false),
    display("label_BootloaderStatus", wholeRow(kBoot, 2), ""),

    group(kDump, kPage, "Create *.zrpar File (for Settings Dump)"),
    note("caption_ZrparFileAvailability", wholeRow(kDump, 0),
         "This Function is only available when a Device was connected to this software."),
    note("caption_ZrparFileContent", wholeRow(kDump, 1),
         "Only the 'New' Fields are exported to this file. Use 'Export Config' and 'Import "
         "Config' to move the values from 'Actual' to 'New'. Consider the Temperature "
         "Measurement Calibration Values!",
         flags::MultiLine),
    button("button_create_zrparFile", wholeRow(kDump, 2), "Create File", false),

    group(kSend, kPage, "Send *.zrpar String (Single Setting Download)"),
    entry("textBox_Send_zrpar_FileString", {kSend, 0, 1}, "Add only one Line:"),
    button("button_Send_zrpar_String", {kSend, 0, 2}, "Send String", false),
};

// Headings only for the two pair groups. The other groups have no actual/new column pairs to
// label.
constexpr ColumnHeadings kHeadings[] = {
    actualNew(kCom),
    actualNew(kLogger),
};

} // namespace

// Returns the field table and its headings as one part.
LayoutPart maintenanceLayout() {
    return {kMaintenance, kHeadings};
}

} // namespace qcx::model::layout
