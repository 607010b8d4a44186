// Page "Maintenance": connection settings, address setting, logger, firmware update and dumps.

#include "model/choice_lists.h"
#include "model/layout_rows.h"

namespace qcx::model::layout {

namespace {

constexpr Name kPage = "tabPage_Maintenance";
constexpr Name kCom = "groupBox_ServiceCommunicationSettings";
constexpr Name kSetAddress = "groupBox_SetDeviceAddress";
constexpr Name kLogger = "groupBox_MonitorDataLogger";
constexpr Name kBoot = "groupBox_DeviceBootLoader";
constexpr Name kDump = "groupBox_CreateZrparFile";
constexpr Name kSend = "groupBox_SendZrparString";

constexpr FieldDeclaration kMaintenance[] = {
    page(kPage, "tabControl1", "Maintenance"),

    pairGroup(kCom, kPage, "Service Communication Settings"),
    display("label_DeviceAddressForServiceCom", kCom, "0", "Device to be Addressed"),
    entry("textBox_DeviceAddressForServiceCom", kCom),
    display("label_ServiceSoftware_Connection", kCom, "USB", "Communication Interface"),
    [] {
        FieldDeclaration s =
            choice("comboBox_ServiceSoftware_Connection", kCom, choices::kConnection);
        s.text = "USB";
        return s;
    }(),
    display("label_Ethernet_IP", kCom, "-", "Ethernet Address"),
    entry("textBox_Ethernet_IP", kCom),
    note("caption_EthernetAddressHint", kCom, "(IP Address or Hostname)"),
    button("button_SetDeviceAddressForServiceCom", kCom, "Set and Reconnect"),
    note("caption_ApplicationArguments", kCom,
         "Application Arguments for starting the Service Software with the currently active "
         "Communication Settings."),
    withFlags(entry("textBox_ApplicationArguments", kCom, {}, "NA"), flags::ReadOnly),

    // Disabled as a whole: none of its controls can be operated.
    disabled(group(kSetAddress, kPage, "Set Device Address based on Serial Number and Type")),
    check("checkBox_Enable_SetAddress", kSetAddress, "Enable (Disables all Service SW Functions)",
          false),
    disabled(entry("textBox_SetAddress_DevType", kSetAddress, "Device Type to be Addressed")),
    disabled(entry("textBox_SetAddress_SN", kSetAddress, "Device S/N to be Addressed")),
    disabled(entry("textBox_SetAddress_Option", kSetAddress, "Option (0 is default)", "0")),
    disabled(entry("textBox_SetAddress_NewAddress", kSetAddress, "New Device Address")),
    button("button_SetAddress_Set", kSetAddress, "Send Broadcast (255) Package", false),

    pairGroup(kLogger, kPage, "Monitor Data Logger"),
    display("label_MonitorLoggingInterval", kLogger, "1", "Logging Interval [s]"),
    entry("textBox_MonitorLoggingInterval", kLogger),
    button("button_SetMonitorlogIntervall", kLogger, "Set"),
    display("label_Logger_AnzEntries", kLogger, "0", "Number of Log Entries"),
    check("checkBox_ExportAllValuesToCSV", kLogger, "Export all Monitor Values to CSV File (Debug)",
          false),
    button("button_ClearMonitorData", kLogger, "Clear Data"),
    button("button_ExportLoggedDataToCSV", kLogger, "Export Logged Monitor Data to CSV File"),

    group(kBoot, kPage, "Device Boot Loader"),
    entry("textBox_BootloaderPath", kBoot, "Path:"),
    button("button_LoadHex", kBoot, "Browse"),
    [] {
        FieldDeclaration s = declared("progressBar_Bootloader", K::ProgressBar, kBoot, "");
        s.caption = "Progress:";
        return s;
    }(),
    button("button_UpdateDevice", kBoot, "Update", false),
    display("label_BootloaderStatus", kBoot, ""),

    group(kDump, kPage, "Create *.zrpar File (for Settings Dump)"),
    note("caption_ZrparFileAvailability", kDump,
         "This Function is only available when a Device was connected to this software."),
    note("caption_ZrparFileContent", kDump,
         "Only the 'New' Fields are exported to this file. Use 'Export Config' and 'Import "
         "Config' to move the values from 'Actual' to 'New'. Consider the Temperature "
         "Measurement Calibration Values!",
         flags::MultiLine),
    button("button_create_zrparFile", kDump, "Create File", false),

    group(kSend, kPage, "Send *.zrpar String (Single Setting Download)"),
    entry("textBox_Send_zrpar_FileString", kSend, "Add only one Line:"),
    button("button_Send_zrpar_String", kSend, "Send String", false),
};

} // namespace

std::span<const FieldDeclaration> maintenanceLayout() {
    return kMaintenance;
}

} // namespace qcx::model::layout
