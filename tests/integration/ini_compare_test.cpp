// Holds a configuration file against a simulated device before importing it: which settings
// differ, and what an import would do with each, without changing anything.

#include "app/application.h"
#include "files/ini_comparison.h"
#include "simulator/sim_device.h"
#include "simulator/sim_parameter_table.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace qcx::files {
namespace {

using test::TempFolder;

constexpr uint32_t kPidKp = 0x00010107;        // float, shown x 100
constexpr uint32_t kOutputEnable = 0x00010106; // choice, offset 0
constexpr uint32_t kAdcOffset1 = 0x0202000D;   // calibration, guarded by the serial number
// Written as the device's hardware serial number in SetUp, so the display row
// labelM_PAR_VER_HW_SERNR reads "305". The file serial in writeFile is checked against this value
// wherever a calibration row is at stake.
constexpr uint32_t kDeviceSerial = 305;

// Gives the float's raw 32 bits, the form in which the simulated device stores and returns
// parameters. 0.5f and 1.5f are exact in binary, so comparing raw words with == is reliable.
uint32_t bitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

// Puts CR LF after every line, including the last, so {"a", "b"} becomes "a\r\nb\r\n".
std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// One comparison row cut down to what the tests check: the device's shown text, the file's text
// and the verdict. The defaulted == lets one EXPECT_EQ compare whole maps.
struct Shown {
    std::string device;
    std::string file;
    ImportVerdict verdict;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Keyed by row key, so a key that appears twice keeps only its last row. The map sorts by key and
// drops the comparison's order, which is why the order is asserted separately.
std::map<std::string, Shown> byKey(const IniComparison& comparison) {
    std::map<std::string, Shown> rows;
    for (const IniDifference& d : comparison.differences) {
        rows[d.key] = {d.device, d.file, d.verdict};
    }
    return rows;
}

// What the window shows of every field: a comparison must leave all of it as it was.
std::vector<std::tuple<std::string, int, bool>> fieldState(const model::FieldModel& fields) {
    // Visits ids 0 to size()-1 and records text, selected index and checked flag for each field.
    // Two snapshots compare equal only if the comparison changed none of the three on any field.
    std::vector<std::tuple<std::string, int, bool>> state;
    for (model::FieldId id = 0; id < fields.size(); ++id) {
        const model::Field& f = fields.get(id);
        state.emplace_back(f.text, f.selectedIndex, f.checked);
    }
    return state;
}

class IniCompare : public testing::Test {
protected:
    // Parameters are set on the device before start(), so the program's first read already picks
    // them up.
    void SetUp() override {
        sim::SimDevice& device = station.simulator.device();
        device.setParameter(sim::kParHardwareSerialNumber, 1, kDeviceSerial);
        device.setParameter(kPidKp, 1, bitsOf(0.5f));
        device.setParameter(kOutputEnable, 1, 1);
        device.setParameter(kAdcOffset1, 1, bitsOf(1.5f));
        ASSERT_TRUE(station.start());
        // Waits for a live link, Kp shown as "50" and serial shown as "305". Without this, a
        // comparison could run against fields that are not yet filled.
        ASSERT_TRUE(station.waitFor([](test::CoreInternals& core) {
            return core.conn.gbServiceComOK && core.fields.text("label_PAR_QCX_PID_KP") == "50" &&
                   core.fields.text("labelM_PAR_VER_HW_SERNR") == "305";
        }));
    }

    // Reads the field on the core thread and returns the text by value.
    std::string text(std::string_view field) {
        return station.onCore([&](test::CoreInternals& core) { return core.fields.text(field); });
    }

    // A file that differs from the device in one row of each kind an import treats its own way.
    std::string writeFile(const std::string& fileSerial) {
        // Nine entries, eight of them differing. A choice with another item; a choice text that is
        // no item; a new Kp; a non-numeric TD; an equal TI; a calibration offset; the display
        // serial; the factory serial; and a text row in a second section.
        TempFolder::write(
            path,
            crlf({"[SRV_PAR]", "label_PAR_QCX_ENABLE_SOURCE=Volatile",
                  "label_PAR_QCX_NOM_CURRENT_SOURCE=Sometimes", "label_PAR_QCX_PID_KP=75",
                  "label_PAR_QCX_PID_TD=fast",
                  // the same number as the device's, written another way
                  "label_PAR_QCX_PID_TI=" + text("label_PAR_QCX_PID_TI") + ".000",
                  "label_PAR_EXTT_ADCADJ_A01=2.5", "labelM_PAR_VER_HW_SERNR=" + fileSerial,
                  "label_PAR_VER_HW_SERNR=999", "[BIG_PAR]", "label_PAR_DISP_DEF_TEXT1=Hello"}));
        // Every call overwrites the same file at path.
        return path;
    }

    IniComparison compare(const std::string& file) {
        return station.onCore(
            [&](test::CoreInternals& core) { return core.iniConfig.compareConfigFile(file); });
    }

    TempFolder dir;
    // Members are built in declaration order, so dir exists before path calls dir.file. The
    // program is torn down before the folder.
    std::string path = dir.file("other device.ini");
    test::SimulatedProgram station;
};

TEST_F(IniCompare, ListsEachDifferenceWithWhatAnImportWouldDoAndChangesNothing) {
    // "999" differs from the device's 305, so the calibration row must come back as
    // CalibrationKept.
    writeFile("999");
    // These device values are not set by the test, so they are read before comparing and used as
    // the expected device column.
    const std::string adcShown = text("label_PAR_EXTT_ADCADJ_A01");
    const std::string tdShown = text("label_PAR_QCX_PID_TD");
    const std::string sourceShown = text("label_PAR_QCX_NOM_CURRENT_SOURCE");
    const std::string lineShown = text("label_PAR_DISP_DEF_TEXT1");

    IniComparison comparison;
    bool unchanged = false;
    std::string iniPathAfter;
    // Both snapshots and the comparison run in a single core call, so nothing else on the core
    // thread can change a field between them.
    station.onCore([&](test::CoreInternals& core) {
        const auto before = fieldState(core.fields);
        comparison = core.iniConfig.compareConfigFile(path);
        unchanged = before == fieldState(core.fields);
        iniPathAfter = core.iniConfig.iniPath();
        return 0;
    });
    ASSERT_TRUE(comparison.result.ok()) << comparison.result.message;
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(iniPathAfter, ""); // the next import still asks for its own file
    // The file holds nine key=value entries. The two section headers do not count.
    EXPECT_EQ(comparison.entries, 9u);

    // Eight rows. PID_TI is absent because "N.000" is the same number as the shown "N" and so is
    // no difference.
    const std::map<std::string, Shown> expected{
        {"label_PAR_QCX_ENABLE_SOURCE", {"Static ON", "Volatile", ImportVerdict::Taken}},
        {"label_PAR_QCX_NOM_CURRENT_SOURCE", {sourceShown, "Sometimes", ImportVerdict::NoSuchItem}},
        {"label_PAR_QCX_PID_KP", {"50", "75", ImportVerdict::Taken}},
        {"label_PAR_QCX_PID_TD", {tdShown, "fast", ImportVerdict::NotANumber}},
        {"label_PAR_EXTT_ADCADJ_A01", {adcShown, "2.5", ImportVerdict::CalibrationKept}},
        {"labelM_PAR_VER_HW_SERNR", {"305", "999", ImportVerdict::DisplayOnly}},
        {"label_PAR_VER_HW_SERNR", {"305", "999", ImportVerdict::FactorySetting}},
        {"label_PAR_DISP_DEF_TEXT1", {lineShown, "Hello", ImportVerdict::Taken}},
    };
    EXPECT_EQ(byKey(comparison), expected);
    // Rows stand in the order of the binding table, the texts last.
    EXPECT_EQ(comparison.differences.back().key, "label_PAR_DISP_DEF_TEXT1");
    // The device still holds 0.5 for Kp, so the comparison sent nothing.
    EXPECT_EQ(station.simulator.device().parameter(kPidKp, 1), bitsOf(0.5f));
}

TEST_F(IniCompare, AgreesWithTheImportOnEveryRow) {
    writeFile("999");
    // The comparison runs before the import, so its verdicts describe the fields as they stood
    // before anything was taken.
    const IniComparison comparison = compare(path);
    ASSERT_TRUE(comparison.result.ok());
    IniResult imported;
    station.onCore([&](test::CoreInternals& core) {
        imported = core.iniConfig.importConfigFile(path);
        return 0;
    });
    ASSERT_TRUE(imported.ok());
    for (const IniDifference& d : comparison.differences) {
        // Maps "label_PAR_QCX_PID_KP" to "textBox_PAR_QCX_PID_KP". labelM_ display rows get an
        // empty name and so never match an entry field.
        const std::string entry =
            d.key.starts_with("labelM_") ? "" : "textBox_" + d.key.substr(d.key.find("PAR_"));
        const std::string choice = "comboBox_" + d.key.substr(d.key.find("PAR_"));
        std::string taken;
        station.onCore([&](test::CoreInternals& core) {
            // The combo box is looked up first, so a choice row reads its selected text. A key
            // with neither field leaves taken empty.
            if (core.fields.contains(choice)) {
                taken = core.fields.text(choice);
            } else if (core.fields.contains(entry)) {
                taken = core.fields.text(entry);
            }
            return 0;
        });
        // A Taken row must leave the file's text in its field. Every other verdict must leave the
        // field empty, meaning the import skipped that row just as the comparison said.
        if (d.verdict == ImportVerdict::Taken) {
            EXPECT_EQ(taken, d.key == "label_PAR_QCX_PID_KP" ? "75" : d.file) << d.key;
        } else {
            EXPECT_EQ(taken, "") << d.key;
        }
    }
}

TEST_F(IniCompare, CalibrationRowsFollowTheSerialNumberRuleOfTheImport) {
    struct Case {
        std::string fileSerial;
        bool switchOn;
        ImportVerdict verdict;
    };
    // Serial differs with the switch on: kept. Serial matches: taken. Switch off: taken whatever
    // the serial. No serial in the file with the switch on: kept.
    for (const Case& c :
         {Case{"999", true, ImportVerdict::CalibrationKept},
          Case{"305", true, ImportVerdict::Taken}, Case{"999", false, ImportVerdict::Taken},
          Case{"", true, ImportVerdict::CalibrationKept}}) {
        // Each pass rewrites the file with that case's serial. All other rows stay the same.
        writeFile(c.fileSerial);
        station.onCore([&](test::CoreInternals& core) {
            // The switch is set on the core thread before comparing, so every case reads its own
            // setting. Each pass sets it, so a value left from the previous case does no harm.
            core.fields.setChecked("checkBox_ImportExpertSettings_EXTT", c.switchOn);
            return 0;
        });
        const auto rows = byKey(compare(path));
        ASSERT_TRUE(rows.contains("label_PAR_EXTT_ADCADJ_A01"));
        EXPECT_EQ(rows.at("label_PAR_EXTT_ADCADJ_A01").verdict, c.verdict)
            << "file serial " << c.fileSerial << ", switch " << c.switchOn;
    }
}

// Without a connection the device column holds the last readings; the table says so, since
// a comparison against values that are no longer measured could mislead.
TEST_F(IniCompare, SaysWhenTheDeviceValuesAreNotLive) {
    writeFile("305");
    // While the link is up, the summary must not carry the "not live" warning.
    EXPECT_EQ(comparisonTable(compare(path)).summary.find("not live"), std::string::npos);
    sim::SimFaults pulled;
    // A silent device stops answering. The program then loses the link while keeping the last
    // values it read.
    pulled.silent = true;
    station.simulator.device().setFaults(pulled);
    // Waits until the program itself has marked the link as down, so the next comparison sees that
    // state.
    ASSERT_TRUE(
        station.waitFor([](test::CoreInternals& core) { return !core.conn.gbServiceComOK; }));
    const IniComparison comparison = compare(path);
    ASSERT_TRUE(comparison.result.ok()) << comparison.result.message;
    EXPECT_FALSE(comparison.deviceLive);
    EXPECT_NE(comparisonTable(comparison)
                  .summary.find("No connection: the device values are its "
                                "last readings, not live ones."),
              std::string::npos);
}

TEST_F(IniCompare, AFileThatCannotBeComparedSaysWhy) {
    // A failure is reported in result.outcome, not thrown. A path to a file that is not there and
    // an empty path give different outcomes.
    EXPECT_EQ(compare(dir.file("missing.ini")).result.outcome, IniOutcome::FileDoesNotExist);
    EXPECT_EQ(compare("").result.outcome, IniOutcome::PathRefused);

    // A file with no section and no key=value line still compares without error. It yields no rows
    // and a warning instead.
    TempFolder::write(path, "just some notes\r\n");
    const IniComparison notes = compare(path);
    ASSERT_TRUE(notes.result.ok());
    EXPECT_TRUE(notes.differences.empty());
    EXPECT_NE(notes.result.warning.find("none of the entries"), std::string::npos);
}

} // namespace
} // namespace qcx::files
