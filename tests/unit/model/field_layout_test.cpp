// The main window as declared data: start states, holders, names and the choice lists.

#include "model/field_layout.h"
#include "model/field_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qcx::model {
namespace {

using K = FieldKind;

// Walks up the holders to the tab page directly under the given tab control.
std::string pageOf(const FieldModel& m, const Field& f, std::string_view tabControl) {
    // Walks up the chain of parents until it reaches the field held directly by `tabControl` and
    // returns that field's name, which is the field itself when it is a page of that control.
    // Example: a label in a group on "tabPage_Display" gives "tabPage_Display" for
    // "tabControl_Expert" but "tabPage_Advanced" for "tabControl1". It returns empty when the
    // chain ends without passing that control, and every parent on the way must exist.
    const Field* cur = &f;
    while (!cur->parent.empty()) {
        if (cur->parent == tabControl) {
            return cur->name;
        }
        cur = &m.get(cur->parent);
    }
    return {};
}

bool isHolder(K kind) {
    // Only group boxes, tab pages and tab controls may hold fields; a field held by a panel or the
    // window fails the holder test.
    return kind == K::GroupBox || kind == K::TabPage || kind == K::TabControl;
}

// The flags default to enabled, visible and unchecked and follow the text in that order, so
// `{"button_ReadConfig", "Read Config", false}` is a disabled button and `..., true, false}` is a
// hidden field.
struct StartCase {
    std::string_view name;
    std::string_view text;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};

// The same caption is shared by three checkboxes, all of which start checked.
constexpr std::string_view kImportSwitch =
    "Import calibration settings only when the serial number of the connected device is equal to "
    "the serial number stored in the .ini file";

// A sample of every page and every kind of start value.
const StartCase kStartCases[] = {
    // Status area, buttons outside the tabs and login
    {"Form1", "QCX-720x Service Software "},
    {"label_connect", "Connect: "},
    {"label_status", ""},
    {"label309", "Device Status"},
    {"label369", "Output Monitoring"},
    {"label_DriverStatus", ""},
    {"label_Bar_ActCurrent", "Act Current"},
    {"label_Bar_ActVoltage", "Act Voltage"},
    {"button_ReadConfig", "Read Config", false},
    {"button_WriteConfig", "Write Config", false},
    {"button_ImportConfig", "Import Config"},
    {"button_ExportConfig", "Export Config", false},
    {"button_Reset", "Reset QCX"},
    {"textBox_login", ""},
    {"button_login", "Login"},
    // Monitor
    {"label_PAR_QCX_CURRENT_ACT_AVG", "NA"},
    {"labelM_PAR_VER_HW_SERNR", "NA"},
    {"label_PhaseCurrent3", "NA"},
    {"groupBoxPowerStagePhaseMonitoring", "Power Stage Phase Monitoring", true, false},
    {"groupBoxPowerStageTemperatureMonitoring", "Power Stage Temperature Monitoring", true, false},
    {"label_ErrorDescription", ""},
    // Operation
    {"label_PAR_QCX_PID_KP", "?"},
    {"textBox_PAR_QCX_PID_KP", ""},
    {"groupBoxLaserDiodeCharacteristics", "Laser Diode Characteristics", true, false},
    {"label_PAR_QCX_DIODE_IMAX", "?"},
    // External Temperature
    {"label_PAR_EXTT_TEMP_OBSERVE2", "?"},
    {"label_PAR_EXTT_MAX_T2", "NA"},
    // Analog Interfaces
    {"textBox_PAR_DAC_OUTPUT_GAIN", ""},
    // Maintenance
    {"label_DeviceAddressForServiceCom", "0"},
    {"textBox_DeviceAddressForServiceCom", ""},
    {"label_ServiceSoftware_Connection", "USB"},
    {"comboBox_ServiceSoftware_Connection", "USB"},
    {"textBox_Ethernet_IP", ""},
    {"label_Ethernet_IP", "-"},
    {"button_SetDeviceAddressForServiceCom", "Set and Reconnect"},
    {"textBox_ApplicationArguments", "NA"},
    {"groupBox_SetDeviceAddress", "Set Device Address based on Serial Number and Type", false},
    {"checkBox_Enable_SetAddress", "Enable (Disables all Service SW Functions)"},
    {"textBox_SetAddress_DevType", "", false},
    {"textBox_SetAddress_SN", "", false},
    {"textBox_SetAddress_Option", "0", false},
    {"textBox_SetAddress_NewAddress", "", false},
    {"button_SetAddress_Set", "Send Broadcast (255) Package", false},
    {"label_MonitorLoggingInterval", "1"},
    {"textBox_MonitorLoggingInterval", ""},
    {"label_Logger_AnzEntries", "0"},
    {"checkBox_ExportAllValuesToCSV", "Export all Monitor Values to CSV File (Debug)"},
    {"textBox_BootloaderPath", ""},
    {"button_LoadHex", "Browse"},
    {"button_UpdateDevice", "Update", false},
    {"label_BootloaderStatus", ""},
    {"button_create_zrparFile", "Create File", false},
    {"textBox_Send_zrpar_FileString", ""},
    {"button_Send_zrpar_String", "Send String", false},
    // Advanced
    {"label_PAR_EXTT_NTC_R32", "?"},
    {"checkBox_ImportExpertSettings_EXTT", kImportSwitch, true, true, true},
    {"checkBox_ImportExpertSettings_QcxMeas", kImportSwitch, true, true, true},
    {"checkBox_ImportExpertSettings_AIO", kImportSwitch, true, true, true},
    {"label_PAR_DISP_STARTUP_TEXT4", "?"},
    {"textBox_PAR_DISP_ALT_TEXT3", ""},
    {"button_COPY_DISP_DEF_TEXT1", "→"},
    {"linkLabel_DisplayShowInstructions", "Show Display Format String Instructions"},
    {"label_PAR_PBC_GPIO7_InputState", "?"},
    {"label_PAR_PBC_RES_InputState", "?"},
    {"label_PAR_AUTORESET_TIME", "?"},
    // ZR
    {"label_PAR_SINK_FILTER_RESET", "?"},
    {"button_PAR_SINK_FILTER_RESET", "Reset (1)"},
    {"textBox_PAR_VER_HW_SERNR", ""},
    // Control
    {"textBox_PramID", "1000"},
    {"textBox_ParInst", "1"},
    {"textBox_ParValue", "0"},
    {"checkBox_DisableSericeCom", "Disable Service Communication"},
    {"textBox_InitialComSpeed", "57600"},
    {"textBox_HiComSpeed", "1000000"},
    {"button_SetAsint32Param", "Set as  INT32 Parameter"},
    {"button_ResetDevice", "RS Reset Device"},
    // Debug
    {"groupBox_SystemDebugValues", "System Debug Values", true, false},
    {"label_UniqueId", "NA"},
    {"label_PAR_QCX_CURRENT_NOISE", "NA"},
    {"textBox_debug", ""},
    {"checkBox_EnableDebugOutput", "checkBox_EnableDebugOutput", true, true, true},
};

TEST(FieldLayout, StartStates) {
    const FieldModel m;
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(std::string(c.name));
        // ASSERT so that `get` is never called for a name the model does not have.
        ASSERT_TRUE(m.contains(c.name));
        const Field& f = m.get(c.name);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.enabled, c.enabled);
        EXPECT_EQ(f.visible, c.visible);
        EXPECT_EQ(f.checked, c.checked);
        // No field starts with a tag.
        EXPECT_TRUE(f.tag.empty());
    }
}

TEST(FieldLayout, StatusAreaColoursAndRowCaptions) {
    const FieldModel m;
    // Colours and flags are compared as bits, so a field may carry other flags besides the one
    // tested.
    EXPECT_EQ(m.get("panel_connect").backColor, colors::Red);
    EXPECT_EQ(m.get("label_DriverStatus").backColor, colors::Gray);
    EXPECT_EQ(m.get("textBox_PAR_QCX_PID_KP").backColor, colors::Window);
    EXPECT_EQ(m.get("label_PAR_QCX_PID_KP").caption, "PID Kp [%/A]");
    EXPECT_EQ(m.get("label_PAR_QCX_CURRENT_CAL_A1").caption, "Gain  [A/A]");
    EXPECT_EQ(m.get("label_PAR_PBC_GPIO_FUNC10").caption, "GPIO10");
    EXPECT_TRUE(m.get("textBox_login").flags & flags::Password);
    EXPECT_TRUE(m.get("textBox_debug").flags & flags::MultiLine);
}

// Display fields of groups with a "New" column read "?" until the first read, those of
// display-only groups "NA". The Maintenance and Control pages hold program settings instead.
TEST(FieldLayout, DisplayFieldsStartUnread) {
    // Page names of the two settings pages; labels under them hold program values, not device
    // readings.
    const FieldModel m;
    const std::set<std::string_view> settingsPages = {"tabPage_Maintenance", "tabPage_Control"};
    size_t checked = 0;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        // Static labels are fixed captions, and labels without a holder sit outside any group;
        // neither is a display field.
        if (f.kind != K::Label || (f.flags & flags::Static) || f.parent.empty()) {
            continue;
        }
        // Labels on expert pages resolve to "tabPage_Advanced" through "tabControl1" and are
        // therefore checked.
        if (settingsPages.count(pageOf(m, f, "tabControl1")) != 0 ||
            f.name == "label_ErrorDescription") {
            continue;
        }
        const Field& holder = m.get(f.parent);
        // Every remaining display label must sit directly in a group box.
        ASSERT_EQ(holder.kind, K::GroupBox) << f.name;
        bool hasNewColumn = false;
        // A group has a "New" column when any field it holds directly is a text or combo box; this
        // scans the whole model for each label.
        for (FieldId j = 0; j < m.size(); ++j) {
            const Field& sibling = m.get(j);
            if (sibling.parent == holder.name &&
                (sibling.kind == K::TextBox || sibling.kind == K::ComboBox)) {
                hasNewColumn = true;
            }
        }
        // The sink-filter row is not bound and pairs its display with a button.
        if (f.name == "label_PAR_SINK_FILTER_RESET") {
            hasNewColumn = true;
        }
        EXPECT_EQ(f.text, hasNewColumn ? "?" : "NA") << f.name;
        // The group's ActualNewColumns flag must agree with what its children show, in both
        // directions.
        EXPECT_EQ((holder.flags & flags::ActualNewColumns) != 0, hasNewColumn) << holder.name;
        ++checked;
    }
    // More than 180 labels checked guards against the filters above skipping nearly everything.
    EXPECT_GT(checked, 180u);
}

TEST(FieldLayout, BoundEntryAndChoiceFieldsStartEmpty) {
    const FieldModel m;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        const std::string_view name = f.name;
        // Bound entry fields of both prefixes start empty and enabled.
        if (name.starts_with("textBox_PAR_") || name.starts_with("textBox_RS485")) {
            EXPECT_EQ(f.text, "") << name;
            EXPECT_TRUE(f.enabled) << name;
        }
        if (name.starts_with("comboBox_PAR_")) {
            SCOPED_TRACE(f.name);
            // At least three items: the blank one plus at least two real choices.
            ASSERT_GE(f.items.size(), 3u);
            EXPECT_EQ(f.items[0], "");
            // The blank item is selected at start, so no value shows until the first read.
            EXPECT_EQ(f.selectedIndex, 0);
            EXPECT_EQ(f.text, "");
            for (size_t i = 1; i < f.items.size(); ++i) {
                EXPECT_FALSE(f.items[i].empty()) << "item " << i;
            }
        }
    }
}

struct ChoiceCase {
    std::string_view field;
    // The blank first item is added by the test, not listed here.
    std::vector<std::string> items; // after the blank item
};

// Placeholder items "----" keep later items in place: in the full list, blank item included,
// "Pulse Input" sits at index 23.
const ChoiceCase kChoiceCases[] = {
    {"comboBox_PAR_QCX_ENABLE_SOURCE", {"Static OFF", "Static ON", "Volatile", "GPIO"}},
    {"comboBox_PAR_QCX_NOM_CURRENT_SOURCE", {"Set Current", "Volatile"}},
    {"comboBox_PAR_EXTT_ADC_OBSERVE2", {"None", "Upper Only", "Lower Only", "Both"}},
    {"comboBox_PAR_DAC_OUT_SOURCE", {"Set Value", "Sync"}},
    {"comboBox_PAR_DISP_TYPE", {"OFF", "OLED 2x16", "OLED 4x20", "Small OLED 2x16"}},
    {"comboBox_PAR_DISP_ALT_MODE3", {"None", "On Error", "Toggle on Error", "Toggle"}},
    {"comboBox_PAR_PBC_GPIO_FUNC1",
     {"No Function", "Signal Control", "QCX OK",     "----",       "HW Enable",  "----",
      "----",        "----",           "QCX Run",    "----",       "----",       "----",
      "----",        "Dev Adr +1",     "Dev Adr +2", "Dev Adr +4", "----",       "----",
      "----",        "----",           "----",       "----",       "Pulse Input"}},
    {"comboBox_PAR_PBC_GPIO_HWCONF5",
     {"IN WeakNo", "IN WeakUp", "IN WeakDown", "OUT PushPull", "OUT OD NoPull", "OUT OD WeakUp"}},
    {"comboBox_PAR_PBC_GPIO_LOGIC10", {"Positive", "Negative"}},
    {"comboBox_PAR_GPIO_CHANNEL4",
     {"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Channel 5", "Channel 6", "Channel 7",
      "Channel 8", "Channel 9", "Channel 10"}},
    {"comboBox_PAR_QCX_T_CORR_SOURCE", {"Disabled", "Ext Temp 1", "Ext Temp 2"}},
    {"comboBox_PAR_FLASH_SAVE_OFF", {"Enabled", "Disabled"}},
    {"comboBox_PAR_HW_TEST_MODE", {"Disabled", "IO Test", "PS Test"}},
    {"comboBox_PAR_HWTEST_STATE", {"Stopped", "Running"}},
    {"comboBox_PAR_IGNORE_BRANCH_ID", {"No", "Yes"}},
};

// The position of an item is its device value, so every item must sit exactly in its place.
TEST(FieldLayout, ChoiceListsHoldEveryItemInItsPlace) {
    const FieldModel m;
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(std::string(c.field));
        std::vector<std::string> expected{""};
        // The full list is compared, so a missing, extra or moved item fails.
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(m.get(c.field).items, expected);
    }
    const Field& connection = m.get("comboBox_ServiceSoftware_Connection");
    // The connection choice has no blank item and starts on "USB".
    EXPECT_EQ(connection.items, (std::vector<std::string>{"USB", "Ethernet"}));
    EXPECT_EQ(connection.selectedIndex, 0);
}

// Fields of one family (pins, display lines, sensors) share one list.
TEST(FieldLayout, ChoiceFamiliesShareTheirList) {
    const FieldModel m;
    const std::string_view families[] = {"comboBox_PAR_PBC_GPIO_FUNC", "comboBox_PAR_GPIO_CHANNEL",
                                         "comboBox_PAR_PBC_GPIO_LOGIC",
                                         "comboBox_PAR_PBC_GPIO_HWCONF"};
    // Each family is numbered 1 to 10, and every member must hold the same list as member 1.
    for (std::string_view family : families) {
        const auto& first = m.get(std::string(family) + "1").items;
        for (int pin = 2; pin <= 10; ++pin) {
            EXPECT_EQ(m.get(std::string(family) + std::to_string(pin)).items, first)
                << family << pin;
        }
    }
    for (int line = 2; line <= 4; ++line) {
        EXPECT_EQ(m.get("comboBox_PAR_DISP_ALT_MODE" + std::to_string(line)).items,
                  m.get("comboBox_PAR_DISP_ALT_MODE1").items);
    }
    // The three sensor choices share the list of "comboBox_PAR_EXTT_ADC_OBSERVE2".
    for (std::string_view name :
         {"comboBox_PAR_EXTT_ADC_OBSERVE1", "comboBox_PAR_EXTT_TEMP_OBSERVE1",
          "comboBox_PAR_EXTT_TEMP_OBSERVE2"}) {
        EXPECT_EQ(m.get(name).items, m.get("comboBox_PAR_EXTT_ADC_OBSERVE2").items) << name;
    }
}

TEST(FieldLayout, NamesAreUniqueAndHoldersComeFirst) {
    std::set<std::string_view> seen;
    // Reads the raw declarations in their order; `insert` reports false for a name already seen,
    // and a holder must appear before anything it holds.
    for (const FieldDeclaration& s : fieldLayout()) {
        EXPECT_TRUE(seen.insert(s.name).second) << "declared twice: " << s.name;
        if (!s.parent.empty()) {
            EXPECT_TRUE(seen.count(s.parent) != 0) << s.name << " before its holder " << s.parent;
        }
    }
}

TEST(FieldLayout, EveryHolderIsAHolderOfTheRightKind) {
    const FieldModel m;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        if (f.parent.empty()) {
            EXPECT_NE(f.kind, K::TabPage) << f.name;
            EXPECT_NE(f.kind, K::GroupBox) << f.name;
            continue;
        }
        // ASSERT, since looking up an unknown holder would fail.
        ASSERT_TRUE(m.contains(f.parent)) << f.name << " held by unknown " << f.parent;
        const K holder = m.get(f.parent).kind;
        EXPECT_TRUE(isHolder(holder)) << f.name << " held by " << f.parent;
        // Pages sit in tab controls, and only pages do.
        EXPECT_EQ(f.kind == K::TabPage, holder == K::TabControl) << f.name;
        if (f.kind == K::GroupBox) {
            // Groups sit on pages or inside other groups, never directly in a tab control.
            EXPECT_TRUE(holder == K::TabPage || holder == K::GroupBox) << f.name;
        }
    }
}

// The kind is part of every name; logic that finds a field by name relies on it.
TEST(FieldLayout, NamePrefixMatchesKind) {
    // The first matching prefix wins and ends the search; "tabPage_" does not start with "tab_"
    // and "linkLabel_" does not start with "label", so none of these prefixes steals another's
    // names.
    const std::pair<std::string_view, K> prefixes[] = {
        {"labelM_", K::Label},         {"label", K::Label},
        {"caption_", K::Label},        {"textBox_", K::TextBox},
        {"comboBox_", K::ComboBox},    {"checkBox_", K::CheckBox},
        {"button_", K::Button},        {"groupBox", K::GroupBox},
        {"tabPage_", K::TabPage},      {"tab_", K::TabPage},
        {"tabControl", K::TabControl}, {"panel_", K::Panel},
        {"listBox_", K::ListBox},      {"progressBar_", K::ProgressBar},
        {"pictureBox", K::Picture},    {"linkLabel_", K::LinkLabel},
    };
    const FieldModel m;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        // The window is the only field allowed without a prefix.
        if (f.name == "Form1") {
            EXPECT_EQ(f.kind, K::Window);
            continue;
        }
        bool matched = false;
        for (const auto& [prefix, kind] : prefixes) {
            if (std::string_view(f.name).starts_with(prefix)) {
                EXPECT_EQ(f.kind, kind) << f.name;
                matched = true;
                break;
            }
        }
        // A name with none of the listed prefixes fails.
        EXPECT_TRUE(matched) << "no kind prefix: " << f.name;
    }
}

TEST(FieldLayout, TabControlsListTheirPagesInStartOrder) {
    const FieldModel m;
    struct PageCase {
        std::string_view tabControl;
        std::vector<std::string> pages;
        std::vector<std::string> captions;
    };
    const PageCase cases[] = {
        {"tabControl1",
         {"tabPage_Monitor", "tabPage_Settings", "tabPage_TemperatureExt", "tabPage_Analog",
          "tabPage_Maintenance", "tabPage_Advanced", "tabPage_ZR", "tabPage_Control",
          "tabPage_Debug"},
         {"Monitor", "Operation", "External Temperature", "Analog Interfaces", "Maintenance",
          "Advanced", "ZR", "Control", "Debug"}},
        {"tabControl_Expert",
         {"tabPage_TempMeas", "tabPage_QcxMeas", "tab_DAC", "tabPage_Display", "tabPage_GPIO",
          "tabPage_TempCorr", "tabPage_Misc"},
         {"External Temperature Measurement", "QCX Measurement", "Analog Interfaces", "Display",
          "GPIO", "Temperature Correction", "Misc"}},
        {"tabControl_GPIO",
         {"tabPage_GPIOGeneral", "tabPage_GPIODetail"},
         {"GPIO General", "GPIO Detail"}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string(c.tabControl));
        const Field& tabs = m.get(c.tabControl);
        // A tab control's items are its page names in order, and its first page is selected at
        // start.
        EXPECT_EQ(tabs.items, c.pages);
        EXPECT_EQ(tabs.selectedIndex, 0);
        for (size_t i = 0; i < c.pages.size(); ++i) {
            // `m.text` gives a page's caption, which is its tab title.
            EXPECT_EQ(m.text(c.pages[i]), c.captions[i]);
        }
    }
    // The expert tabs sit on the Advanced page, and the GPIO tabs sit on one of the expert pages.
    EXPECT_EQ(m.get("tabControl_Expert").parent, "tabPage_Advanced");
    EXPECT_EQ(m.get("tabControl_GPIO").parent, "tabPage_GPIO");
}

// Settings that act only after a device reset carry "*" in their caption; their page says so.
TEST(FieldLayout, PagesWithResetSettingsCarryTheNote) {
    const FieldModel m;
    std::set<std::string> pagesWithStar;
    std::set<std::string> pagesWithNote;
    for (FieldId id = 0; id < m.size(); ++id) {
        const Field& f = m.get(id);
        // Fields on expert pages are credited to their expert page rather than to
        // "tabPage_Advanced"; fields outside every page fall under the empty name.
        std::string page = pageOf(m, f, "tabControl_Expert");
        if (page.empty()) {
            page = pageOf(m, f, "tabControl1");
        }
        // A "*" anywhere in the caption marks a setting that needs a reset.
        if (f.caption.find('*') != std::string::npos) {
            pagesWithStar.insert(page);
        }
        // The note is a static label with exactly this text.
        if ((f.flags & flags::Static) && f.text == "*Reset required") {
            pagesWithNote.insert(page);
        }
    }
    EXPECT_TRUE(pagesWithStar.count("tabPage_Settings"));
    EXPECT_TRUE(pagesWithStar.count("tabPage_ZR"));
    for (const std::string& page : pagesWithStar) {
        // Every page with a starred caption must also carry the note, while "tabPage_Misc" must
        // carry it whether or not it has a star.
        EXPECT_TRUE(pagesWithNote.count(page)) << page;
    }
    EXPECT_TRUE(pagesWithNote.count("tabPage_Misc"));
}

} // namespace
} // namespace qcx::model
