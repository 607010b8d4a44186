// The frame of the window before any device is connected, and the login.

#include "support/core_internals.h"
#include "window_fixture.h"

#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace qcx::test {
namespace {

// Each test starts from the window with no device connected, so what it checks is the state before
// any connection.
class WindowFrameTest : public WindowFixture {
protected:
    // Started on a USB link that finds no device: the state before any connection.
    void SetUp() override {
        startProgram(false);
        // Waiting for the scanning text ensures the core has started its USB search and updated
        // the window before a test reads any widget.
        ASSERT_TRUE(waitForText("label_status", "Scanning USB: ..."));
    }

    // Reads one color of the named widget's palette. The default role is the window background,
    // which is what the lamp checks compare.
    QColor background(std::string_view name, QPalette::ColorRole role = QPalette::Window) {
        return widget(name)->palette().color(role);
    }

    // Types `typed` into the login entry and submits it, by Return when `byEnter` is set and by
    // clicking the login button otherwise.
    void login(const QString& typed, bool byEnter) {
        auto* entry = widget<QLineEdit>("textBox_login");
        QTest::keyClicks(entry, typed);
        // Every typed character shows as '*', whatever the style would choose.
        EXPECT_EQ(entry->displayText(), QString(typed.size(), u'*'));
        if (byEnter) {
            QTest::keyClick(entry, Qt::Key_Return);
        } else {
            QTest::mouseClick(widget("button_login"), Qt::LeftButton);
        }
        // The entry is emptied in every case, once the core has taken the login.
        ASSERT_TRUE(processEventsUntil([&] { return entry->text().isEmpty(); }));
    }
};

// Before any device exists, reading, writing and exporting a configuration are disabled, while
// importing and reset stay enabled.
TEST_F(WindowFrameTest, StartsWithTheButtonsTheLampAndThePublicPages) {
    struct ButtonCase {
        std::string_view name;
        bool enabled;
    };
    for (const auto& [name, enabled] :
         {ButtonCase{"button_ReadConfig", false}, ButtonCase{"button_WriteConfig", false},
          ButtonCase{"button_ExportConfig", false}, ButtonCase{"button_ImportConfig", true},
          ButtonCase{"button_Reset", true}}) {
        EXPECT_EQ(widget(name)->isEnabled(), enabled) << name;
    }
    // With no connection, the connect panel shows pure red and the driver status lamp shows grey
    // with no text.
    EXPECT_EQ(background("panel_connect"), QColor(255, 0, 0));
    EXPECT_EQ(background("label_DriverStatus"), QColor(128, 128, 128));
    EXPECT_EQ(text("label_DriverStatus"), "");
    // Only the six public pages are shown; logging in appends three more (see the login test).
    EXPECT_EQ(tabCaptions("tabControl1"),
              QStringList({"Monitor", "Operation", "External Temperature", "Analog Interfaces",
                           "Maintenance", "Advanced"}));
    // The expert tab control never shows the Display page, either here or after login.
    EXPECT_FALSE(tabCaptions("tabControl_Expert").contains("Display"));
    EXPECT_EQ(tabCaptions("tabControl_GPIO"), QStringList({"GPIO General"}));
    // The check is a prefix match, so anything after the version string is allowed.
    EXPECT_TRUE(window().windowTitle().startsWith("QCX-720x Service Software           V 1.10"));
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window().windowIcon().isNull());
    // Values the window has not yet read show "?" or "NA", and the choice box shows nothing
    // selected.
    EXPECT_EQ(text("label_PAR_QCX_PID_KP"), "?");
    EXPECT_EQ(text("label_PAR_MPWR"), "NA");
    EXPECT_EQ(text("comboBox_PAR_QCX_ENABLE_SOURCE"), "");
}

// The wrong entries differ from the pass word in case, by a leading or trailing space, by a
// missing letter, or by being empty.
TEST_F(WindowFrameTest, WrongPassWordsAreRefusedSilently) {
    for (const QString& wrong :
         {QString("Tovik"), QString(" tovik"), QString("tovik "), QString("tovi"), QString("")}) {
        // Even lengths submit by Return and odd lengths by the button: "Tovik" (5) uses the
        // button, while " tovik" (6), "tovi" (4) and "" (0) use Return.
        login(wrong, wrong.size() % 2 == 0);
        // A refused login leaves six pages, an enabled login button and the service groups still
        // hidden.
        EXPECT_EQ(tabCaptions("tabControl1").size(), 6) << wrong.toStdString();
        EXPECT_TRUE(widget("button_login")->isEnabled());
        EXPECT_TRUE(widget("groupBoxLaserDiodeCharacteristics")->isHidden());
    }
    // No message box was ever created, so the refusal is silent.
    EXPECT_TRUE(window().findChildren<QMessageBox*>().isEmpty());
}

// The bool parameter picks the submit path: true submits by Return, false by the button.
class WindowLoginTest : public WindowFrameTest, public testing::WithParamInterface<bool> {};

TEST_P(WindowLoginTest, RevealsTheServicePagesAndGroups) {
    login("tovik", GetParam());
    // The pages appear only after the core has handled the login, so the test polls for them.
    ASSERT_TRUE(processEventsUntil([&] { return tabCaptions("tabControl1").size() == 9; }));
    const QStringList tabs = tabCaptions("tabControl1");
    // The three service pages follow the six public ones, in this order.
    EXPECT_EQ(tabs.mid(6), QStringList({"ZR", "Control", "Debug"}));
    for (std::string_view group :
         {"groupBoxPowerStagePhaseMonitoring", "groupBoxPowerStageTemperatureMonitoring",
          "groupBoxLaserDiodeCharacteristics", "groupBox_SystemDebugValues"}) {
        EXPECT_FALSE(widget(group)->isHidden()) << group;
    }
    // After a successful login, both the entry and the button stay disabled.
    EXPECT_FALSE(widget("button_login")->isEnabled());
    EXPECT_FALSE(widget("textBox_login")->isEnabled());
    EXPECT_FALSE(tabCaptions("tabControl_Expert").contains("Display"));
}

INSTANTIATE_TEST_SUITE_P(ByEnterAndByButton, WindowLoginTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Enter" : "Button"; });

TEST_F(WindowFrameTest, AnyTypedTextReachesTheCoreIntact) {
    // Long, multi-byte and control characters: the core gets exactly what the entry holds.
    auto* entry = widget<QLineEdit>("textBox_PAR_QCX_PID_KP");
    entry->setFocus();
    QTest::keyClicks(entry, "1,5e3;|<>{}");
    entry->insert(QString::fromUtf8("Ω°→ü\t") + QString(30000, u'x')); // a paste
    // The expected text is read back from the entry after all the edits, so it is compared with
    // what the widget holds rather than with what was typed.
    const std::string expected = entry->text().toStdString();
    // Each check runs on the core's thread through onCore; polling continues until the core's copy
    // of the field matches.
    ASSERT_TRUE(processEventsUntil([&] {
        return onCore([](test::CoreInternals& c) {
                   return c.fields.text("textBox_PAR_QCX_PID_KP");
               }) == expected;
    }));
    // Once the core has the text, the entry still holds the same text, with nothing trimmed or
    // changed.
    EXPECT_EQ(entry->text().toStdString(), expected);
}

TEST_F(WindowFrameTest, FileDialogsShowTheirFiltersExtensionsAndFileNames) {
    struct DialogCase {
        // The cases use captureless lambdas, which convert to this plain function pointer.
        void (*open)(test::CoreInternals&);
        QString name;
        bool save;
        QString filter;
        QString extension;
        QString fileName;
    };
    const DialogCase cases[] = {
        {[](test::CoreInternals& c) { c.iniConfig.ImportIniConfig(); }, "openFileDialog_Ini", false,
         "config file (*.ini)", "", "Configuration file"},
        {[](test::CoreInternals& c) { c.iniConfig.ExportIniConfig(); }, "saveFileDialog_Ini", true,
         "config file (*.ini)", "ini", "Configuration file"},
        {[](test::CoreInternals& c) { c.firmwareFile.LoadHexFile(); }, "openFileDialog_hex", false,
         "hex file (*.hex)", "", "Firmware"},
        {[](test::CoreInternals& c) { c.monitorLogger.ExportCSV(); }, "saveFileDialog_CSV", true,
         "config file (*.csv)", "csv", "Monitor History"},
        {[](test::CoreInternals& c) { c.settingsDump.CreateFile_zrpar(); }, "saveFileDialog_zrpar",
         true, "config file (*.zrpar)", "zrpar", "Settings Dump File"},
    };
    CoreInternals core(program->coreForTests());
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each opener runs on the core's loop, and the core then shows its dialog in the window.
        // `core` outlives every posted task because each case waits until its dialog has closed.
        core.loop.post([&core, open = c.open] { open(core); });
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            for (auto* d : window().findChildren<QFileDialog*>(c.name)) {
                // Of the dialogs with this object name, the last visible one is kept.
                dialog = d->isVisible() ? d : dialog;
            }
            return dialog != nullptr;
        }));
        EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), QStringList({c.filter}));
        EXPECT_EQ(dialog->defaultSuffix(), c.extension);
        // Looks for a line edit named fileNameEdit inside the dialog and reads the file name it
        // offers.
        auto* fileName = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(fileName, nullptr);
        EXPECT_EQ(fileName->text(), c.fileName);
        // The test waits until no file dialog remains, so the next case cannot find this one.
        dialog->reject(); // cancelled: nothing happens
        ASSERT_TRUE(
            processEventsUntil([&] { return window().findChildren<QFileDialog*>().isEmpty(); }));
    }
    // Cancelling any of these dialogs raises no message box.
    EXPECT_TRUE(window().findChildren<QMessageBox*>().isEmpty());
}

} // namespace
} // namespace qcx::test
