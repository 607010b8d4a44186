/*
 * Runs the binding pass with no device link in each of its modes, over a test stack whose field
 * model, limit store and number format are real and whose ini, monitor-log and settings-dump sinks
 * are recording doubles. Each test primes limits and field texts through the fixture, calls
 * PAR_Config with one PassMode, then inspects the fields or what the sinks gathered. Expected
 * orders and counts come from bindingTable, so they follow the table. The copy-button and status
 * tests call the stack's deviceStatus instead of the pass.
 */
#include "params/binding_table.h"
#include "support/null_operator.h"
#include "support/params_stack.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

// The binding pass without a device: the rows that need no answer from it.
namespace qcx::params {
namespace {

// One row handed to the ini sink: its pass mode, ini group and key, and whether the row came with
// an entry field to save into.
struct IniCall {
    PassMode mode;
    std::string group;
    std::string key;
    bool hasEntry;
};

// Records every ini row the pass hands over, and answers the serial-number question from
// serialEqual while counting how often it is put; the import tests use that count to see the
// question asked once per calibration group.
class RecordingIni final : public IniRowHandler {
public:
    void IniFile(PassMode Mode, std::string_view Group, std::string_view KeyName,
                 std::string_view Default, model::FieldId,
                 std::optional<model::FieldId> ValSave) override {
        // Every row the pass hands over in these tests comes with an empty default, and a
        // non-empty one fails the test at that call.
        EXPECT_EQ(Default, "");
        // hasEntry reflects whether ValSave was given, which the export test compares with whether
        // the table row names an entry field.
        calls.push_back({Mode, std::string(Group), std::string(KeyName), ValSave.has_value()});
    }
    bool IsSerialNumberEqual() override {
        ++serialQuestions;
        return serialEqual;
    }
    std::vector<IniCall> calls;
    bool serialEqual = false;
    int serialQuestions = 0;
};

// Keeps column names and values as two parallel vectors, so index i of each belongs to the same
// monitor row.
class RecordingLog final : public MonitorLogSink {
public:
    void CSV_SaveMonitorValueToMonitorTable(std::string_view column,
                                            std::string_view value) override {
        columns.emplace_back(column);
        values.emplace_back(value);
    }
    std::vector<std::string> columns;
    std::vector<std::string> values;
};

// The defaulted operator== lets a whole vector of records be compared with the expected list in
// one EXPECT_EQ, order included.
struct DumpRecord {
    uint32_t id;
    uint8_t inst;
    uint32_t value;
    friend bool operator==(const DumpRecord&, const DumpRecord&) = default;
};

class RecordingDump final : public SettingsDumpSink {
public:
    void CreateFile_zrpar_AddPar(uint32_t ParID, uint8_t Inst, uint32_t Value) override {
        records.push_back({ParID, Inst, Value});
    }
    std::vector<DumpRecord> records;
};

// Builds a ParamsStack around a NullOperator and hands it the three recording sinks. The number
// format takes '.' as the decimal point, so texts such as "12.5" and "1.15" parse, and ',' as its
// other mark.
class BindingPassTest : public ::testing::Test {
protected:
    BindingPassTest() { stack.numberFormat = platform::NumberFormat('.', ','); }

    // Stores limits in the stack's limit store directly, as if they had been read from the device
    // for that id and instance.
    void limits(uint32_t id, uint8_t inst, sParLimits l) {
        stack.limitStore.PAR_LimitStoreSaveNewLimit(id, inst, l);
    }
    // Integer limits are stored as their two's-complement bits, so a negative minimum comes back
    // unchanged when read as int32_t.
    void intLimits(uint32_t id, uint8_t inst, int32_t min, int32_t max) {
        limits(id, inst,
               {kLimitTypeInteger, static_cast<uint32_t>(min), static_cast<uint32_t>(max)});
    }
    // Float limits are stored as their IEEE bit patterns, the form the limit store keeps for
    // kLimitTypeFloat.
    void floatLimits(uint32_t id, uint8_t inst, float min, float max) {
        limits(id, inst,
               {kLimitTypeFloat, std::bit_cast<uint32_t>(min), std::bit_cast<uint32_t>(max)});
    }
    const model::Field& field(const std::string& name) { return stack.fields.get(name); }
    void setText(const std::string& name, const std::string& text) {
        stack.fields.setText(name, text);
    }

    // ui and the three sinks are declared before stack, which is built from them, because members
    // are initialised in declaration order.
    test::NullOperator ui;
    // What the file passes hand over.
    RecordingIni ini;
    RecordingLog log;
    RecordingDump dump;
    // The sinks are handed over in the order log, dump, ini.
    test::ParamsStack stack{ui, {&log, &dump, &ini}};
};

// A write without a link clamps each entry into its limits, shows the result in the display label
// and its tag, and empties the entry. For example, "12.5" against float limits -10..10 shows "10",
// "250" against 0..100 shows "100", and "1.15" with two decimals stays "1.15". The chosen item's
// text moves to the label, and the combo goes back to index 0.
TEST_F(BindingPassTest, WriteWithoutALinkShowsTheClampedValuesAndClearsTheEntries) {
    floatLimits(0x0001010B, 1, -10, 10); // row 47, factor 1, general notation
    intLimits(0x00010012, 1, 0, 100);    // row 171
    intLimits(0x02010000, 1, 0, 65535);  // row 163, factor 0.01, 2 decimals
    setText("textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL", "12.5");
    setText("textBox_PAR_RS485_1_ADDRESS", "250");
    setText("textBox_PAR_VER_HW_VERSION", "1.15");
    setText("textBox_PAR_QCX_PID_KP", "0.5"); // no limits read
    setText("textBox_PAR_QCX_DIODE_IMAX", "");
    stack.fields.setSelectedIndex("comboBox_PAR_GPIO_CHANNEL3", 3);

    stack.binding.PAR_Config(params::PassMode::WriteEntries);

    EXPECT_EQ(field("label_PAR_QCX_NOM_CURRENT_FLASH_VAL").text, "10");
    EXPECT_EQ(field("label_PAR_QCX_NOM_CURRENT_FLASH_VAL").tag, "10");
    EXPECT_EQ(field("textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL").text, "");
    EXPECT_EQ(field("label_PAR_RS485_1_ADDRESS").text, "100");
    EXPECT_EQ(field("label_PAR_VER_HW_VERSION").text, "1.15");
    // No limits are stored for this entry, so the pass has no range to clamp against and writes
    // "Typ Err" into it instead of clearing it.
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").text, "Typ Err");
    EXPECT_EQ(field("label_PAR_GPIO_CHANNEL3").text, "Channel 3");
    EXPECT_EQ(field("comboBox_PAR_GPIO_CHANNEL3").selectedIndex, 0);
}

// One validation case: an entry, the text put into it, and the back colour the Validate pass must
// leave on it.
struct ColourCase {
    const char* entry;
    std::string text;
    model::Color expected;
};

// Validate colours an entry by whether its text is acceptable. Against integer limits 0..100, an
// empty text and "100.9" pass, while "101" and "x" fail. Against float limits 0..30, "30" passes
// and "30.5" fails. Display texts must pass the placeholder syntax check and the byte conversion,
// and must fit the length limit: 231 characters pass and 232 fail.
TEST_F(BindingPassTest, ValidationColoursEveryKindOfEntry) {
    intLimits(0x00010012, 1, 0, 100);
    floatLimits(0x0001010E, 1, 0, 30);
    const std::string longText(232, 'a');
    const ColourCase cases[] = {
        {"textBox_PAR_RS485_1_ADDRESS", "", model::colors::Window},
        {"textBox_PAR_RS485_1_ADDRESS", "100.9", model::colors::Window},
        {"textBox_PAR_RS485_1_ADDRESS", "101", model::colors::Invalid},
        {"textBox_PAR_RS485_1_ADDRESS", "x", model::colors::Invalid},
        {"textBox_PAR_QCX_DIODE_IMAX", "30", model::colors::Window},
        {"textBox_PAR_QCX_DIODE_IMAX", "30.5", model::colors::Invalid},
        {"textBox_PAR_DISP_DEF_TEXT1",
         "{1000;1;3;6}\xC2\xB0"
         "C",
         model::colors::Window},
        {"textBox_PAR_DISP_DEF_TEXT1", "{1000;1;3}", model::colors::Invalid},
        {"textBox_PAR_DISP_DEF_TEXT1", "\xE2\x82\xAC", model::colors::Invalid},
        {"textBox_PAR_DISP_DEF_TEXT1", longText, model::colors::Invalid},
        {"textBox_PAR_DISP_DEF_TEXT1", longText.substr(1), model::colors::Window},
    };
    // All cases run on one stack, so each case sets its own entry anew, and earlier cases leave
    // their other entries as they set them.
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.text);
        setText(c.entry, c.text);
        stack.binding.PAR_Config(params::PassMode::Validate);
        EXPECT_EQ(field(c.entry).backColor, c.expected);
    }
}

// With no limits stored there is no range to judge the text by, so Validate keeps whatever colour
// the entry had. The test presets Invalid to show that the colour is not reset to Window.
TEST_F(BindingPassTest, ValidationLeavesTheColourOfANumberWithoutLimits) {
    stack.fields.setBackColor("textBox_PAR_QCX_PID_KP", model::colors::Invalid);
    setText("textBox_PAR_QCX_PID_KP", "5");
    stack.binding.PAR_Config(params::PassMode::Validate);
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").backColor, model::colors::Invalid);
}

// Export hands every table row to the ini sink in table order, keyed by the display label. Text
// rows go to group "BIG_PAR" and all other rows to "SRV_PAR".
TEST_F(BindingPassTest, ExportHandsOverEveryRowInTableOrder) {
    stack.binding.PAR_Config(params::PassMode::ExportIni);
    const auto table = bindingTable();
    ASSERT_EQ(ini.calls.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(ini.calls[i].key, table[i].display);
        EXPECT_EQ(ini.calls[i].group, table[i].kind == RowKind::Text ? "BIG_PAR" : "SRV_PAR");
        EXPECT_EQ(ini.calls[i].hasEntry, !table[i].entry.empty());
    }
}

// Collects the keys of an import pass and checks that every call was made in ImportIni mode with
// an entry to save into.
std::vector<std::string> importedKeys(const RecordingIni& ini) {
    std::vector<std::string> keys;
    for (const IniCall& c : ini.calls) {
        EXPECT_EQ(c.mode, PassMode::ImportIni);
        EXPECT_TRUE(c.hasEntry);
        keys.push_back(c.key);
    }
    return keys;
}

bool contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The serial number is answered as different here. A calibration group is then skipped while its
// guard switch is checked and taken once the switch is cleared; clearing
// checkBox_ImportExpertSettings_AIO lets the DAC group through. Factory rows and monitor-only rows
// are never imported.
TEST_F(BindingPassTest, ImportSkipsFactoryRowsAndGuardedCalibrationGroups) {
    stack.fields.setChecked("checkBox_ImportExpertSettings_AIO", false);
    stack.binding.PAR_Config(params::PassMode::ImportIni);
    const std::vector<std::string> keys = importedKeys(ini);
    EXPECT_EQ(ini.serialQuestions, 3) << "asked anew before each group";
    EXPECT_FALSE(contains(keys, "label_PAR_EXTT_ADCADJ_A01"));
    EXPECT_FALSE(contains(keys, "label_PAR_QCX_VOLTAGE_CAL_A1"));
    EXPECT_TRUE(contains(keys, "label_PAR_DAC_ADJ_A0")) << "its switch is off";
    for (const char* factory : {"label_PAR_VER_HW_SERNR", "label_PAR_HW_TEST_MODE",
                                "label_PAR_IGNORE_BRANCH_ID", "label_PAR_MIN_FW_VERSION"}) {
        EXPECT_FALSE(contains(keys, factory)) << factory;
    }
    EXPECT_TRUE(contains(keys, "label_PAR_RS485_1_ADDRESS"));
    EXPECT_TRUE(contains(keys, "label_PAR_DISP_STARTUP_TEXT4"));
    EXPECT_FALSE(contains(keys, "label_PAR_MPWR")) << "monitor-only rows are not imported";
    // 59 entry rows and 57 choice rows, less 9 factory rows and 8 guarded rows, plus 12 texts.
    EXPECT_EQ(keys.size(), 59u + 57u - 9u - 8u + 12u);
}

// Once the serial number matches, all three calibration groups are imported whatever their
// switches, so only the 9 factory rows drop out: 59 + 57 - 9 + 12 = 119.
TEST_F(BindingPassTest, ImportTakesEveryCalibrationGroupForTheSameDevice) {
    ini.serialEqual = true;
    stack.binding.PAR_Config(params::PassMode::ImportIni);
    const std::vector<std::string> keys = importedKeys(ini);
    EXPECT_TRUE(contains(keys, "label_PAR_EXTT_ADCADJ_A12"));
    EXPECT_TRUE(contains(keys, "label_PAR_QCX_CURRENT_CAL_A0"));
    EXPECT_EQ(keys.size(), 59u + 57u - 9u + 12u);
}

// LogMonitor hands over the 55 monitor rows, which are the number rows without an entry field.
// Some columns carry a readable name and the rest the label name with a leading underscore. Each
// value is the label's tag and is empty where no tag was set; column 18 carries the "48.1" set on
// label_PAR_MPWR.
TEST_F(BindingPassTest, LogNamesMonitorColumnsAndTakesTheTags) {
    stack.fields.setTag("label_PAR_MPWR", "48.1");
    stack.binding.PAR_Config(params::PassMode::LogMonitor);
    ASSERT_EQ(log.columns.size(), 55u);
    EXPECT_EQ(log.columns[0], "_label_PAR_QCX_CURRENT_ACT_AVG");
    EXPECT_EQ(log.values[0], "");
    EXPECT_EQ(log.columns[18], "Driver Input Voltage");
    EXPECT_EQ(log.values[18], "48.1");
    EXPECT_EQ(log.columns[29], "Power Stage Temperature 6");
    EXPECT_EQ(log.columns.back(), "_label_PAR_PBC_RES_InputState");
}

// The logger may sample while a read pass waits on a message box: the records that pass has
// gathered for its bulk read stay as they are.
TEST_F(BindingPassTest, LogPassLeavesAGatheredBulkReadAlone) {
    // Stands in for records a read pass has already queued. The log pass must neither send nor
    // reset them, so BulkParIndex stays at 7.
    stack.binding.bulk().BulkParIndex = 7;
    stack.binding.PAR_Config(params::PassMode::LogMonitor);
    EXPECT_EQ(stack.binding.bulk().BulkParIndex, 7);
    EXPECT_EQ(log.columns.size(), 55u);
}

// The settings dump turns entries into device units and leaves the entries unchanged. "1.15" with
// two decimals becomes 115, and "40" against 0..30 is clamped and sent as the bits of 30.0f. A
// choice sends its index minus one plus the row's offset: index 3 with offset 0 gives 2, and with
// offset 1 gives 3. Untouched entries, an unparsable text and a number without limits add no
// record.
TEST_F(BindingPassTest, DumpCarriesTheEntriesInDeviceUnits) {
    intLimits(0x02010000, 1, 0, 65535);
    floatLimits(0x0001010E, 1, 0, 30);
    intLimits(0x00010012, 1, 0, 100);
    setText("textBox_PAR_VER_HW_VERSION", "1.15");
    setText("textBox_PAR_QCX_DIODE_IMAX", "40");
    setText("textBox_PAR_RS485_1_ADDRESS", "not a number");
    setText("textBox_PAR_QCX_PID_KP", "1"); // no limits
    stack.fields.setSelectedIndex("comboBox_PAR_GPIO_CHANNEL3", 3);
    stack.fields.setSelectedIndex("comboBox_PAR_QCX_ENABLE_SOURCE", 3);
    stack.fields.setSelectedIndex("comboBox_PAR_PBC_GPIO_FUNC2", 7); // a "----" item
    stack.binding.PAR_Config(params::PassMode::SettingsDump);
    const std::vector<DumpRecord> expected = {
        {0x00010106, 1, 2},                              // row 45, offset 0
        {0x0001010E, 1, std::bit_cast<uint32_t>(30.0f)}, // row 63, clamped
        {0x000A007F, 2, 6},                              // row 117, the value of its place
        {0x000A00F5, 3, 3},                              // row 148, offset 1
        {0x02010000, 1, 115},                            // row 163
    };
    EXPECT_EQ(dump.records, expected);
    EXPECT_EQ(field("textBox_PAR_QCX_PID_KP").text, "Typ Err");
    EXPECT_EQ(field("textBox_PAR_VER_HW_VERSION").text, "1.15") << "the dump changes no entry";
}

// RefreshMonitor looks up the description of the number in label_CurrentErrorNumber and spreads
// label_PAR_PBC_RES_InputState over ten GPIO labels, lowest bit first, so 5 gives "1010000000". A
// text that is not a plain whole number gives "No Error" and "?" for every bit. Error number -1
// has no description and shows "...", and "4294967295" sets all ten bits.
TEST_F(BindingPassTest, MonitorPassDescribesTheErrorAndSplitsTheGpioBits) {
    struct Case {
        const char* errorNumber;
        const char* inputBits;
        const char* description;
        const char* gpio;
    } cases[] = {
        {"NA", "5", "No Error", "1010000000"},
        {"101", "1023", "QCX Over voltage", "1111111111"},
        {"Typ Err", "Typ Err", "No Error", "??????????"},
        {"-1", "4294967295", "...", "1111111111"},
        {"7x", "-1", "No Error", "??????????"},
        {"1,001", "1,023", "No Error", "??????????"}, // whole numbers without groups
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorNumber);
        setText("label_CurrentErrorNumber", c.errorNumber);
        setText("label_PAR_PBC_RES_InputState", c.inputBits);
        stack.binding.PAR_Config(params::PassMode::RefreshMonitor);
        EXPECT_EQ(field("label_ErrorDescription").text, c.description);
        std::string gpio;
        for (int n = 1; n <= 10; ++n) {
            gpio += field("label_PAR_PBC_GPIO" + std::to_string(n) + "_InputState").text;
        }
        EXPECT_EQ(gpio, c.gpio);
    }
}

// After a read pass the status label holds the text it had before the pass, even with no device to
// read from.
TEST_F(BindingPassTest, AReadPassPutsTheStatusTextBack) {
    setText("label_status", "Connected");
    stack.binding.PAR_Config(params::PassMode::ReadAll);
    EXPECT_EQ(field("label_status").text, "Connected");
}

// Each copy button copies its text row's display label into that row's entry. A button's name is
// the display name with its first ten characters, "label_PAR_", replaced by "button_COPY_". The
// handler returns false for a field that is not a copy button, and there is exactly one copy
// button per text row.
TEST_F(BindingPassTest, CopyButtonsCopyTheDeviceTextIntoTheEntry) {
    setText("label_PAR_DISP_ALT_TEXT3", "Alt 3");
    EXPECT_TRUE(
        stack.deviceStatus.button_COPY_DISP_Click(stack.fields.id("button_COPY_DISP_ALT_TEXT3")));
    EXPECT_EQ(field("textBox_PAR_DISP_ALT_TEXT3").text, "Alt 3");
    EXPECT_FALSE(stack.deviceStatus.button_COPY_DISP_Click(stack.fields.id("button_ReadConfig")));
    EXPECT_EQ(stack.deviceStatus.copyButtons().size(), bindingTextRows().size());
    for (const BindingRow& row : bindingTextRows()) {
        const std::string button = "button_COPY_" + std::string(row.display.substr(10));
        setText(std::string(row.display), "copied " + button);
        EXPECT_TRUE(stack.deviceStatus.button_COPY_DISP_Click(stack.fields.id(button)));
        EXPECT_EQ(field(std::string(row.entry)).text, "copied " + button);
    }
}

// Without a connection, SetStateInfo replaces "Run" with the no-status look: empty text, an empty
// tag and grey 128,128,128.
TEST_F(BindingPassTest, StatusWithoutAConnectionIsEmptyAndGrey) {
    setText("label_DriverStatus", "Run");
    stack.deviceStatus.SetStateInfo();
    EXPECT_EQ(field("label_DriverStatus").text, "");
    EXPECT_EQ(field("label_DriverStatus").tag, "");
    EXPECT_EQ(field("label_DriverStatus").backColor, (model::Color{128, 128, 128}));
}

} // namespace
} // namespace qcx::params
