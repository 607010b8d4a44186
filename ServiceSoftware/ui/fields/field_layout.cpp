/*
 * Declares the fields of the main window as a static table, and fieldLayout() exposes it as a span
 * over that table, valid for the program's whole run. Each entry's parent names an earlier entry
 * in the table, or is empty at top level. Every parent appears before the fields it holds:
 * tabControl1 comes before its pages, and each page before its own fields. Names are unique, so a
 * field can be looked up by name.
 */
#include "ui/fields/field_layout.h"

namespace qcx::ui {

namespace {

using K = FieldKind;

// Provisional subset; the complete window follows.
constexpr FieldSpec kLayout[] = {
    {"Form1", K::Window, "", "QCX-720x Service Software "},
    {"panel_connect", K::Panel, "", ""},
    {"label_connect", K::Label, "", "Connect: "},
    {"label_status", K::Label, "", ""},
    {"label_DriverStatus", K::Label, "", ""},
    {"label_Bar_ActCurrent", K::Label, "", "Act Current"},
    {"label_Bar_ActVoltage", K::Label, "", "Act Voltage"},
    {"button_ReadConfig", K::Button, "", "Read Config", false},
    {"button_WriteConfig", K::Button, "", "Write Config", false},
    {"button_ImportConfig", K::Button, "", "Import Config"},
    {"button_ExportConfig", K::Button, "", "Export Config", false},
    {"button_Reset", K::Button, "", "Reset QCX"},
    {"tabControl1", K::TabControl, "", ""},
    {"tabPage_Monitor", K::TabPage, "tabControl1", "Monitor"},
    {"label_PAR_QCX_CURRENT_ACT_AVG", K::Label, "tabPage_Monitor", "NA"},
    {"label_PAR_QCX_VOLTAGE_ACT_AVG", K::Label, "tabPage_Monitor", "NA"},
    {"label_uc_Version", K::Label, "tabPage_Monitor", "NA"},
    {"label_uc_BuildNumber", K::Label, "tabPage_Monitor", "NA"},
    {"tabPage_Maintenance", K::TabPage, "tabControl1", "Maintenance"},
    {"comboBox_ServiceSoftware_Connection", K::ComboBox, "tabPage_Maintenance", "USB", true, true,
     false, "USB\nEthernet", 0},
    {"label_ServiceSoftware_Connection", K::Label, "tabPage_Maintenance", "USB"},
    {"textBox_Ethernet_IP", K::TextBox, "tabPage_Maintenance", ""},
    {"label_Ethernet_IP", K::Label, "tabPage_Maintenance", "-"},
    {"textBox_DeviceAddressForServiceCom", K::TextBox, "tabPage_Maintenance", ""},
    {"label_DeviceAddressForServiceCom", K::Label, "tabPage_Maintenance", "0"},
    {"textBox_ApplicationArguments", K::TextBox, "tabPage_Maintenance", "NA"},
    {"button_SetDeviceAddressForServiceCom", K::Button, "tabPage_Maintenance",
     "Set and Reconnect"},
    {"button_Send_zrpar_String", K::Button, "tabPage_Maintenance", "Send String", false},
    {"button_create_zrparFile", K::Button, "tabPage_Maintenance", "Create File", false},
    {"tabPage_ZR", K::TabPage, "tabControl1", "ZR"},
    {"tabPage_Control", K::TabPage, "tabControl1", "Control"},
    {"checkBox_DisableSericeCom", K::CheckBox, "tabPage_Control", "Disable Service Communication"},
    {"textBox_InitialComSpeed", K::TextBox, "tabPage_Control", "57600"},
    {"textBox_HiComSpeed", K::TextBox, "tabPage_Control", "1000000"},
    {"tabPage_Debug", K::TabPage, "tabControl1", "Debug"},
    {"checkBox_EnableDebugOutput", K::CheckBox, "tabPage_Debug", "checkBox_EnableDebugOutput", true,
     true, true},
    {"textBox_debug", K::TextBox, "tabPage_Debug", ""},
    {"label_UniqueId", K::Label, "tabPage_Debug", "NA"},
};

} // namespace

// Returns a view over the table, not a copy.
std::span<const FieldSpec> fieldLayout() { return kLayout; }

} // namespace qcx::ui
