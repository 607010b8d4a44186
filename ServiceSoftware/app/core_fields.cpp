/*
 * Turns the window's control names into field ids once, when the application starts, so that
 * start-up, the service cycle and the connection display use the stored ids instead of looking
 * each name up again.
 */
#include "app/core_fields.h"

namespace qcx::app {

// Each member takes the model's id for one control name. The names must match the model's field
// names exactly, so they are kept as the model spells them even where they read differently from
// the member names.
CoreFields::CoreFields(const model::FieldModel& f)
    : window(f.id("Form1")), status(f.id("label_status")), lamp(f.id("panel_connect")),
      serviceComDisabled(f.id("checkBox_DisableSericeCom")),
      addressSettingEnabled(f.id("checkBox_Enable_SetAddress")),
      debugOutputEnabled(f.id("checkBox_EnableDebugOutput")), debugText(f.id("textBox_debug")),
      ethernetAddressInUse(f.id("label_Ethernet_IP")),
      ethernetAddressEntry(f.id("textBox_Ethernet_IP")),
      initialSpeed(f.id("textBox_InitialComSpeed")), highSpeed(f.id("textBox_HiComSpeed")),
      firmwareVersion(f.id("label_uc_Version")), firmwareBuild(f.id("label_uc_BuildNumber")),
      connectionChoice(f.id("comboBox_ServiceSoftware_Connection")),
      connectionInUse(f.id("label_ServiceSoftware_Connection")),
      deviceAddressEntry(f.id("textBox_DeviceAddressForServiceCom")),
      deviceAddressInUse(f.id("label_DeviceAddressForServiceCom")),
      applicationArguments(f.id("textBox_ApplicationArguments")),
      readConfig(f.id("button_ReadConfig")), writeConfig(f.id("button_WriteConfig")),
      sendDumpLine(f.id("button_Send_zrpar_String")), exportConfig(f.id("button_ExportConfig")),
      createDump(f.id("button_create_zrparFile")), resetDevice(f.id("button_Reset")),
      barCurrent(f.id("label_Bar_ActCurrent")), barVoltage(f.id("label_Bar_ActVoltage")),
      actualCurrent(f.id("label_PAR_QCX_CURRENT_ACT_AVG")),
      actualVoltage(f.id("label_PAR_QCX_VOLTAGE_ACT_AVG")), mainTabs(f.id("tabControl1")),
      expertTabs(f.id("tabControl_Expert")), gpioTabs(f.id("tabControl_GPIO")),
      uniqueId(f.id("label_UniqueId")), serialNumber(f.id("labelM_PAR_VER_HW_SERNR")) {}

} // namespace qcx::app
