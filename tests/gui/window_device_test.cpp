// The window on the simulated device: reading and writing through the core, the dialogs the
// core raises, the debug text, the help window and the screenshots of every page.

#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "ui/qt/help_window.h"
#include "ui/qt/trend_chart.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <bit>

namespace qcx::test {
namespace {

constexpr uint32_t kPidKp = 0x00010107;      // shown × 100 in "PID Kp [%/A]"
constexpr uint32_t kSetCurrent = 0x0001010B; // "Set Current [A]", 5 A at start

class WindowDeviceTest : public WindowFixture {
protected:
    void SetUp() override {
        startProgram(true);
        ASSERT_TRUE(waitConnected());
    }
    sim::SimDevice& device() { return program->simulator()->device(); }

    void click(std::string_view button) { QTest::mouseClick(widget(button), Qt::LeftButton); }
    // Types a file name into a file dialog and accepts it, as the operator does.
    static void answer(QFileDialog* dialog, const QString& path) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    }
};

TEST_F(WindowDeviceTest, ReadConfigShowsTheDeviceValues) {
    ASSERT_TRUE(waitForText("label_PAR_QCX_PID_KP", "25"));
    EXPECT_EQ(window().findChild<QFrame*>("panel_connect")->palette().color(QPalette::Window),
              QColor(0, 255, 0));
    ASSERT_TRUE(device().setParameter(kPidKp, 1, std::bit_cast<uint32_t>(0.75f)));
    ASSERT_TRUE(processEventsUntil([&] { return widget("button_ReadConfig")->isEnabled(); }));
    click("button_ReadConfig");
    EXPECT_TRUE(waitForText("label_PAR_QCX_PID_KP", "75"));
    EXPECT_NE(text("label_DriverStatus"), "");
}

TEST_F(WindowDeviceTest, OutOfRangeEntryTurnsPinkAndIsNotWritten) {
    auto* entry = widget<QLineEdit>("textBox_PAR_QCX_PID_KP");
    QTest::keyClicks(entry, "5000"); // 50 on the device, whose limit is 10
    const QColor pink(255, 192, 192);
    // The window shows each cycle's outcome: a write in the cycle that validates the entry
    // would empty it before the pink could be seen.
    EXPECT_TRUE(processEventsUntil([&] { return entry->palette().color(QPalette::Base) == pink; }));
    click("button_WriteConfig");
    entry->clear();
    QTest::keyClicks(entry, "50");
    EXPECT_TRUE(processEventsUntil([&] { return entry->palette().color(QPalette::Base) != pink; }));
    click("button_WriteConfig");
    EXPECT_TRUE(waitForText("label_PAR_QCX_PID_KP", "50"));
    EXPECT_EQ(std::bit_cast<float>(*device().parameter(kPidKp, 1)), 0.5f);
}

TEST_F(WindowDeviceTest, ADecimalMarkOfTheOtherConventionIsNoNumberAndIsNotWritten) {
    // 2.5 with the decimal mark of the other convention: "2,5" in an English locale.
    const char decimal = onCore([](CoreInternals& c) { return c.numberFormat.decimalSeparator(); });
    const QString slip = decimal == '.' ? "2,5" : "2.5";
    const QString meant = decimal == '.' ? "2.5" : "2,5";
    auto* entry = widget<QLineEdit>("textBox_PAR_QCX_NOM_CURRENT_FLASH_VAL");
    QTest::keyClicks(entry, slip);
    const QColor pink(255, 192, 192);
    EXPECT_TRUE(processEventsUntil([&] {
        return entry->palette().color(QPalette::Base) == pink &&
               entry->toolTip().contains("Pink: not a number");
    }));
    // A well-formed entry beside it shows when the write has run.
    QTest::keyClicks(widget<QLineEdit>("textBox_PAR_QCX_PID_KP"), "50");
    click("button_WriteConfig");
    ASSERT_TRUE(waitForText("label_PAR_QCX_PID_KP", "50"));
    EXPECT_EQ(std::bit_cast<float>(*device().parameter(kSetCurrent, 1)), 5.0f) << "unchanged";
    EXPECT_EQ(entry->text(), slip) << "kept for the operator to mend";

    entry->clear();
    QTest::keyClicks(entry, meant);
    EXPECT_TRUE(processEventsUntil([&] {
        return entry->palette().color(QPalette::Base) != pink &&
               entry->toolTip().contains("This entry will be written as " + meant + " A");
    }));
    click("button_WriteConfig");
    EXPECT_TRUE(processEventsUntil(
        [&] { return std::bit_cast<float>(*device().parameter(kSetCurrent, 1)) == 2.5f; }));
    // The pass clears the written entry when it ends.
    EXPECT_TRUE(processEventsUntil([&] { return entry->text().isEmpty(); }));
}

TEST_F(WindowDeviceTest, DialogsRaisedByTheCoreHoldItUntilAnswered) {
    ASSERT_TRUE(processEventsUntil([&] { return widget("button_ExportConfig")->isEnabled(); }));
    click("button_ExportConfig");
    auto* save = waitForVisible<QFileDialog>("saveFileDialog_Ini");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->defaultSuffix(), "ini");
    EXPECT_EQ(save->nameFilters(), QStringList({"config file (*.ini)"}));
    // A name the configuration file cannot carry: the export is refused with a message.
    answer(save, QDir::tempPath() + QString::fromUtf8("/Ω-device.ini"));

    auto* box = waitForVisible<QMessageBox>("messageBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The core waits for the answer: a task queued behind it does not run meanwhile, while
    // the window goes on mirroring and answering the operator.
    std::atomic<bool> ran = false;
    program->port().post([&ran] { ran = true; });
    QApplication::processEvents();
    EXPECT_FALSE(ran);
    // The monitor logger goes on taking rows under the open box.
    auto rows = [&] { return text("label_Logger_AnzEntries").toInt(); };
    const int rowsAtBox = rows();
    EXPECT_TRUE(processEventsUntil([&] { return rows() >= rowsAtBox + 2; }))
        << "rows stayed at " << rows();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(ran);
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(processEventsUntil([&] { return ran.load(); }));
}

TEST_F(WindowDeviceTest, ClosingWhileTheCoreWaitsOnAMessageBoxEndsCleanly) {
    ASSERT_TRUE(processEventsUntil([&] { return widget("button_ExportConfig")->isEnabled(); }));
    click("button_ExportConfig");
    auto* save = waitForVisible<QFileDialog>("saveFileDialog_Ini");
    ASSERT_NE(save, nullptr);
    answer(save, QDir::tempPath() + QString::fromUtf8("/Ω-device.ini"));
    ASSERT_NE(waitForVisible<QMessageBox>("messageBox"), nullptr);
    window().close();
    program->stop(); // returns: the core got its answer and stopped
    SUCCEED();
}

TEST_F(WindowDeviceTest, DebugTextReceivesLinesWhileSwitchedOn) {
    logIn(); // the switch is on the Debug page
    onCore([](test::CoreInternals& c) {
        c.supervisor.DebugMsg("first line");
        return 0;
    });
    ASSERT_TRUE(processEventsUntil([&] { return text("textBox_debug").endsWith("first line\n"); }));
    auto* on = widget<QCheckBox>("checkBox_EnableDebugOutput");
    on->click();
    ASSERT_TRUE(processEventsUntil([&] {
        return !onCore(
            [](test::CoreInternals& c) { return c.fields.checked("checkBox_EnableDebugOutput"); });
    }));
    const QString before = text("textBox_debug");
    onCore([](test::CoreInternals& c) {
        c.supervisor.DebugMsg("not shown");
        return 0;
    });
    onCore([](test::CoreInternals& c) {
        c.fields.setChecked("checkBox_EnableDebugOutput", true);
        c.supervisor.DebugMsg("shown line");
        return 0;
    });
    ASSERT_TRUE(processEventsUntil([&] { return text("textBox_debug").endsWith("shown line\n"); }));
    EXPECT_FALSE(text("textBox_debug").contains("not shown"));
    EXPECT_TRUE(text("textBox_debug").startsWith(before));
}

TEST_F(WindowDeviceTest, HelpLinkShowsOneHelpWindowAgainAndAgain) {
    auto* link = widget<QLabel>("linkLabel_DisplayShowInstructions");
    Q_EMIT link->linkActivated("help");
    ui::qt::HelpWindow* help = window().helpWindow();
    ASSERT_TRUE(help->isVisible());
    auto* lines = help->findChild<QListWidget*>();
    ASSERT_EQ(lines->count(), 17);
    EXPECT_EQ(lines->item(0)->text(), "Examples:");
    EXPECT_FALSE(lines->isEnabled());
    help->close();
    EXPECT_FALSE(help->isVisible());
    Q_EMIT link->linkActivated("help");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(window().findChildren<QWidget*>("DisplayFormatStringInstructions").size(), 1);
}

TEST_F(WindowDeviceTest, TrendChartRecordsTheMonitorValues) {
    ui::qt::TrendChart* chart = window().trendChart();
    ASSERT_TRUE(processEventsUntil([&] {
        return chart->history().range(0).has_value() && chart->history().range(2).has_value();
    }));
    chart->setPaused(true);
    const size_t seen = chart->history().samples().size();
    ASSERT_TRUE(processEventsUntil([&] { return chart->history().samples().size() > seen; }));
    const QString path = QDir::tempPath() + "/qcx-trend-chart-test.png";
    ASSERT_TRUE(chart->saveImage(path));
    EXPECT_FALSE(QImage(path).isNull());
    QFile::remove(path);
}

// Saves a picture of every top-level page, the service pages included, filled from the
// simulated device.
TEST_F(WindowDeviceTest, ScreenshotsOfEveryPage) {
    logIn();
    ASSERT_TRUE(processEventsUntil([&] { return text("label_PAR_MPWR") != "NA"; }));
    ASSERT_TRUE(
        processEventsUntil([&] { return window().trendChart()->history().samples().size() > 4; }));
    window().resize(1400, 900);
    const QString folder = qEnvironmentVariable("QCX_SCREENSHOT_DIR", QCX_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    auto* tabs = widget<QTabWidget>("tabControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file =
            folder + "/" + tabs->widget(i)->objectName().remove("tabPage_").toLower() + ".png";
        ASSERT_TRUE(window().grab().save(file)) << file.toStdString();
    }
}

} // namespace
} // namespace qcx::test

namespace qcx::test {
namespace {

// Help offers the support bundle: the operator picks a file, the core writes the archive there,
// and the window says so.
TEST_F(WindowDeviceTest, HelpSavesASupportBundleWhereTheOperatorChooses) {
    auto* help = window().findChild<QPushButton*>("button_Help");
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    auto* save = window().helpWindow()->findChild<QPushButton*>("button_SaveSupportBundle");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    auto* dialog = waitForVisible<QFileDialog>("saveFileDialog_SupportBundle");
    ASSERT_NE(dialog, nullptr);
    const QString path =
        QDir(QDir::tempPath())
            .filePath(
                QString("qcx-window-bundle-%1.tar.gz").arg(QCoreApplication::applicationPid()));
    QFile::remove(path);
    answer(dialog, path);
    auto* box = waitForVisible<QMessageBox>("messageBox_SupportBundle");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Support bundle saved: " + path);
    QFile archive(path);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_TRUE(archive.read(2) == QByteArray("\x1f\x8b", 2)) << "a gzip archive";
    archive.close();
    QFile::remove(path);
    box->close();
}

} // namespace
} // namespace qcx::test
