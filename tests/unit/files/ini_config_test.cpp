/*
 * Checks the INI configuration code through test::FilesStack: export and import of single rows
 * through IniFile, comparison of the serial number, ReadIniFile with its defaults, and the length
 * limits for section, key and path. Numbers are read in and written out in the operator's
 * NumberFormat, while the file always uses "." with no grouping. DialogOperator stands in for the
 * front end: it answers every file dialog with one fixed answer and records each request and each
 * message box. Every fixture first points the configuration at a file in a temporary folder;
 * setIniPath returns a refusal text, or nothing when the path is taken.
 */
#include "files/ini_config.h"
#include "files/private_profile.h"
#include "platform/clock.h"
#include "support/files_stack.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qcx::files {
namespace {

using test::TempFolder;

// Answers the file dialogs as told and records what the core asked for.
class DialogOperator final : public model::CoreToFrontEnd {
public:
    void messageBox(std::string_view caption, std::string_view text, model::MessageIcon) override {
        // The caption and the text are joined so a test can search one string for what was
        // reported.
        boxes.push_back(std::string(caption) + ": " + std::string(text));
    }
    std::optional<std::string> openFileDialog(const model::FileDialogRequest& r) override {
        requests.push_back(describe(r));
        // answer starts empty, so until a test sets it both dialogs return no path.
        return answer;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest& r) override {
        requests.push_back(describe(r));
        return answer;
    }
    static std::string describe(const model::FileDialogRequest& r) {
        // Four request fields are joined with "|"; the filter "config file (*.ini)|*.ini" holds a
        // "|" of its own, so the expected strings have five parts.
        return std::string(r.dialog) + "|" + std::string(r.filter) + "|" + std::string(r.fileName) +
               "|" + std::string(r.defaultExtension);
    }

    std::optional<std::string> answer;
    std::vector<std::string> requests;
    std::vector<std::string> boxes;
};

// The first argument is the decimal separator and the second the grouping mark: with kComma,
// "1.234,5" is read as 1234.5.
const platform::NumberFormat kPoint('.', ',');
const platform::NumberFormat kComma(',', '.');

class IniRows : public testing::Test {
protected:
    model::FieldId id(std::string_view name) { return files.fields.id(name); }
    const std::string& text(std::string_view name) { return files.fields.text(name); }

    // One row of the export, as the binding pass hands it over.
    void exportRow(std::string_view section, std::string_view display,
                   std::optional<std::string_view> entry) {
        // A row with no entry field, such as a measured value, is exported from its display field
        // alone.
        std::optional<model::FieldId> save;
        if (entry) {
            save = id(*entry);
        }
        files.iniConfig.IniFile(params::PassMode::ExportIni, section, display, "", id(display),
                                save);
    }
    void importRow(std::string_view section, std::string_view display, std::string_view entry) {
        files.iniConfig.IniFile(params::PassMode::ImportIni, section, display, "", id(display),
                                id(entry));
    }
    // The file is read again on each call, so every check sees what the last row wrote; a missing
    // key gives nullopt.
    std::optional<std::string> fileValue(std::string_view section, std::string_view key) {
        PrivateProfile file(TempFolder::read(path));
        auto v = file.value(section, key);
        return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    }

    platform::ManualClock clock;
    DialogOperator op;
    test::FilesStack files{clock, op};
    TempFolder dir;
    // dir is declared before path, so the temporary folder exists when path is built from it.
    std::string path = dir.file("config.ini");
    void SetUp() override { ASSERT_FALSE(files.iniConfig.setIniPath(path)); }
};

TEST_F(IniRows, ExportWritesNumbersInvariantAndTextsAsShown) {
    // Numbers are written with up to 15 significant digits and in exponent form when they are very
    // small or very large: 1234567890123456 becomes 1.23456789012346E+15. Text that cannot be read
    // in the current format, such as "1,5" with a "." decimal, is kept as text. A character beyond
    // the 8-bit range becomes "?".
    struct Case {
        const platform::NumberFormat* format;
        std::string_view section, display;
        std::optional<std::string_view> entry;
        std::string shown, written;
    } cases[] = {
        // Numbers read in the operator's format, written with "." and no grouping.
        {&kPoint, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "0.850", "0.85"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1,50", "1.5"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1.234,5", "1234.5"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1,234.5", "1234.5"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_CURRENT_ACT_AVG", std::nullopt, "-0.000012",
         "-1.2E-05"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_CURRENT_ACT_AVG", std::nullopt, "1234567890123456",
         "1.23456789012346E+15"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_CURRENT_ACT_AVG", std::nullopt, "-7", "-7"},
        // Texts that are not numbers are written unchanged.
        {&kPoint, "SRV_PAR", "label_PAR_EXTT_MIN_R1", std::nullopt, "?", "?"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "NA", "NA"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1,5", "1,5"},
        // Choice items and display texts are texts, even where they look like numbers.
        {&kPoint, "SRV_PAR", "label_PAR_QCX_ENABLE_SOURCE", "comboBox_PAR_QCX_ENABLE_SOURCE",
         "Static ON", "Static ON"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", "007",
         "007"},
        {&kComma, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", "1,5",
         "1,5"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1",
         "{1000;1;3;6}\u00B0C",
         "{1000;1;3;6}\xB0"
         "C"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", "\u4E2D",
         "?"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", "\xB0",
         "\xB0"}, // not UTF-8: already 8-bit
    };
    for (const Case& c : cases) {
        // The format is set before each export, because the shown text is read in the format that
        // is current at that moment.
        files.numberFormat = *c.format;
        files.fields.setText(c.display, c.shown);
        exportRow(c.section, c.display, c.entry);
        EXPECT_EQ(fileValue(c.section, c.display), c.written)
            << c.display << " showing " << c.shown << " with decimal "
            << c.format->decimalSeparator();
    }
}

// A row joins its section wherever that section already is, so the second SRV_PAR row lands before
// the BIG_PAR section. Sections keep the order of their first write, and every line ends with
// CRLF.
TEST_F(IniRows, ExportOfSingleRowsBuildsTheFileInWriteOrderWithCrLf) {
    files.fields.setText("label_PAR_QCX_CURRENT_ACT_AVG", "1.25");
    files.fields.setText("label_PAR_DISP_DEF_TEXT1", "Ready");
    files.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    exportRow("SRV_PAR", "label_PAR_QCX_CURRENT_ACT_AVG", std::nullopt);
    exportRow("BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1");
    exportRow("SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP");
    EXPECT_EQ(TempFolder::read(path), "[SRV_PAR]\r\n"
                                      "label_PAR_QCX_CURRENT_ACT_AVG=1.25\r\n"
                                      "label_PAR_QCX_PID_KP=0.85\r\n"
                                      "[BIG_PAR]\r\n"
                                      "label_PAR_DISP_DEF_TEXT1=Ready\r\n");
}

// Values are trimmed of spaces and read only with "."; "-2.5e3" is written into the field as -2500
// in the operator's format. A "," value, "?", an empty value, 1E400 (which is beyond a double) and
// a missing key all leave the field as it was. Texts are trimmed, 8-bit characters are turned back
// into the shown form, and a long text is cut to 119 characters.
TEST_F(IniRows, ImportFillsEntryFieldsInTheOperatorsFormatAndLeavesWhatItCannotRead) {
    const std::string longText(150, 'x');
    TempFolder::write(path, "[SRV_PAR]\r\n"
                            "label_PAR_QCX_PID_KP = 1.5 \r\n"
                            "label_PAR_QCX_PID_TI=-2.5e3\r\n"
                            "label_PAR_QCX_PID_TD=1,5\r\n"
                            "label_PAR_QCX_NOM_SLOPE_LIMIT=?\r\n"
                            "label_PAR_QCX_CURRENT_LIMIT_MAX=\r\n"
                            "label_PAR_QCX_CURRENT_ERROR_THRESH=1E400\r\n"
                            "label_PAR_QCX_ENABLE_SOURCE=Static ON\r\n"
                            "label_PAR_QCX_NOM_CURRENT_SOURCE=volatile\r\n"
                            "[BIG_PAR]\r\n"
                            "label_PAR_DISP_DEF_TEXT1=  Hello  \r\n"
                            "label_PAR_DISP_ALT_TEXT1=\xB0"
                            "C\r\n"
                            "label_PAR_DISP_STARTUP_TEXT1=" +
                                longText + "\r\n");
    struct Case {
        const platform::NumberFormat* format;
        std::string_view section, display, entry;
        std::string expected; // entry text after the import; "old" = unchanged
    } cases[] = {
        {&kPoint, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1.5"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP", "1,5"},
        {&kComma, "SRV_PAR", "label_PAR_QCX_PID_TI", "textBox_PAR_QCX_PID_TI", "-2500"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_PID_TD", "textBox_PAR_QCX_PID_TD", "old"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_NOM_SLOPE_LIMIT", "textBox_PAR_QCX_NOM_SLOPE_LIMIT",
         "old"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_CURRENT_LIMIT_MAX", "textBox_PAR_QCX_CURRENT_LIMIT_MAX",
         "old"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_CURRENT_ERROR_THRESH",
         "textBox_PAR_QCX_CURRENT_ERROR_THRESH", "old"},
        {&kPoint, "SRV_PAR", "label_PAR_QCX_CURRENT_LIMIT_MIN", "textBox_PAR_QCX_CURRENT_LIMIT_MIN",
         "old"}, // key missing
        {&kPoint, "BIG_PAR", "label_PAR_DISP_DEF_TEXT1", "textBox_PAR_DISP_DEF_TEXT1", "Hello"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_ALT_TEXT1", "textBox_PAR_DISP_ALT_TEXT1", "\u00B0C"},
        {&kPoint, "BIG_PAR", "label_PAR_DISP_STARTUP_TEXT1", "textBox_PAR_DISP_STARTUP_TEXT1",
         longText.substr(0, 119)},
    };
    for (const Case& c : cases) {
        files.numberFormat = *c.format;
        // Setting "old" before each row makes an unchanged field visible, and "shown" proves that
        // an import writes only the entry field and never the display field.
        files.fields.setText(c.entry, "old");
        files.fields.setText(c.display, "shown");
        importRow(c.section, c.display, c.entry);
        EXPECT_EQ(text(c.entry), c.expected) << c.display;
        EXPECT_EQ(text(c.display), "shown") << c.display;
    }

    // A choice field selects the item with exactly the text of the file, or keeps its selection.
    files.fields.setSelectedIndex("comboBox_PAR_QCX_ENABLE_SOURCE", 0);
    files.fields.setSelectedIndex("comboBox_PAR_QCX_NOM_CURRENT_SOURCE", 0);
    importRow("SRV_PAR", "label_PAR_QCX_ENABLE_SOURCE", "comboBox_PAR_QCX_ENABLE_SOURCE");
    importRow("SRV_PAR", "label_PAR_QCX_NOM_CURRENT_SOURCE", "comboBox_PAR_QCX_NOM_CURRENT_SOURCE");
    EXPECT_EQ(text("comboBox_PAR_QCX_ENABLE_SOURCE"), "Static ON");
    EXPECT_EQ(files.fields.get("comboBox_PAR_QCX_NOM_CURRENT_SOURCE").selectedIndex, 0);
}

TEST_F(IniRows, AnImportOfAMissingFileChangesNothing) {
    files.fields.setText("textBox_PAR_QCX_PID_KP", "old");
    importRow("SRV_PAR", "label_PAR_QCX_PID_KP", "textBox_PAR_QCX_PID_KP");
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "old");
    // Importing from a missing file does not create it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The key is matched whatever its case, and spaces around the value are allowed. 4294967601 is
// 2^32 + 305, so a value cut down to 32 bits would wrongly equal 305; the cases check this on both
// the device side and the file side.
TEST_F(IniRows, SerialNumbersMustBothReadAsTheSameWholeNumber) {
    struct Case {
        std::string device;
        std::optional<std::string> file; // the file's line for the key; nothing = no line
        bool equal;
    } cases[] = {
        {"305", "labelM_PAR_VER_HW_SERNR=305", true},
        {"-5", "labelm_par_ver_hw_sernr= -5 ", true},
        {"305", "labelM_PAR_VER_HW_SERNR=306", false},
        {"NA", "labelM_PAR_VER_HW_SERNR=305", false},         // device never read
        {"305", std::nullopt, false},                         // key missing
        {"305", "labelM_PAR_VER_HW_SERNR=", false},           // empty value
        {"305", "labelM_PAR_VER_HW_SERNR=305.0", false},      // not a whole number
        {"305", "labelM_PAR_VER_HW_SERNR=3,05", false},       // no grouping in the file
        {"4294967601", "labelM_PAR_VER_HW_SERNR=305", false}, // beyond 32 bits
        {"305", "labelM_PAR_VER_HW_SERNR=4294967601", false},
    };
    for (const Case& c : cases) {
        files.fields.setText("labelM_PAR_VER_HW_SERNR", c.device);
        // The file is written again for each case and holds only the section header and, where
        // given, the one line.
        TempFolder::write(path, "[SRV_PAR]\r\n" + (c.file ? *c.file + "\r\n" : std::string()));
        EXPECT_EQ(files.iniConfig.IsSerialNumberEqual(), c.equal)
            << c.device << " / " << c.file.value_or("(none)");
    }
    std::filesystem::remove(path);
    files.fields.setText("labelM_PAR_VER_HW_SERNR", "305");
    EXPECT_FALSE(files.iniConfig.IsSerialNumberEqual()); // no file
}

// Section and key are matched whatever their case. An empty default and an empty value both give
// "ERROR", while a missing key with a default that is not empty gives that default.
TEST_F(IniRows, ReadIniFileGivesTheDefaultForAMissingKeyAndErrorForNothing) {
    TempFolder::write(path, "[S]\r\nk=v\r\nempty=\r\n");
    EXPECT_EQ(files.iniConfig.ReadIniFile("s", "K", "---"), "v");
    EXPECT_EQ(files.iniConfig.ReadIniFile("S", "missing", "---"), "---");
    EXPECT_EQ(files.iniConfig.ReadIniFile("S", "missing", ""), "ERROR");
    EXPECT_EQ(files.iniConfig.ReadIniFile("S", "empty", "---"), "ERROR");
}

TEST_F(IniRows, SectionKeyAndDefaultOfOneCallAreTakenAsTheirFirst49Characters) {
    const std::string key49(49, 'k');
    TempFolder::write(path, "[" + std::string(49, 's') + "]\r\n" + key49 + "=v\r\n");
    // 60 's' characters are cut to the 49 of the stored section and the key loses its "-more", so
    // the lookup finds "v"; the long default comes back cut to 49 characters.
    EXPECT_EQ(files.iniConfig.ReadIniFile(std::string(60, 's'), key49 + "-more", "---"), "v");
    EXPECT_EQ(files.iniConfig.ReadIniFile("S", "missing", std::string(60, 'd')),
              std::string(49, 'd'));

    files.fields.setText("label_PAR_QCX_PID_KP", "2");
    // An export with a key that is too long writes the key cut to its first 49 characters.
    files.iniConfig.IniFile(params::PassMode::ExportIni, "SRV_PAR", key49 + "-more", "",
                            id("label_PAR_QCX_PID_KP"), id("textBox_PAR_QCX_PID_KP"));
    EXPECT_EQ(fileValue("SRV_PAR", key49), "2");
}

class IniPaths : public IniRows {
protected:
    static std::string repeat(std::string_view part, size_t times) {
        std::string out;
        for (size_t i = 0; i < times; ++i) {
            out += part;
        }
        return out;
    }
};

// A path may hold at most 1023 characters, "/" plus 1022. Length is counted in 8-bit characters,
// so a character encoded in two bytes counts once, while a character beyond the 8-bit range or a
// NUL byte is refused whatever the length.
TEST_F(IniPaths, PathsThatDoNotFitAreRefusedAndChangeNothing) {
    const std::string before = files.iniConfig.iniPath();
    struct Case {
        std::string path;
        bool fits;
    } cases[] = {
        {"/" + std::string(1022, 'a'), true},
        {"/" + std::string(1023, 'a'), false},
        {"/" + repeat("\xC3\xA9", 1022), true}, // 2045 bytes, but 1023 8-bit characters
        {"/" + repeat("\xC3\xA9", 1023), false},
        {"/tmp/caf\xC3\xA9.ini", true},   // U+00E9 is an 8-bit character
        {"/tmp/caf\xE9.ini", true},       // a name that is not UTF-8: 8-bit bytes
        {"/tmp/\xE4\xB8\xAD.ini", false}, // U+4E2D
        {std::string("/tmp/a\0b.ini", 12), false},
    };
    for (const Case& c : cases) {
        auto refusal = files.iniConfig.setIniPath(c.path);
        // The byte size is printed to tell the cases apart, since the paths themselves are very
        // long.
        EXPECT_EQ(!refusal, c.fits) << c.path.size();
        if (refusal) {
            EXPECT_EQ(files.iniConfig.iniPath(), before);
            EXPECT_FALSE(refusal->empty());
        }
        // Restoring the earlier path after each case keeps the check against before valid for the
        // next case.
        ASSERT_FALSE(files.iniConfig.setIniPath(before));
    }
}

TEST_F(IniPaths, TheDialogsAskForIniFilesAndARefusedPathIsReported) {
    files.iniConfig.ImportIniConfig();
    files.iniConfig.ExportIniConfig();
    // With no answer the dialogs are still shown, and only the save dialog sets "ini" as its
    // default extension.
    EXPECT_EQ(op.requests,
              (std::vector<std::string>{
                  "openFileDialog_Ini|config file (*.ini)|*.ini|Configuration file|",
                  "saveFileDialog_Ini|config file (*.ini)|*.ini|Configuration file|ini"}));
    EXPECT_TRUE(op.boxes.empty());

    // An answer this short is ignored without any message.
    op.answer = "x"; // too short: nothing happens
    files.iniConfig.ExportIniConfig();
    EXPECT_EQ(files.iniConfig.iniPath(), path);
    op.answer = "\xC3\xA9"; // one character in two bytes: as short
    files.iniConfig.ImportIniConfig();
    EXPECT_EQ(files.iniConfig.iniPath(), path);

    // A name holding a character beyond the 8-bit range is refused by both dialogs. Each refusal
    // gives a box naming the code point, the path is kept and no file is created.
    op.answer = dir.path() + "/\xE4\xB8\xAD.ini";
    files.iniConfig.ExportIniConfig();
    files.iniConfig.ImportIniConfig();
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_NE(op.boxes[0].find("U+4E2D"), std::string::npos) << op.boxes[0];
    EXPECT_EQ(files.iniConfig.iniPath(), path);
    EXPECT_EQ(dir.entryCount(), 0u);
}

// The remote calls report an outcome instead of showing a message box: a folder given for import
// counts as a missing file, and the refusal of a 1101-character path ("/" plus 1100) names that
// length.
TEST_F(IniPaths, RemoteCallsTellAMissingFileOrFolderAndResolveRelativePaths) {
    IniResult r = files.iniConfig.importConfigFile(dir.file("missing.ini"));
    EXPECT_EQ(r.outcome, IniOutcome::FileDoesNotExist);
    r = files.iniConfig.importConfigFile(dir.path());
    EXPECT_EQ(r.outcome, IniOutcome::FileDoesNotExist);
    r = files.iniConfig.exportConfigFile(dir.file("missing/a.ini"));
    EXPECT_EQ(r.outcome, IniOutcome::DirectoryDoesNotExist);
    r = files.iniConfig.exportConfigFile("");
    EXPECT_EQ(r.outcome, IniOutcome::PathRefused);
    r = files.iniConfig.exportConfigFile("/" + std::string(1100, 'a'));
    EXPECT_EQ(r.outcome, IniOutcome::PathRefused);
    EXPECT_NE(r.message.find("1101"), std::string::npos) << r.message;
    EXPECT_EQ(files.iniConfig.iniPath(), path);

    // A relative path is taken from the working directory, which the test leaves as it is: the
    // path climbs from there to the root and down into the temporary folder.
    const std::string cwd = std::filesystem::current_path().string();
    std::string up;
    // Each "/" in the working directory adds one "../": from "/home/u" this gives "../../", which
    // reaches the root, and the temporary folder's path is then added without its leading "/".
    for (char c : cwd) {
        up += c == '/' ? "../" : "";
    }
    const std::string relative = up + dir.path().substr(1);
    TempFolder::write(dir.file("rel.ini"), "[SRV_PAR]\r\n");
    r = files.iniConfig.importConfigFile(relative + "/rel.ini");
    EXPECT_TRUE(r.ok()) << r.message;
    // The stored path is the working directory joined with the relative path as given, with the
    // ".." parts not resolved.
    EXPECT_EQ(files.iniConfig.iniPath(), cwd + "/" + relative + "/rel.ini");
    r = files.iniConfig.exportConfigFile(relative + "/out.ini");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(files.iniConfig.iniPath(), cwd + "/" + relative + "/out.ini");
    // The export file appears in the temporary folder, which shows that the relative path led
    // there.
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.ini")));
}

} // namespace
} // namespace qcx::files
