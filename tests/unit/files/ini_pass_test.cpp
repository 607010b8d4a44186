/*
 * Tests the INI configuration passes of a FilesStack built on a manual clock and a front-end
 * double, each test starting from an empty temporary folder and its config.ini path. Export is
 * checked for writing the number-and-choice rows under [SRV_PAR] and the text rows under [BIG_PAR]
 * in table order with CRLF endings, for updating an existing file in place while keeping lines it
 * does not own, for keeping the old file whenever a replacement step fails, and for keeping UTF-16
 * LE files in UTF-16. Import is checked for filling entry controls from label keys in the current
 * number format, for leaving factory rows and display labels alone, for calibration rows that
 * depend on switches and the device serial, and for a warning when a file yields no known entry.
 */
#include "files/ini_config.h"
#include "params/binding_table.h"
#include "platform/clock.h"
#include "support/files_stack.h"
#include "support/recording_operator.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qcx::files {
namespace {

using test::TempFolder;

// Front-end double: both file dialogs return the same `answer`, where an empty optional acts as a
// cancelled dialog, and each message box is kept as "caption: text", so a test can check the
// caption through the prefix; the icon is dropped.
class SaveDialog final : public model::CoreToFrontEnd {
public:
    void messageBox(std::string_view caption, std::string_view text, model::MessageIcon) override {
        boxes.push_back(std::string(caption) + ": " + std::string(text));
    }
    std::optional<std::string> openFileDialog(const model::FileDialogRequest&) override {
        return answer;
    }
    std::optional<std::string> saveFileDialog(const model::FileDialogRequest&) override {
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> boxes;
};

// Splits on CRLF only, so a bare LF stays inside its line, and marks a last fragment without CRLF
// with "<no CR LF>" so that a missing terminator fails a comparison. For example, "a\r\nb" gives
// {"a", "b<no CR LF>"}; "a\r\n" gives {"a"}, and empty content gives no lines.
std::vector<std::string> splitCrLf(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Members are built in declaration order, so clock and op exist before files takes references to
// them, and dir exists before path is made from it.
class IniPasses : public testing::Test {
protected:
    const std::string& text(std::string_view name) { return files.fields.text(name); }

    platform::ManualClock clock;
    SaveDialog op;
    test::FilesStack files{clock, op};
    TempFolder dir;
    std::string path = dir.file("config.ini");
};

// The hook sees every replacement step; counting TemporaryCreated shows the export went through
// exactly one temporary-file replacement.
TEST_F(IniPasses, ExportIntoANewFileWritesEveryRowInTableOrderWithOneReplacement) {
    int replacements = 0;
    files.iniConfig.setReplaceHook([&](ReplaceStep s) {
        replacements += s == ReplaceStep::TemporaryCreated ? 1 : 0;
        return StepOutcome::Continue;
    });
    // The expected lines read each value back from the fields, so only the row order and the
    // format are pinned, not the default values.
    files.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    ASSERT_TRUE(files.iniConfig.exportConfigFile(path).ok());
    EXPECT_EQ(replacements, 1);

    std::vector<std::string> expected{"[SRV_PAR]"};
    for (const params::BindingRow& row : params::bindingNumberAndChoiceRows()) {
        expected.push_back(std::string(row.display) + "=" + files.fields.text(row.display));
    }
    expected.push_back("[BIG_PAR]");
    for (const params::BindingRow& row : params::bindingTextRows()) {
        expected.push_back(std::string(row.display) + "=" + files.fields.text(row.display));
    }
    // 171 number-and-choice rows, 12 text rows and two section headers give 185 lines; pinning the
    // count makes a change in the binding table show up here too.
    ASSERT_EQ(expected.size(), 1 + 171 + 1 + 12u);
    EXPECT_EQ(splitCrLf(TempFolder::read(path)), expected);
}

TEST_F(IniPasses, ExportOntoAnExistingFileReplacesOnlyItsOwnEntries) {
    // A comment line, a foreign section holding the same key, the program's section in lower case
    // with an unknown key, the key in upper case with spaces around "=", and a closing blank line.
    TempFolder::write(path, "; station 4\r\n"
                            "[Other]\r\n"
                            "label_PAR_QCX_PID_KP=not ours\r\n"
                            "[srv_par]\r\n"
                            "custom=1\r\n"
                            "LABEL_PAR_QCX_PID_KP = 9\r\n"
                            "\r\n");
    files.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    ASSERT_TRUE(files.iniConfig.exportConfigFile(path).ok());
    const std::vector<std::string> lines = splitCrLf(TempFolder::read(path));
    ASSERT_GE(lines.size(), 7u);
    // The key under [Other] is left alone; the section and the key are matched without regard to
    // case, and the key keeps its own spelling but loses the spaces around "=".
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"; station 4", "[Other]", "label_PAR_QCX_PID_KP=not ours",
                                        "[srv_par]", "custom=1", "LABEL_PAR_QCX_PID_KP=0.85"}));
    // The other entries follow the program's existing one, before the blank line.
    EXPECT_EQ(lines[6], "label_PAR_QCX_CURRENT_ACT_AVG=" + text("label_PAR_QCX_CURRENT_ACT_AVG"));
    // The file's own blank line stays, and no blank line is added before the appended [BIG_PAR]
    // section.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 1);
    // Six kept lines, the 170 number rows not yet in the file, the blank line, the new [BIG_PAR]
    // header and the 12 text rows.
    EXPECT_EQ(lines.size(), 6 + 170 + 1 + 1 + 12u);
}

TEST_F(IniPasses, AFailedExportKeepsTheOldFileAndTellsTheOperator) {
    const std::string old = "[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=0.85\r\n";
    // The export is made to fail at each replacement step in turn. Each pass rewrites the old
    // content and has the save dialog answer with the same path.
    for (ReplaceStep at : {ReplaceStep::TemporaryCreated, ReplaceStep::HalfWritten,
                           ReplaceStep::Written, ReplaceStep::Flushed, ReplaceStep::Closed}) {
        TempFolder::write(path, old);
        op.boxes.clear();
        files.iniConfig.setReplaceHook(
            [at](ReplaceStep s) { return s == at ? StepOutcome::Fail : StepOutcome::Continue; });
        op.answer = path;
        files.iniConfig.ExportIniConfig();
        // Printing the step's number shows which pass failed.
        EXPECT_EQ(TempFolder::read(path), old) << static_cast<int>(at);
        // A single entry means the temporary file was removed as well.
        EXPECT_EQ(dir.entryCount(), 1u);
        ASSERT_EQ(op.boxes.size(), 1u);
        // The rfind at position 0 tests for a prefix; "Error" is the caption, as SaveDialog joins
        // caption and text.
        EXPECT_EQ(op.boxes[0].rfind("Error: The configuration was not written", 0), 0u)
            << op.boxes[0];
    }
    // An empty hook lets the replacement run normally. op.answer still holds the path, so the
    // export goes through without a box and grows the two-line file to the full 185 lines.
    files.iniConfig.setReplaceHook({});
    op.boxes.clear();
    files.iniConfig.ExportIniConfig();
    EXPECT_TRUE(op.boxes.empty());
    EXPECT_EQ(splitCrLf(TempFolder::read(path)).size(), 1 + 171 + 1 + 12u);
}

TEST_F(IniPasses, AnExportNeverOverwritesAFileItCannotRead) {
    ::mkdir(path.c_str(), 0755); // a folder where the file should be
    // The path is now a folder, so the export has to stop with WriteFailed and a message instead
    // of replacing it.
    IniResult r = files.iniConfig.exportConfigFile(path);
    EXPECT_EQ(r.outcome, IniOutcome::WriteFailed);
    EXPECT_NE(r.message, "");
}

// The file the import passes read; numbers in the file's invariant form.
const std::string kImportFile = "[SRV_PAR]\r\n"
                                "label_PAR_QCX_CURRENT_ACT_AVG=1.25\r\n"
                                "labelM_PAR_VER_HW_SERNR=305\r\n"
                                "label_PAR_QCX_ENABLE_SOURCE=Static ON\r\n"
                                "label_PAR_QCX_PID_KP=0.85\r\n"
                                "label_PAR_EXTT_ADCADJ_A01=1.5\r\n"
                                "label_PAR_QCX_CURRENT_CAL_A0=2.5\r\n"
                                "label_PAR_DAC_ADJ_A0=3.5\r\n"
                                "label_PAR_VER_HW_SERNR=305\r\n"
                                "label_PAR_HW_TEST_MODE=IO Test\r\n"
                                "label_PAR_IGNORE_BRANCH_ID=Yes\r\n"
                                "label_PAR_RS485_1_ADDRESS=7\r\n"
                                "[BIG_PAR]\r\n"
                                "label_PAR_DISP_DEF_TEXT1=Ready\r\n";

TEST_F(IniPasses, ImportFillsEntriesButNeverFactoryRowsAndCalibrationOnlyWhenAllowed) {
    // The serial in the file is 305. Traced through the cases: when the device serial matches it,
    // every calibration entry is filled whatever the switches say; with any other serial, an entry
    // is filled only when its switch is unchecked.
    struct Case {
        std::string deviceSerial;
        bool extt, qcxMeas, aio;               // the three switches
        std::string exttA01, currentA0, dacA0; // entry texts after the import ("" = left)
    } cases[] = {
        {"999", true, true, true, "", "", ""},
        {"NA", false, true, true, "1,5", "", ""},
        {"305", true, true, true, "1,5", "2,5", "3,5"},
        {"305", false, false, false, "1,5", "2,5", "3,5"},
        {"1", true, false, false, "", "2,5", "3,5"},
    };
    TempFolder::write(path, kImportFile);
    // With a comma format, the file's "1.5" has to appear as "1,5" in the entries.
    files.numberFormat = platform::NumberFormat(',', '.');
    for (const Case& c : cases) {
        // Every entry is reset before each case, text boxes to empty and "comboBox_" controls to
        // index 0, so an empty text afterwards proves the import skipped that row.
        for (const params::BindingRow& row : params::bindingTable()) {
            if (!row.entry.empty() && !row.entry.starts_with("comboBox_")) {
                files.fields.setText(row.entry, "");
            } else if (!row.entry.empty()) {
                files.fields.setSelectedIndex(row.entry, 0);
            }
        }
        files.fields.setText("labelM_PAR_VER_HW_SERNR", c.deviceSerial);
        // A display label given a value the file does not hold; the import has to leave it as
        // "NA".
        files.fields.setText("label_PAR_QCX_CURRENT_ACT_AVG", "NA");
        files.fields.setChecked("checkBox_ImportExpertSettings_EXTT", c.extt);
        files.fields.setChecked("checkBox_ImportExpertSettings_QcxMeas", c.qcxMeas);
        files.fields.setChecked("checkBox_ImportExpertSettings_AIO", c.aio);

        IniResult r = files.iniConfig.importConfigFile(path);
        ASSERT_TRUE(r.ok()) << r.message;
        const std::string label = "device serial " + c.deviceSerial;
        EXPECT_EQ(text("textBox_PAR_EXTT_ADCADJ_A01"), c.exttA01) << label;
        EXPECT_EQ(text("textBox_PAR_QCX_CURRENT_CAL_A0"), c.currentA0) << label;
        EXPECT_EQ(text("textBox_PAR_DAC_ADJ_A0"), c.dacA0) << label;
        EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "0,85") << label;
        EXPECT_EQ(text("comboBox_PAR_QCX_ENABLE_SOURCE"), "Static ON") << label;
        EXPECT_EQ(text("textBox_PAR_RS485_1_ADDRESS"), "7") << label;
        EXPECT_EQ(text("textBox_PAR_DISP_DEF_TEXT1"), "Ready") << label;
        // Factory rows and display fields stay as they were.
        EXPECT_EQ(text("textBox_PAR_VER_HW_SERNR"), "") << label;
        // The file names choices for these factory combo boxes, but their selection stays at 0.
        EXPECT_EQ(files.fields.get("comboBox_PAR_HW_TEST_MODE").selectedIndex, 0) << label;
        EXPECT_EQ(files.fields.get("comboBox_PAR_IGNORE_BRANCH_ID").selectedIndex, 0) << label;
        EXPECT_EQ(text("label_PAR_QCX_CURRENT_ACT_AVG"), "NA") << label;
        EXPECT_EQ(text("labelM_PAR_VER_HW_SERNR"), c.deviceSerial) << label;
    }
}

TEST_F(IniPasses, TheImportActionImportsTheChosenFileAndACancelDoesNothing) {
    TempFolder::write(path, kImportFile);
    // op.answer is still empty here, so the dialog counts as cancelled and no entry changes.
    files.iniConfig.ImportIniConfig(); // cancelled
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "");
    op.answer = path;
    files.iniConfig.ImportIniConfig();
    // A chosen file is remembered as the current INI path and imported under the default period
    // format, so "0.85" is left as it is.
    EXPECT_EQ(files.iniConfig.iniPath(), path);
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "0.85");
    EXPECT_TRUE(op.boxes.empty());
}

TEST_F(IniPasses, WhatOneDeviceExportsAnotherImportsUnderACommaFormat) {
    files.numberFormat = platform::NumberFormat(',', '.');
    files.fields.setText("label_PAR_QCX_PID_KP", "0,85");
    files.fields.setText("label_PAR_QCX_PID_TI", "-1234,5");
    files.fields.setText("label_PAR_QCX_NOM_CURRENT_SOURCE", "Volatile");
    files.fields.setText("label_PAR_DISP_ALT_TEXT2", "{1000;1;3;6}\u00B0C");
    ASSERT_TRUE(files.iniConfig.exportConfigFile(path).ok());
    const std::string content = TempFolder::read(path);
    // Export turns the comma form into the file's invariant period form: "-1234,5" becomes
    // "-1234.5".
    EXPECT_NE(content.find("label_PAR_QCX_PID_TI=-1234.5\r\n"), std::string::npos);
    // The literal is split after "\xB0" because a hex escape would otherwise take in the following
    // "C". The degree sign has to appear as that single byte in the file.
    EXPECT_NE(content.find("label_PAR_DISP_ALT_TEXT2={1000;1;3;6}\xB0"
                           "C\r\n"),
              std::string::npos);

    // Reading the same file back restores the comma form and the degree sign the entries held
    // before the export.
    ASSERT_TRUE(files.iniConfig.importConfigFile(path).ok());
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "0,85");
    EXPECT_EQ(text("textBox_PAR_QCX_PID_TI"), "-1234,5");
    EXPECT_EQ(text("comboBox_PAR_QCX_NOM_CURRENT_SOURCE"), "Volatile");
    EXPECT_EQ(text("textBox_PAR_DISP_ALT_TEXT2"), "{1000;1;3;6}\u00B0C");
}

// A file as an editor saves it in UTF-16 LE with its byte-order mark; the text is 8-bit.
std::string utf16le(std::string_view text) {
    // Each byte becomes a code unit with a zero high byte after the FF FE mark, so "A" turns into
    // the bytes 41 00.
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

std::u16string decodeUtf16le(std::string_view bytes) {
    std::u16string out;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return out;
}

TEST_F(IniPasses, AFileTheEarlierProgramReadsInUnicodeWithQuotesImportsAsItsPlainForm) {
    // The plain export and import give the baseline; the edited file must then import to exactly
    // the same entries.
    files.numberFormat = platform::NumberFormat('.', ',');
    files.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    files.fields.setText("label_PAR_QCX_NOM_CURRENT_SOURCE", "Volatile");
    files.fields.setText("label_PAR_DISP_DEF_TEXT1", "Ready");
    ASSERT_TRUE(files.iniConfig.exportConfigFile(path).ok());
    const std::string plain = TempFolder::read(path);

    // Takes a snapshot of every entry control as "name=text" in table order, so two imports can be
    // compared as a whole.
    auto entries = [this] {
        std::vector<std::string> texts;
        for (const params::BindingRow& row : params::bindingTable()) {
            if (!row.entry.empty()) {
                texts.push_back(std::string(row.entry) + "=" + text(row.entry));
            }
        }
        return texts;
    };
    // The "comboBox_" test comes first; an empty entry name fails it and is then skipped by the
    // second test.
    auto clearEntries = [this] {
        for (const params::BindingRow& row : params::bindingTable()) {
            if (row.entry.starts_with("comboBox_")) {
                files.fields.setSelectedIndex(row.entry, 0);
            } else if (!row.entry.empty()) {
                files.fields.setText(row.entry, "");
            }
        }
    };
    clearEntries();
    ASSERT_TRUE(files.iniConfig.importConfigFile(path).ok());
    const std::vector<std::string> fromPlain = entries();
    EXPECT_EQ(text("textBox_PAR_QCX_PID_KP"), "0.85");
    EXPECT_EQ(text("comboBox_PAR_QCX_NOM_CURRENT_SOURCE"), "Volatile");

    // Values quoted by hand, then saved as "Unicode" by an editor: the earlier program reads
    // this file as the plain one.
    std::string edited = plain;
    // Each edit changes the first match only. The assert makes sure the pattern exists, so the
    // test cannot pass on an unedited file.
    for (auto [from, to] : {std::pair<std::string, std::string>{"KP=0.85\r\n", "KP=\"0.85\"\r\n"},
                            {"=Volatile\r\n", "='Volatile'\r\n"},
                            {"=Ready\r\n", "=\"Ready\"\r\n"}}) {
        const size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    }
    TempFolder::write(path, utf16le(edited));
    clearEntries();
    IniResult r = files.iniConfig.importConfigFile(path);
    ASSERT_TRUE(r.ok()) << r.message;
    // The quotes are stripped and the UTF-16 text is decoded without any warning.
    EXPECT_EQ(r.warning, "");
    EXPECT_EQ(entries(), fromPlain);
}

TEST_F(IniPasses, AnExportOntoAUnicodeFileUpdatesItInUnicode) {
    // Built from raw bytes because utf16le can only widen 8-bit characters.
    const std::string comment(";\0\x2D\x4E\r\0\n\0", 8); // ";" and U+4E2D in UTF-16 LE
    TempFolder::write(path, utf16le("[SRV_PAR]\r\n") + comment +
                                utf16le("label_PAR_QCX_PID_KP=9\r\n").substr(2));
    files.fields.setText("label_PAR_QCX_PID_KP", "0.85");
    ASSERT_TRUE(files.iniConfig.exportConfigFile(path).ok());
    const std::string written = TempFolder::read(path);
    ASSERT_EQ(written.substr(0, 2), "\xFF\xFE");
    ASSERT_EQ(written.size() % 2, 0u);
    const std::u16string units = decodeUtf16le(written);
    // The comment line is kept as it was, and the existing key is rewritten in place right after
    // it.
    EXPECT_EQ(units.find(u"[SRV_PAR]\r\n;\u4E2D\r\nlabel_PAR_QCX_PID_KP=0.85\r\n"), 0u);
    EXPECT_NE(units.find(u"[BIG_PAR]\r\nlabel_PAR_DISP_DEF_TEXT1="), std::u16string::npos);
    size_t lines = 0;
    for (size_t at = units.find(u"\r\n"); at != std::u16string::npos;
         at = units.find(u"\r\n", at + 2)) {
        ++lines;
    }
    // Lines ending in CRLF: [SRV_PAR], the comment, 171 rows, [BIG_PAR] and 12 text rows.
    EXPECT_EQ(lines, 1 + 1 + 171 + 1 + 12u); // the comment line stays
}

// Same stack as IniPasses, but the operator double keeps box texts and icons apart and has its own
// open-dialog answer.
class IniImportFindsNothing : public testing::Test {
protected:
    platform::ManualClock clock;
    test::RecordingOperator op;
    test::FilesStack files{clock, op};
    TempFolder dir;
    std::string path = dir.file("config.ini");
};

TEST_F(IniImportFindsNothing, AFileWithTextButNoKnownEntryIsReportedNotImportedInSilence) {
    struct Case {
        // Files that hold some text but no entry this program knows must warn. Empty or blank
        // files, and files with a known key (even one with an empty value), must stay silent.
        std::string what, file;
        bool warns;
    } cases[] = {
        {"other sections only", "[Other]\r\nlabel_PAR_QCX_PID_KP=1\r\n", true},
        {"keys this program does not know", "[SRV_PAR]\r\nKp=0.85\r\n", true},
        {"comments only", "; configuration\r\n", true},
        {"UTF-16 without known entries", utf16le("[Other]\r\nx=1\r\n"), true},
        {"empty file", "", false},
        {"blank lines", " \r\n\r\n\x1A", false},
        {"a known key with an empty value", "[SRV_PAR]\r\nlabel_PAR_QCX_PID_KP=\r\n", false},
        {"a known key in UTF-16", utf16le("[BIG_PAR]\r\nlabel_PAR_DISP_DEF_TEXT1=x\r\n"), false},
    };
    // The host's debug lines are shared by both import paths; each one has to log the file's path
    // when it warns.
    std::vector<std::string>& debug = files.parameters.host.debug;
    auto debugMentionsPath = [&] {
        return std::any_of(debug.begin(), debug.end(), [&](const std::string& line) {
            return line.find(path) != std::string::npos;
        });
    };
    op.openAnswer = path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder::write(path, c.file);
        op.boxes.clear();
        op.icons.clear();
        debug.clear();
        files.iniConfig.ImportIniConfig();
        if (!c.warns) {
            EXPECT_TRUE(op.boxes.empty());
            EXPECT_TRUE(debug.empty());
            continue;
        }
        // Through the window: exactly one warning box titled "Import Config" that names the file.
        ASSERT_EQ(op.boxes.size(), 1u);
        EXPECT_EQ(op.boxes[0].first, "Import Config");
        EXPECT_NE(op.boxes[0].second.find(path), std::string::npos) << op.boxes[0].second;
        EXPECT_EQ(op.icons[0], model::MessageIcon::Warning);
        EXPECT_TRUE(debugMentionsPath());

        // The same file imported without the window: no box, the debug line, a result that
        // is done and carries the warning.
        op.boxes.clear();
        debug.clear();
        // Without the window the same file counts as imported, and the warning goes into the
        // result and the debug log instead of a box.
        IniResult r = files.iniConfig.importConfigFile(path);
        EXPECT_TRUE(r.ok());
        EXPECT_NE(r.warning.find(path), std::string::npos);
        EXPECT_TRUE(op.boxes.empty());
        EXPECT_TRUE(debugMentionsPath());
    }
}

} // namespace
} // namespace qcx::files
